#include "tools/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "battle/GameManager.h"
#include "battle/GoldManager.h"
#include "battle/Monster.h"
#include "defenders/RopeMaker.h"
#include "defenders/Turret.h"
#include "defenders/TurretController.h"
#include "defenders/TurretSpawn.h"
#include "generation/ProceduralGeneration.h"
#include "lobby/MainMenu.h"
#include "monsters/MonsterController.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui/event_system.h"

namespace gh {
namespace {
constexpr int kFinger = 0;
constexpr int kFramesBetweenActions = 3;
constexpr float kCell = 10.0f;
constexpr int kRopeCost = RopeMaker::kRopeCost;

std::pair<int, int> CellOf(glm::vec3 p) {
  return {static_cast<int>(std::lround(p.x / kCell)), static_cast<int>(std::lround(p.z / kCell))};
}

// The unit step of a road direction: 1 left, 2 up, 3 right, 4 down.
glm::vec3 Step(int dir) {
  switch (dir) {
    case 1: return {-1, 0, 0};
    case 2: return {0, 0, 1};
    case 3: return {1, 0, 0};
    case 4: return {0, 0, -1};
    default: return {0, 0, 0};
  }
}

bool HitsGround(const Turret* t) { return t->targetType != Turret::TargetType::Air; }
bool HitsAir(const Turret* t) { return t->targetType != Turret::TargetType::Ground; }

// Firepower per second; arcing shells land where the target was and miss some.
float Firepower(float speed, float damage, bool arc) { return speed * damage * (arc ? 0.75f : 1.0f); }

bool IsAirKind(const GameManager* gm, int wave) {
  if (wave < 0 || wave >= static_cast<int>(gm->monsterToSpawn.size())) return false;
  int kind = gm->monsterToSpawn[wave];
  return kind >= 0 && kind < static_cast<int>(gm->monsters.size()) &&
         gm->monsters[kind]->unitType == Monster::UnitType::Air;
}

std::vector<TurretController*> Placed(TurretSpawn* menu) {
  std::vector<TurretController*> out;
  for (TurretController* tc : menu->turretControllers)
    if (tc && tc->turret && tc->gameObject && tc->gameObject->activeInHierarchy()) out.push_back(tc);
  return out;
}
}  // namespace

void AutoPlayer::ChooseSpots() {
  auto* gen = Engine::Get().FindObjectOfType<ProceduralGeneration>();
  if (!gen) gen = ProceduralGeneration::instance.get();
  std::set<std::pair<int, int>> road;
  road_.clear();
  spots_.clear();
  int half = gen ? gen->width : 3;
  int index = -1;
  glm::vec3 prev(1e9f);
  if (gen)
    for (const auto& u : gen->units) {
      road.insert(CellOf(u.pos));
      if (glm::length(u.pos) < 1.0f) {  // the tower's crossing starts every road
        prev = glm::vec3(1e9f);
        continue;
      }
      if (glm::length(u.pos - prev) > kCell + 0.5f || index < 0) ++index;
      prev = u.pos;
      road_.push_back({u.pos, index, u.dir, 0});
    }
  roads_ = std::max(1, index + 1);
  ropesOnRoad_.assign(roads_, 0);
  turretsOnRoad_.assign(roads_, 0);
  // Open cells beside the road; the turret stands on the side facing the road.
  std::set<std::pair<int, int>> taken;
  for (const RoadCell& r : road_) {
    auto [cx, cz] = CellOf(r.pos);
    for (auto [dx, dz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      std::pair<int, int> c{cx + dx, cz + dz};
      if (road.count(c) || taken.count(c)) continue;
      if (std::abs(c.first) >= half || std::abs(c.second) >= half) continue;  // keep off the border ring
      taken.insert(c);
      spots_.push_back({glm::vec3(c.first * kCell, 0, c.second * kCell) - glm::vec3(dx, 0, dz) * 2.5f, r.road});
    }
  }
  spotsChosen_ = true;
}

// The open spot that sees the most road not yet watched, nearer the tower first;
// for a gun that watches the sky, the spot nearest the tower, where every flyer ends.
size_t AutoPlayer::BestSpot(bool sky) const {
  constexpr float kReach = 14.0f;
  size_t best = 0;
  float bestScore = -std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < spots_.size(); ++i) {
    float score = 0;
    for (const RoadCell& c : road_)
      if (glm::length(c.pos - spots_[i].pos) < kReach)
        score += (1.0f + 20.0f / (10.0f + glm::length(c.pos))) / (1.0f + c.watched);
    // A road with no turret yet comes first.
    if (turretsOnRoad_[spots_[i].road] == 0) score += 100.0f;
    // Monsters that reach the tower stop there: the first guns stand where they
    // can also hit what strikes the tower.
    bool nearTower = sky || towerWatchers_ < 2;
    score -= glm::length(spots_[i].pos) * (nearTower ? 10.0f : 0.01f);
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best;
}

void AutoPlayer::TakeSpot(size_t i) {
  constexpr float kReach = 14.0f;
  glm::vec3 spot = spots_[i].pos;
  ++turretsOnRoad_[spots_[i].road];
  if (glm::length(spot) < 12.0f) ++towerWatchers_;
  spots_.erase(spots_.begin() + static_cast<long>(i));
  for (RoadCell& c : road_)
    if (glm::length(c.pos - spot) < kReach) ++c.watched;
}

bool AutoPlayer::OnScreen(glm::vec3 world, float margin) const {
  Camera* cam = Camera::main();
  if (!cam) return false;
  glm::vec3 s = cam->WorldToScreenPoint(world);
  glm::vec2 size = Camera::screenSize();
  return s.x >= margin && s.y >= margin && s.x < size.x - margin && s.y < size.y - margin;
}

// A drag on open ground toward the point, as a thumb pans the field; the point
// then lies near the middle of the screen (the camera stops at the field's edge).
void AutoPlayer::QueuePanTo(glm::vec3 world, int dragsLeft) {
  actions_.push_back([this, world, dragsLeft] {
    if (dragsLeft <= 0) return;  // the camera stops at the field's edge
    Camera* cam = Camera::main();
    if (!cam || OnScreen(world, 120)) return;
    glm::vec2 size = Camera::screenSize();
    glm::vec2 centre = size * 0.5f;
    glm::vec3 s3 = cam->WorldToScreenPoint(world);
    glm::vec2 move = centre - glm::vec2(s3.x, s3.y);
    float reach = 0.35f * std::min(size.x, size.y);
    if (glm::length(move) > reach) move *= reach / glm::length(move);
    glm::vec2 from = centre - move * 0.5f, to = centre + move * 0.5f;
    // A thumb pans from open field, never from a button.
    if (ui::EventSystem::IsOverControl(from)) return;
    std::deque<std::function<void()>> drag;
    drag.push_back([from] { Input::FingerDown(kFinger, from); });
    for (int k = 1; k <= 6; ++k)
      drag.push_back([from, to, k] { Input::FingerMove(kFinger, from + (to - from) * (k / 6.0f)); });
    drag.push_back([to] { Input::FingerUp(kFinger, to); });
    // Far points take more than one drag.
    drag.push_back([this, world, dragsLeft] {
      if (!OnScreen(world, 120)) QueuePanTo(world, dragsLeft - 1);
    });
    for (auto it = drag.rbegin(); it != drag.rend(); ++it) actions_.push_front(std::move(*it));
  });
}

void AutoPlayer::QueueTap(glm::vec3 world) {
  QueuePanTo(world);
  actions_.push_back([world] {
    Camera* cam = Camera::main();
    if (!cam) return;
    glm::vec3 s = cam->WorldToScreenPoint(world);
    // Ground hidden behind a button (pause, speed, the options bar) is not
    // tapped: the tap would press the button instead.
    if (ui::EventSystem::IsOverControl({s.x, s.y})) return;
    Input::FingerDown(kFinger, {s.x, s.y});
    Input::FingerUp(kFinger, {s.x, s.y});
  });
}

// Finger down beside the road (first post), across the road, lifted on the far side.
void AutoPlayer::QueueRope(glm::vec3 from, glm::vec3 to) {
  QueuePanTo((from + to) * 0.5f);
  actions_.push_back([this, from, to] {
    Camera* cam = Camera::main();
    if (!cam) return;
    glm::vec3 a = cam->WorldToScreenPoint(from), b = cam->WorldToScreenPoint(to);
    glm::vec2 p{a.x, a.y}, q{b.x, b.y};
    // Not where a post would land on a button.
    if (ui::EventSystem::IsOverControl(p) || ui::EventSystem::IsOverControl(q)) return;
    ui::EventSystem::PressByName("RopeButton");
    std::deque<std::function<void()>> drag;
    drag.push_back([p] { Input::FingerDown(kFinger, p); });
    for (int k = 1; k <= 5; ++k) drag.push_back([p, q, k] { Input::FingerMove(kFinger, p + (q - p) * (k / 5.0f)); });
    drag.push_back([q] { Input::FingerMove(kFinger, q); });
    drag.push_back([q] { Input::FingerUp(kFinger, q); });
    for (auto it = drag.rbegin(); it != drag.rend(); ++it) actions_.push_front(std::move(*it));
  });
}

bool AutoPlayer::AirComing() const {
  GameManager* gm = GameManager::instance.get();
  for (int w = std::max(gm->currentWave - 1, 0); w < static_cast<int>(gm->monsterToSpawn.size()); ++w)
    if (IsAirKind(gm, w)) return true;
  return false;
}

bool AutoPlayer::GroundComing() const {
  GameManager* gm = GameManager::instance.get();
  for (int w = std::max(gm->currentWave - 1, 0); w < static_cast<int>(gm->monsterToSpawn.size()); ++w)
    if (!IsAirKind(gm, w)) return true;
  return false;
}

// Flyers under way or next, or next after the wave under way: the wave icons
// show what comes, so the sky guns go up before the flyers do.
bool AutoPlayer::AirSoon() const {
  GameManager* gm = GameManager::instance.get();
  return AirNow() || (gm->currentWave > 0 && gm->currentMonsterCount > 0 && IsAirKind(gm, gm->currentWave));
}

bool AutoPlayer::AirNow() const {
  GameManager* gm = GameManager::instance.get();
  // Under way, or next when no wave runs: before the first wave it is the first.
  int wave = gm->currentWave > 0 && gm->currentMonsterCount > 0 ? gm->currentWave - 1 : gm->currentWave;
  return IsAirKind(gm, wave);
}

// The share of the coming waves a turret can shoot at.
float AutoPlayer::RoadShare(const TurretController& tc) const {
  GameManager* gm = GameManager::instance.get();
  int total = 0, seen = 0;
  for (int w = std::max(gm->currentWave - 1, 0); w < static_cast<int>(gm->monsterToSpawn.size()); ++w) {
    ++total;
    bool air = IsAirKind(gm, w);
    seen += air ? HitsAir(tc.turret) : HitsGround(tc.turret);
  }
  return total ? static_cast<float>(seen) / total : 0.0f;
}

// The equipped turret with the most firepower per coin among those that hit
// what is wanted.
int AutoPlayer::ChooseTurret(bool sky, int budget) const {
  auto* menu = Engine::Get().FindObjectOfType<TurretSpawn>();
  int best = -1;
  float bestValue = 0;
  // Within the budget when one fits it.
  bool anyFits = false;
  for (const Turret* t : menu->turrets)
    anyFits |= (sky ? HitsAir(t) : HitsGround(t)) && t->COST() <= budget;
  for (int i = 0; i < static_cast<int>(menu->turrets.size()); ++i) {
    const Turret* t = menu->turrets[i];
    if (sky ? !HitsAir(t) : !HitsGround(t)) continue;
    if (anyFits && t->COST() > budget) continue;
    float value = Firepower(t->AttackSpeed(), t->AttackDamage(), t->ARC()) / std::max(1, t->COST());
    if (t->targetType == Turret::TargetType::Both) value *= 1.15f;
    if (best < 0 || value > bestValue) {
      best = i;
      bestValue = value;
    }
  }
  return best;
}

// A rope across a road, a cell in front of where its first turrets watch, so
// slowed monsters spend longer under fire.
bool AutoPlayer::PlanRope(int coins) {
  if (coins < kRopeCost) return false;
  auto* gen = Engine::Get().FindObjectOfType<ProceduralGeneration>();
  int half = gen ? gen->width : 3;
  std::set<std::pair<int, int>> roadCells;
  for (const RoadCell& c : road_) roadCells.insert(CellOf(c.pos));
  for (int r = 0; r < roads_; ++r) {
    if (ropesOnRoad_[r] > 0 || turretsOnRoad_[r] == 0) continue;
    ropesOnRoad_[r] = 1;
    // From the farthest watched cell of this road inward: the first where a post
    // can stand on open ground beside the road with no road on the far side.
    // Then the unwatched cells nearest the tower: a slowed monster stays slow
    // for a cell or two.
    std::vector<const RoadCell*> order;
    for (auto it = road_.rbegin(); it != road_.rend(); ++it)
      if (it->road == r && it->watched > 0) order.push_back(&*it);
    for (const RoadCell& c : road_)
      if (c.road == r && c.watched == 0) order.push_back(&c);
    for (const RoadCell* cp : order) {
      const RoadCell& c = *cp;
      if (glm::length(c.pos) < kCell * 1.5f) continue;
      glm::vec3 along = Step(c.dir);
      auto [cx, cz] = CellOf(c.pos);
      auto cell = [&](glm::vec3 s) {
        return std::pair<int, int>{cx + static_cast<int>(s.x), cz + static_cast<int>(s.z)};
      };
      auto buildable = [&](glm::vec3 s) {
        auto n = cell(s);
        return !roadCells.count(n) && std::abs(n.first) < half && std::abs(n.second) < half;
      };
      glm::vec3 side(along.z, 0, -along.x);
      if (!buildable(side)) side = -side;
      if (!buildable(side) || roadCells.count(cell(-side))) continue;
      ++ropesLaid_;
      QueueRope(c.pos + side * 7.0f, c.pos - side * 7.0f);
      return true;
    }
  }
  return false;
}

void AutoPlayer::PlanHero() {
  if (!style_.hero || MainMenu::SELECTED_GUN_INDEX == MainMenu::kNoGun || Time::time < nextHeroMove_) return;
  nextHeroMove_ = Time::time + 4.0;
  MonsterController* nearest = nullptr;
  for (MonsterController* m : Engine::Get().FindObjectsOfType<MonsterController>())
    if (!m->dead && (!nearest || glm::length(m->transform().position()) < glm::length(nearest->transform().position())))
      nearest = m;
  if (!nearest) return;
  // Halfway between the tower and the monster, on the road.
  glm::vec3 goal = nearest->transform().position() * 0.5f;
  const RoadCell* best = nullptr;
  for (const RoadCell& c : road_)
    if (!best || glm::length(c.pos - goal) < glm::length(best->pos - goal)) best = &c;
  if (best) QueueTap(best->pos);
}

bool AutoPlayer::MonstersOnField() const {
  for (MonsterController* m : Engine::Get().FindObjectsOfType<MonsterController>())
    if (!m->dead) return true;
  return false;
}

void AutoPlayer::Plan() {
  GameManager* gm = GameManager::instance.get();
  GoldManager* gold = GoldManager::instance.get();
  auto* menu = Engine::Get().FindObjectOfType<TurretSpawn>();
  if (!gm || !gm->isSetUp() || gm->levelEnding() || !gold || !menu || menu->turrets.empty()) return;
  if (!spotsChosen_) ChooseSpots();
  const int coins = gold->GoldCount;
  std::vector<TurretController*> placed = Placed(menu);

  int groundGuns = 0, airGuns = 0;
  for (TurretController* tc : placed) {
    groundGuns += HitsGround(tc->turret);
    airGuns += HitsAir(tc->turret);
  }
  const bool airComing = AirComing();
  const bool canPlace = !spots_.empty() && (style_.maxTurrets < 0 || static_cast<int>(placed.size()) < style_.maxTurrets);

  // A monster that stands still away from the tower is stuck where nothing
  // reaches it: a turret goes next to it.
  if (canPlace && Time::time >= nextStuckCheck_) {
    nextStuckCheck_ = Time::time + 10.0;
    std::vector<std::pair<MonsterController*, glm::vec3>> now;
    for (MonsterController* m : Engine::Get().FindObjectsOfType<MonsterController>())
      if (!m->dead) now.push_back({m, m->transform().position()});
    for (auto& [m, p] : now) {
      auto was = std::find_if(lastSeen_.begin(), lastSeen_.end(), [m = m](const auto& e) { return e.first == m; });
      if (was == lastSeen_.end() || glm::length(was->second - p) > 1.0f || glm::length(p) < 20.0f) continue;
      bool reached = false;
      for (TurretController* tc : placed)
        reached |= glm::length(tc->gameObject->transform.position() - p) < tc->attackRange - 2.0f &&
                   (m->unitType == Monster::UnitType::Air ? HitsAir(tc->turret) : HitsGround(tc->turret));
      if (reached) continue;
      int kind = ChooseTurret(m->unitType == Monster::UnitType::Air, coins);
      if (kind < 0 || coins < menu->turrets[kind]->COST()) break;
      size_t near = 0;
      for (size_t i = 1; i < spots_.size(); ++i)
        if (glm::length(spots_[i].pos - p) < glm::length(spots_[near].pos - p)) near = i;
      glm::vec3 at = spots_[near].pos;
      TakeSpot(near);
      ++turretsPlaced_;
      QueuePanTo(at);
      actions_.push_back([] { ui::EventSystem::PressByName("TurretSetupButton"); });
      QueueTap(at);
      actions_.push_back([kind] { ui::EventSystem::PressByName("RingButton" + std::to_string(kind)); });
      lastSeen_ = now;
      return;
    }
    lastSeen_ = now;
  }

  // What the defence lacks outright comes first: a gun on each road, a sky gun
  // for flyers under way (or coming, once every road has a gun).
  bool roadBare = std::any_of(turretsOnRoad_.begin(), turretsOnRoad_.end(), [](int n) { return n == 0; });
  const bool airSoon = AirSoon();
  bool needSky = airComing && airGuns == 0 && (airSoon || groundGuns >= roads_);
  int pick = -1;
  bool sky = false;
  if (canPlace && needSky) {
    pick = ChooseTurret(true);
    sky = pick >= 0;
  }
  if (pick < 0 && canPlace && (roadBare || placed.empty() || GroundComing()) && groundGuns < roads_) {
    // Every bare road needs its gun from these coins.
    int bare = std::max(1, roads_ - groundGuns);
    pick = ChooseTurret(false, coins / bare);
  }
  if (pick >= 0) {
    if (coins < menu->turrets[pick]->COST()) return;  // save up for it
    size_t spot = BestSpot(sky);
    glm::vec3 at = spots_[spot].pos;
    TakeSpot(spot);
    ++turretsPlaced_;
    QueuePanTo(at);
    actions_.push_back([] { ui::EventSystem::PressByName("TurretSetupButton"); });
    QueueTap(at);
    actions_.push_back([pick] { ui::EventSystem::PressByName("RingButton" + std::to_string(pick)); });
    return;
  }
  // A rope only holds walkers: none while flyers are under way or next.
  const bool airNow = AirNow();
  if (style_.ropes && style_.maxTurrets < 0 && !airNow && PlanRope(coins)) return;

  // Otherwise whatever adds the most firepower per coin: another turret, or a
  // level-up of speed or damage on a placed one, weighted by the share of the
  // coming waves it can hit.
  struct Choice {
    float value = 0;
    int price = 0;
    TurretController* tc = nullptr;
    int type = -1;  // level-up type, or -1 for a new turret
    int kind = -1;
  } best, affordable;
  if (canPlace) {
    bool wantSky = airComing && (airSoon || airGuns * 2 < groundGuns);
    int k = ChooseTurret(wantSky);
    if (k < 0) k = ChooseTurret(false);
    if (k >= 0) {
      const Turret* t = menu->turrets[k];
      // A new spot also watches fresh road: worth a little more than its firepower.
      float v = 1.2f * Firepower(t->AttackSpeed(), t->AttackDamage(), t->ARC()) / std::max(1, t->COST());
      best = {v, t->COST(), nullptr, -1, k};
      if (t->COST() <= coins) affordable = best;
    }
    // The best turret the coins pay for now.
    for (int i = 0; i < static_cast<int>(menu->turrets.size()); ++i) {
      const Turret* t = menu->turrets[i];
      if (t->COST() > coins || (wantSky ? !HitsAir(t) : !HitsGround(t))) continue;
      float v = 1.2f * Firepower(t->AttackSpeed(), t->AttackDamage(), t->ARC()) / std::max(1, t->COST());
      if (v > affordable.value) affordable = {v, t->COST(), nullptr, -1, i};
    }
  }
  if (style_.levelUps)
    for (TurretController* tc : placed) {
      // A turret whose menu did not open lately (hidden behind the HUD where
      // the camera cannot bring it out) waits, so the coins go elsewhere.
      auto skip = levelUpBlocked_.find(tc);
      if (skip != levelUpBlocked_.end() && Time::time < skip->second) continue;
      float share = RoadShare(*tc);
      // Flyers under way or soon: a gun that cannot see them waits.
      if (airSoon && !HitsAir(tc->turret)) share *= 0.2f;
      bool arc = tc->turret->ARC();
      float speedGain = Firepower(tc->atkSpeedRate, tc->damagePerAttack, arc);
      float damageGain = Firepower(tc->attackSpeed, tc->atkDamageRate, arc);
      Choice s{share * speedGain / tc->SCost, tc->SCost, tc, 0, -1};
      Choice d{share * damageGain / tc->DCost, tc->DCost, tc, 2, -1};
      for (const Choice& c : {s, d}) {
        if (c.value > best.value) best = c;
        if (c.price <= coins && c.value > affordable.value) affordable = c;
      }
    }
  if (best.value <= 0) return;
  // Between waves it saves for the best buy; with monsters on the field it
  // takes the best it can pay now, if that can shoot at what is under way.
  if (coins < best.price) {
    if (!MonstersOnField()) return;
    best = affordable;
    if (best.value <= 0) return;
    const Turret* t = best.tc ? best.tc->turret : menu->turrets[best.kind];
    if (airNow ? !HitsAir(t) : !HitsGround(t)) return;
  }
  if (best.type < 0) {
    size_t spot = BestSpot(HitsAir(menu->turrets[best.kind]) && !HitsGround(menu->turrets[best.kind]));
    glm::vec3 at = spots_[spot].pos;
    TakeSpot(spot);
    ++turretsPlaced_;
    int kind = best.kind;
    QueuePanTo(at);
    actions_.push_back([] { ui::EventSystem::PressByName("TurretSetupButton"); });
    QueueTap(at);
    actions_.push_back([kind] { ui::EventSystem::PressByName("RingButton" + std::to_string(kind)); });
    return;
  }
  TurretController* tc = best.tc;
  const int type = best.type;
  const int priceBefore = type == 0 ? tc->SCost : tc->DCost;
  glm::vec3 at = tc->gameObject->transform.position() + glm::vec3(0, 1.5f, 0);
  const char* option = type == 0 ? "OptionSpeed" : "OptionDamage";
  const char* confirm = type == 0 ? "ConfirmSpeed" : "ConfirmDamage";
  QueueTap(at);
  actions_.push_back([option] { ui::EventSystem::PressByName(option); });
  actions_.push_back([confirm] { ui::EventSystem::PressByName(confirm); });
  // A level-up that took raised its price; one that did not is not retried
  // on that turret for a while.
  actions_.push_back([this, menu, tc, type, priceBefore] {
    bool alive = false;
    for (TurretController* p : Placed(menu)) alive |= p == tc;
    if (alive && (type == 0 ? tc->SCost : tc->DCost) > priceBefore)
      ++levelUps_;
    else
      levelUpBlocked_[tc] = Time::time + 20.0;
  });
  // A tap on the tower closes whatever is still open, as a player would.
  actions_.push_back([this, menu] {
    if (menu->menuShown()) QueueTap(glm::vec3(0, 4, 0));
  });
}

void AutoPlayer::Tick() {
  if (waitFrames_ > 0) {
    --waitFrames_;
    return;
  }
  if (actions_.empty()) {
    Plan();
    if (actions_.empty()) PlanHero();
  }
  if (actions_.empty()) {
    waitFrames_ = 15;
    return;
  }
  auto next = std::move(actions_.front());
  actions_.pop_front();
  next();
  waitFrames_ = kFramesBetweenActions;
}

}  // namespace gh
