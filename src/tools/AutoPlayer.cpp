// The reference player. In order: grid helpers; choosing spots beside the
// roads; queued touches (pan, tap, press, place, rope); what to buy (turret
// kind, rope, hero move, level-up check); Decide's steps; Tick.
#include "tools/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <string>

// Only the player's eyes and hands: the camera to find a point on screen, the
// touch screen and the buttons. What it knows of the battle comes in a view.
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui/event_system.h"

namespace gh {
namespace {
constexpr int kFinger = 0;
constexpr int kFramesBetweenActions = 3;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kCell = 10.0f;
constexpr float kReach = 14.0f;

using Hits = BattleView::Hits;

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

int DirOf(glm::vec3 d) {
  if (std::abs(d.x) >= std::abs(d.z)) return d.x < 0 ? 1 : 3;
  return d.z > 0 ? 2 : 4;
}

bool HitsGround(Hits h) { return h != Hits::Air; }
bool HitsAir(Hits h) { return h != Hits::Ground; }

// Firepower per second; arcing shells land where the target was and miss some.
float Firepower(float speed, float damage, bool arc) { return speed * damage * (arc ? 0.75f : 1.0f); }

bool OnScreen(glm::vec3 world, float margin) {
  Camera* cam = Camera::main();
  if (!cam) return false;
  glm::vec3 s = cam->WorldToScreenPoint(world);
  glm::vec2 size = Camera::screenSize();
  return s.x >= margin && s.y >= margin && s.x < size.x - margin && s.y < size.y - margin;
}
}  // namespace

void AutoPlayer::ChooseSpots(const BattleView& v) {
  std::set<std::pair<int, int>> road;
  road_.clear();
  spots_.clear();
  fieldHalf_ = v.fieldHalf;
  int index = -1;
  glm::vec3 prev(1e9f);
  // The second road's cells follow the first's with the tower's crossing
  // between them: the crossing ends one road, whichever way the list runs.
  bool newRoad = true;
  for (const BattleView::RoadCell& u : v.road) {
    road.insert(CellOf(u.pos));
    if (glm::length(u.pos) < 1.0f) {
      prev = glm::vec3(0.0f);
      newRoad = true;
      continue;
    }
    if (newRoad || glm::length(u.pos - prev) > kCell + 0.5f) ++index;
    newRoad = false;
    road_.push_back({u.pos, index, u.dir, DirOf(prev - u.pos), 0});
    prev = u.pos;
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
      if (std::abs(c.first) >= fieldHalf_ || std::abs(c.second) >= fieldHalf_) continue;  // keep off the border ring
      taken.insert(c);
      // Trees and rocks refuse a turret: the open point of the cell nearest the road side.
      const glm::vec3 centre(c.first * kCell, 0, c.second * kCell), preferred = centre - glm::vec3(dx, 0, dz) * 2.5f;
      std::optional<glm::vec3> at = v.openSpot ? v.openSpot(centre, preferred) : std::optional<glm::vec3>(preferred);
      if (!at) continue;
      spots_.push_back({*at, r.road});
    }
  }
  spotsChosen_ = true;
}

// The open spot that sees the most road not yet watched, nearer the tower first;
// for a gun that watches the sky, the spot nearest the tower, where every flyer ends.
size_t AutoPlayer::BestSpot(bool sky) const {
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

// A sky gun watches no road: walkers pass it by.
void AutoPlayer::TakeSpot(size_t i, bool watchesRoad) {
  glm::vec3 spot = spots_[i].pos;
  int road = spots_[i].road;
  spots_.erase(spots_.begin() + static_cast<long>(i));
  if (!watchesRoad) return;
  ++turretsOnRoad_[road];
  if (glm::length(spot) < 12.0f) ++towerWatchers_;
  for (RoadCell& c : road_)
    if (glm::length(c.pos - spot) < kReach) ++c.watched;
}

// A drag on open ground toward the point, as a thumb pans the field; the point
// then lies near the middle of the screen (the camera stops at the field's edge).
void AutoPlayer::QueuePanTo(glm::vec3 world, int dragsLeft) {
  actions_.push_back({[this, world, dragsLeft] {
    if (dragsLeft <= 0) return;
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
    std::deque<Action> drag;
    drag.push_back({[from] { Input::FingerDown(kFinger, from); }, true});
    for (int k = 1; k <= 6; ++k)
      drag.push_back({[from, to, k] { Input::FingerMove(kFinger, from + (to - from) * (k / 6.0f)); }});
    drag.push_back({[to] { Input::FingerUp(kFinger, to); }});
    // Far points take more than one drag.
    drag.push_back({[this, world, dragsLeft] {
      if (!OnScreen(world, 120)) QueuePanTo(world, dragsLeft - 1);
    }});
    for (auto it = drag.rbegin(); it != drag.rend(); ++it) actions_.push_front(std::move(*it));
  }});
}

void AutoPlayer::QueueTap(glm::vec3 world) {
  QueuePanTo(world);
  actions_.push_back({[world] {
                        Camera* cam = Camera::main();
                        if (!cam) return;
                        glm::vec3 s = cam->WorldToScreenPoint(world);
                        // Ground hidden behind a button (pause, speed, the options bar) is not
                        // tapped: the tap would press the button instead.
                        if (ui::EventSystem::IsOverControl({s.x, s.y})) return;
                        Input::FingerDown(kFinger, {s.x, s.y});
                        Input::FingerUp(kFinger, {s.x, s.y});
                      },
                      true});
}

void AutoPlayer::QueuePress(const char* name) {
  actions_.push_back({[name] { ui::EventSystem::PressByName(name); }, true});
}

void AutoPlayer::QueuePlace(const BattleView& v, size_t spot, int ringIndex) {
  glm::vec3 at = spots_[spot].pos;
  TakeSpot(spot, ringIndex >= 0 && ringIndex < static_cast<int>(v.ring.size()) && HitsGround(v.ring[ringIndex].hits));
  ++turretsPlaced_;
  intents_.push_back({Intent::Kind::Place, ringIndex, at});
  QueuePanTo(at);
  QueuePress("TurretSetupButton");
  QueueTap(at);
  std::string ring = "RingButton" + std::to_string(ringIndex);
  actions_.push_back({[ring] { ui::EventSystem::PressByName(ring); }, true});
}

// Finger down beside the road (first post), across the road, lifted on the far side.
void AutoPlayer::QueueRope(glm::vec3 from, glm::vec3 to) {
  QueuePanTo((from + to) * 0.5f);
  actions_.push_back({[this, from, to] { LayRope(from, to); }, true});
}

void AutoPlayer::LayRope(glm::vec3 from, glm::vec3 to) {
  Camera* cam = Camera::main();
  if (!cam) return;
  glm::vec3 a = cam->WorldToScreenPoint(from), b = cam->WorldToScreenPoint(to);
  glm::vec2 p{a.x, a.y}, q{b.x, b.y};
  if (!ui::EventSystem::Reachable("RopeButton", nullptr, nullptr)) {
    // The rope is on the options bar: pull it out, and try again as it slides in.
    if (!ReadBattleView().optionsBarOut) ui::EventSystem::PressByName("OptionsToggle");
    if (++ropeTries_ < 120) actions_.push_front({[this, from, to] { LayRope(from, to); }, false});
    return;
  }
  ropeTries_ = 0;
  // Not where a post would land on a button.
  if (ui::EventSystem::IsOverControl(p) || ui::EventSystem::IsOverControl(q)) return;
  ui::EventSystem::PressByName("RopeButton");
  std::deque<Action> drag;
  drag.push_back({[p] { Input::FingerDown(kFinger, p); }, true});
  for (int k = 1; k <= 5; ++k) drag.push_back({[p, q, k] { Input::FingerMove(kFinger, p + (q - p) * (k / 5.0f)); }});
  drag.push_back({[q] { Input::FingerMove(kFinger, q); }});
  drag.push_back({[q] { Input::FingerUp(kFinger, q); }});
  for (auto it = drag.rbegin(); it != drag.rend(); ++it) actions_.push_front(std::move(*it));
}

// The ring entry with the most firepower per coin among those that hit what is
// wanted, within the budget when one fits it.
int AutoPlayer::ChooseTurret(const BattleView& v, bool sky, int budget) const {
  int best = -1;
  float bestValue = 0;
  bool anyFits = false;
  for (const auto& t : v.ring) anyFits |= (sky ? HitsAir(t.hits) : HitsGround(t.hits)) && t.cost <= budget;
  for (int i = 0; i < static_cast<int>(v.ring.size()); ++i) {
    const auto& t = v.ring[i];
    if (sky ? !HitsAir(t.hits) : !HitsGround(t.hits)) continue;
    if (anyFits && t.cost > budget) continue;
    float value = Firepower(t.speed, t.damage, t.arc) / std::max(1, t.cost);
    if (t.hits == Hits::Both) value *= 1.15f;
    if (best < 0 || value > bestValue) {
      best = i;
      bestValue = value;
    }
  }
  return best;
}

// A rope across a road in front of where its first turrets watch, so slowed
// monsters spend longer under fire. Any road cell will do, a bend as well as a
// straight: the rope crosses one leg of the road, its first post on open
// ground beside it and its far post wherever the finger lifts.
bool AutoPlayer::PlanRope(const BattleView& v) {
  if (v.coins < v.ropeCost) return false;
  std::set<std::pair<int, int>> roadCells;
  for (const RoadCell& c : road_) roadCells.insert(CellOf(c.pos));
  roadCells.insert({0, 0});
  for (int r = 0; r < roads_; ++r) {
    if (ropesOnRoad_[r] > 0 || turretsOnRoad_[r] == 0) continue;
    // From the farthest watched cell of this road inward, then the unwatched
    // cells nearest the tower: a slowed monster stays slow for a cell or two.
    std::vector<const RoadCell*> order;
    for (auto it = road_.rbegin(); it != road_.rend(); ++it)
      if (it->road == r && it->watched > 0) order.push_back(&*it);
    for (const RoadCell& c : road_)
      if (c.road == r && c.watched == 0) order.push_back(&c);
    for (const RoadCell* cp : order) {
      const RoadCell& c = *cp;
      if (glm::length(c.pos) < kCell * 1.5f) continue;
      // Plain names, not a structured binding: the browser's compiler cannot capture those.
      const std::pair<int, int> cell = CellOf(c.pos);
      const int cx = cell.first, cz = cell.second;
      auto open = [&](glm::vec3 s) {
        std::pair<int, int> n{cx + static_cast<int>(s.x), cz + static_cast<int>(s.z)};
        return !roadCells.count(n) && std::abs(n.first) < fieldHalf_ && std::abs(n.second) < fieldHalf_;
      };
      // The leg toward the border first, then the one toward the tower.
      for (int legDir : {c.dir, c.inDir}) {
        glm::vec3 leg = Step(legDir);
        if (leg == glm::vec3(0.0f)) continue;
        glm::vec3 side(leg.z, 0, -leg.x);
        if (!open(side)) side = -side;
        if (!open(side)) continue;
        glm::vec3 mid = c.pos + leg * 2.5f;
        ropesOnRoad_[r] = 1;
        ++ropesLaid_;
        intents_.push_back({Intent::Kind::Rope, -1, mid});
        QueueRope(mid + side * 7.0f, mid - side * 7.0f);
        return true;
      }
    }
    ropesOnRoad_[r] = 1;  // nowhere on this road
  }
  return false;
}

void AutoPlayer::PlanHero(const BattleView& v) {
  if (!style_.hero || !v.heroArmed || now_ < nextHeroMove_) return;
  nextHeroMove_ = now_ + 4.0;
  const BattleView::SeenMonster* nearest = nullptr;
  for (const auto& m : v.monsters)
    if (!nearest || glm::length(m.pos) < glm::length(nearest->pos)) nearest = &m;
  if (!nearest) return;
  // Halfway between the tower and the monster, on the road.
  glm::vec3 goal = nearest->pos * 0.5f;
  const RoadCell* best = nullptr;
  for (const RoadCell& c : road_)
    if (!best || glm::length(c.pos - goal) < glm::length(best->pos - goal)) best = &c;
  if (!best) return;
  intents_.push_back({Intent::Kind::Hero, -1, best->pos});
  QueueTap(best->pos);
}

// A level-up that took raised its price; one that did not is not retried on
// that turret for a while.
void AutoPlayer::CheckLevelUp(const BattleView& v) {
  for (const PendingLevelUp& p : pending_) {
    auto t = std::find_if(v.turrets.begin(), v.turrets.end(), [&](const auto& x) { return x.id == p.turret; });
    if (t != v.turrets.end() && (p.type == 0 ? t->speedPrice : t->damagePrice) > p.priceBefore) ++levelUps_;
    else levelUpBlocked_[p.turret] = now_ + 20.0;
  }
  pending_.clear();
}

AutoPlayer::Outlook AutoPlayer::Look(const BattleView& v) const {
  Outlook o;
  o.coins = v.coins;
  for (const auto& tc : v.turrets) {
    o.groundGuns += HitsGround(tc.hits);
    o.airGuns += HitsAir(tc.hits);
  }
  bool flyersOnField = false;
  for (const auto& m : v.monsters) flyersOnField |= m.flies;
  // Flyers seen: on the field, or on the strip's icon of a kind met before.
  o.airNow = flyersOnField || (v.waveFlies && *v.waveFlies);
  o.groundNow = !v.waveFlies || !*v.waveFlies ||
                std::any_of(v.monsters.begin(), v.monsters.end(), [](const auto& m) { return !m.flies; });
  o.canPlace = !spots_.empty() && (style_.maxTurrets < 0 || static_cast<int>(v.turrets.size()) < style_.maxTurrets);
  return o;
}

namespace {
// Monsters striking the tower stand next to it, closer than any road cell.
constexpr float kAtTower = 9.5f;

bool Reaches(const BattleView::PlacedTurret& t, glm::vec3 at, bool flies, float margin) {
  return glm::length(t.pos - at) < t.range - margin && (flies ? HitsAir(t.hits) : HitsGround(t.hits));
}
}  // namespace

// The open spot nearest the point, among those closer than `within`; none: spots_.size().
size_t AutoPlayer::SpotNear(glm::vec3 at, float within) const {
  size_t best = spots_.size();
  for (size_t i = 0; i < spots_.size(); ++i) {
    float d = glm::length(spots_[i].pos - at);
    if (d < within && (best == spots_.size() || d < glm::length(spots_[best].pos - at))) best = i;
  }
  return best;
}

// The health bar falling with monsters at the tower: a turret that hits them
// goes beside them while fewer than two reach them, so a leak costs part of
// the tower, not all of it.
bool AutoPlayer::DefendTower(const BattleView& v, const Outlook& o) {
  if (v.towerHealth < lastTowerHealth_) towerStruck_ = true;
  lastTowerHealth_ = v.towerHealth;
  if (!towerStruck_ || !o.canPlace || now_ < nextDefence_) return false;
  for (const auto& m : v.monsters) {
    if (glm::length(m.pos) > kAtTower) continue;
    int cover = 0;
    for (const auto& t : v.turrets) cover += Reaches(t, m.pos, m.flies, 1.0f);
    if (cover >= 2) continue;
    int kind = ChooseTurret(v, m.flies, o.coins);
    if (kind < 0) continue;
    size_t spot = SpotNear(m.pos, v.ring[kind].range - 2.0f);
    if (spot == spots_.size()) continue;
    if (o.coins < v.ring[kind].cost) continue;
    nextDefence_ = now_ + 2.0;
    QueuePlace(v, spot, kind);
    return true;
  }
  return false;
}

// Once the tower has been struck, or the level was lost before: a gun for
// walkers and, with flyers met, one for flyers, each standing where it reaches
// the tower, before anything else is bought.
bool AutoPlayer::GuardTower(const BattleView& v, const Outlook& o) {
  if (!(towerStruck_ || style_.lostHereBefore) || !o.canPlace) return false;
  // The kind striking or coming first.
  const bool skyFirst = o.airNow && !o.groundNow;
  for (bool sky : {skyFirst, !skyFirst}) {
    if (sky && !v.anyFlyerMet && !o.airNow) continue;
    bool covered = std::any_of(v.turrets.begin(), v.turrets.end(),
                               [&](const auto& t) { return Reaches(t, glm::vec3(0.0f), sky, 4.0f); });
    if (covered) continue;
    int kind = ChooseTurret(v, sky, o.coins);
    if (kind < 0) continue;
    size_t spot = SpotNear(glm::vec3(0.0f), v.ring[kind].range - 4.0f);
    if (spot == spots_.size()) continue;
    if (o.coins < v.ring[kind].cost) continue;
    QueuePlace(v, spot, kind);
    return true;
  }
  return false;
}

// A monster that stands still where nothing reaches it, stuck on the way or
// striking the tower from a side no gun covers: a turret goes next to it.
bool AutoPlayer::PlaceByStuckMonster(const BattleView& v, const Outlook& o) {
  if (!o.canPlace || now_ < nextStuckCheck_) return false;
  nextStuckCheck_ = now_ + 5.0;
  std::map<int, glm::vec3> seen;
  for (const auto& m : v.monsters) seen[m.id] = m.pos;
  for (const auto& m : v.monsters) {
    auto was = lastSeen_.find(m.id);
    if (was == lastSeen_.end() || glm::length(was->second - m.pos) > 1.0f) continue;
    bool reached = false;
    for (const auto& tc : v.turrets)
      reached |= glm::length(tc.pos - m.pos) < tc.range - 2.0f && (m.flies ? HitsAir(tc.hits) : HitsGround(tc.hits));
    if (reached) continue;
    int kind = ChooseTurret(v, m.flies, o.coins);
    if (kind < 0 || o.coins < v.ring[kind].cost) break;
    size_t near = 0;
    for (size_t i = 1; i < spots_.size(); ++i)
      if (glm::length(spots_[i].pos - m.pos) < glm::length(spots_[near].pos - m.pos)) near = i;
    QueuePlace(v, near, kind);
    lastSeen_ = seen;
    return true;
  }
  lastSeen_ = seen;
  return false;
}

// What the defence lacks outright comes first: a gun on each road, a sky gun
// once flyers show. True when that is what this look is about, even while it
// saves up for it.
bool AutoPlayer::PlaceWhatIsLacking(const BattleView& v, const Outlook& o) {
  bool roadBare = std::any_of(turretsOnRoad_.begin(), turretsOnRoad_.end(), [](int n) { return n == 0; });
  int pick = -1;
  bool sky = false;
  if (o.canPlace && o.airNow && o.airGuns == 0) {
    pick = ChooseTurret(v, true);
    sky = pick >= 0;
  }
  if (pick < 0 && o.canPlace && (roadBare || v.turrets.empty() || o.groundNow) && o.groundGuns < roads_) {
    // Every bare road needs its gun from these coins.
    int bare = std::max(1, roads_ - o.groundGuns);
    pick = ChooseTurret(v, false, o.coins / bare);
  }
  if (pick < 0) return false;
  if (o.coins < v.ring[pick].cost) return true;  // save up for it
  QueuePlace(v, BestSpot(sky), pick);
  return true;
}

// Otherwise whatever adds the most firepower per coin: another turret, or a
// level-up of speed or damage on a placed one, weighted by whether it can
// hit what it sees coming.
void AutoPlayer::BuyMostFirepower(const BattleView& v, const Outlook& o) {
  const int coins = o.coins;
  struct Choice {
    float value = 0;
    int price = 0;
    const BattleView::PlacedTurret* tc = nullptr;
    int type = -1;  // level-up type, or -1 for a new turret
    int kind = -1;
  } best, affordable;
  // Most kinds walk: while no ground gun stands, what cannot hit walkers
  // leaves the coins for one.
  int groundReserve = 0;
  if (o.groundGuns == 0)
    for (const auto& t : v.ring)
      if (HitsGround(t.hits) && (groundReserve == 0 || t.cost < groundReserve)) groundReserve = t.cost;
  // The lobby said some monsters fly: with a sky gun in the ring and none
  // standing, what cannot hit flyers leaves the coins for one, in case.
  int skyReserve = 0;
  if (o.airGuns == 0)
    for (const auto& t : v.ring)
      if (HitsAir(t.hits) && (skyReserve == 0 || t.cost < skyReserve)) skyReserve = t.cost;
  auto priceOf = [&](int price, Hits h) {
    return price + (HitsGround(h) ? 0 : groundReserve) + (HitsAir(h) ? 0 : skyReserve);
  };
  if (o.canPlace) {
    // A sky gun for every two ground guns, one more while flyers show.
    bool wantSky = o.airGuns * 2 < o.groundGuns + (o.airNow ? 2 : 0) && (o.airNow || v.anyFlyerMet);
    if (GunsFirst(o)) wantSky = o.airNow && !o.groundNow;
    int k = ChooseTurret(v, wantSky);
    if (k < 0) k = ChooseTurret(v, false);
    if (k >= 0) {
      const auto& t = v.ring[k];
      // A new spot also watches fresh road: worth a little more than its firepower.
      float val = 1.2f * Firepower(t.speed, t.damage, t.arc) / std::max(1, t.cost);
      best = {val, priceOf(t.cost, t.hits), nullptr, -1, k};
      if (best.price <= coins) affordable = best;
    }
    for (int i = 0; i < static_cast<int>(v.ring.size()); ++i) {
      const auto& t = v.ring[i];
      if (priceOf(t.cost, t.hits) > coins || (wantSky ? !HitsAir(t.hits) : !HitsGround(t.hits))) continue;
      float val = 1.2f * Firepower(t.speed, t.damage, t.arc) / std::max(1, t.cost);
      if (val > affordable.value) affordable = {val, priceOf(t.cost, t.hits), nullptr, -1, i};
    }
  }
  // Guns first, unless none of the kind wanted can be paid now: idle coins help no one.
  if (style_.levelUps && (!GunsFirst(o) || (affordable.type < 0 && affordable.kind < 0)))
    for (const auto& tc : v.turrets) {
      // A turret whose panel did not open lately (hidden behind the HUD where
      // the camera cannot bring it out) waits, so the coins go elsewhere.
      auto skip = levelUpBlocked_.find(tc.id);
      if (skip != levelUpBlocked_.end() && now_ < skip->second) continue;
      bool seesIt = o.airNow ? HitsAir(tc.hits) : HitsGround(tc.hits);
      float share = seesIt ? 1.0f : 0.2f;
      float speedGain = Firepower(tc.speedRate, tc.damage, tc.arc);
      float damageGain = Firepower(tc.speed, tc.damageRate, tc.arc);
      Choice s{share * speedGain / std::max(1, tc.speedPrice), priceOf(tc.speedPrice, tc.hits), &tc, 0, -1};
      Choice d{share * damageGain / std::max(1, tc.damagePrice), priceOf(tc.damagePrice, tc.hits), &tc, 2, -1};
      for (const Choice& c : {s, d}) {
        if (c.value > best.value) best = c;
        if (c.price <= coins && c.value > affordable.value) affordable = c;
      }
    }
  if (best.value <= 0) return;
  // Between waves it saves for the best buy; with monsters on the field it
  // takes the best it can pay now, if that can shoot at what is under way.
  if (coins < best.price) {
    if (v.monsters.empty()) return;
    best = affordable;
    if (best.value <= 0) return;
    Hits h = best.tc ? best.tc->hits : v.ring[best.kind].hits;
    if (o.airNow && !o.groundNow ? !HitsAir(h) : !HitsGround(h)) return;
  }
  if (best.type < 0) {
    Hits h = v.ring[best.kind].hits;
    QueuePlace(v, BestSpot(HitsAir(h) && !HitsGround(h)), best.kind);
    return;
  }
  QueueLevelUp(*best.tc, best.type);
}

// Two guns a road of the kind coming: guns for flyers while only flyers show.
bool AutoPlayer::GunsFirst(const Outlook& o) const {
  const bool sky = o.airNow && !o.groundNow;
  return style_.lostHereBefore && o.canPlace && (sky ? o.airGuns : o.groundGuns) < 2 * roads_;
}

void AutoPlayer::QueueLevelUp(const BattleView::PlacedTurret& tc, int type) {
  glm::vec3 at = tc.pos + glm::vec3(0, 1.5f, 0);
  intents_.push_back({Intent::Kind::LevelUp, type, tc.pos});
  pending_.push_back({tc.id, type, type == 0 ? tc.speedPrice : tc.damagePrice});
  QueueTap(at);
  QueuePress(type == 0 ? "OptionSpeed" : "OptionDamage");
  QueuePress(type == 0 ? "ConfirmSpeed" : "ConfirmDamage");
  // A tap on the tower closes whatever is still open, as a player would.
  actions_.push_back({[this] {
    if (ReadBattleView().turretPanelOpen) QueueTap(glm::vec3(0, 4, 0));
  }});
}

void AutoPlayer::Decide(const BattleView& v) {
  if (!v.ready || v.ring.empty()) return;
  if (!spotsChosen_) ChooseSpots(v);
  CheckLevelUp(v);
  const Outlook o = Look(v);
  if (DefendTower(v, o) || PlaceByStuckMonster(v, o) || PlaceWhatIsLacking(v, o) || GuardTower(v, o)) return;
  // A rope only holds walkers: none while flyers are under way or next, and
  // with flyers in the book and no sky gun standing, not from the coins one needs.
  int skyReserve = 0;
  if (v.anyFlyerMet && o.airGuns == 0)
    for (const auto& t : v.ring)
      if (HitsAir(t.hits) && (skyReserve == 0 || t.cost < skyReserve)) skyReserve = t.cost;
  if (style_.ropes && style_.maxTurrets < 0 && !o.airNow && !GunsFirst(o) && v.coins >= v.ropeCost + skyReserve &&
      PlanRope(v))
    return;
  BuyMostFirepower(v, o);
}

void AutoPlayer::Tick() {
  gestureBudget_ = std::min(kBurst, gestureBudget_ + kGesturesPerSecond * kFrame);
  if (waitFrames_ > 0) {
    --waitFrames_;
    return;
  }
  if (actions_.empty()) {
    now_ = Time::time;
    BattleView v = ReadBattleView();
    Decide(v);
    if (actions_.empty()) PlanHero(v);
  }
  if (actions_.empty()) {
    waitFrames_ = 15;
    return;
  }
  // A hand keeps a person's pace: a new gesture waits for the budget.
  if (actions_.front().gesture) {
    if (gestureBudget_ < 1.0f) return;
    gestureBudget_ -= 1.0f;
    ++gestures_;
  }
  Action next = std::move(actions_.front());
  actions_.pop_front();
  next.run();
  waitFrames_ = kFramesBetweenActions;
}

}  // namespace gh
