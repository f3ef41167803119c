#include "tools/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>

#include "battle/GameManager.h"
#include "battle/GoldManager.h"
#include "battle/Monster.h"
#include "defenders/Turret.h"
#include "defenders/TurretController.h"
#include "defenders/TurretSpawn.h"
#include "generation/ProceduralGeneration.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui/event_system.h"

namespace gh {
namespace {
constexpr int kFinger = 0;
constexpr int kFramesBetweenActions = 3;
constexpr float kCell = 10.0f;

std::pair<int, int> CellOf(glm::vec3 p) {
  return {static_cast<int>(std::lround(p.x / kCell)), static_cast<int>(std::lround(p.z / kCell))};
}
}  // namespace

void AutoPlayer::ChooseSpots() {
  auto* gen = Engine::Get().FindObjectOfType<ProceduralGeneration>();
  if (!gen) gen = ProceduralGeneration::instance.get();
  std::set<std::pair<int, int>> road;
  std::vector<glm::vec3> roadCells;
  if (gen)
    for (const auto& u : gen->units) {
      road.insert(CellOf(u.pos));
      roadCells.push_back(u.pos);
    }
  int half = gen ? gen->width : 3;
  roads_ = gen ? std::max<int>(1, static_cast<int>(gen->endPoints.size())) : 1;
  // Open cells beside the road; the turret stands on the side facing the road.
  std::set<std::pair<int, int>> taken;
  spots_.clear();
  road_.clear();
  for (const glm::vec3& r : roadCells)
    if (glm::length(r) > 1.0f) road_.push_back({r, 0});
  for (const glm::vec3& r : roadCells) {
    auto [cx, cz] = CellOf(r);
    for (auto [dx, dz] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      std::pair<int, int> c{cx + dx, cz + dz};
      if (road.count(c) || taken.count(c)) continue;
      if (std::abs(c.first) >= half || std::abs(c.second) >= half) continue;  // keep off the border ring
      taken.insert(c);
      spots_.push_back(glm::vec3(c.first * kCell, 0, c.second * kCell) - glm::vec3(dx, 0, dz) * 2.5f);
    }
  }
  spotsChosen_ = true;
}

// The open spot that sees the most road not yet watched, nearer the tower first;
// for a gun that watches the sky, the spot nearest the tower, where every flyer ends.
glm::vec3 AutoPlayer::TakeBestSpot(bool nearTower) {
  constexpr float kReach = 14.0f;
  size_t best = 0;
  float bestScore = -std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < spots_.size(); ++i) {
    float score = 0;
    for (const auto& [cell, watched] : road_)
      if (glm::length(cell - spots_[i]) < kReach) score += (1.0f + 20.0f / (10.0f + glm::length(cell))) / (1.0f + watched);
    score -= glm::length(spots_[i]) * (nearTower ? 10.0f : 0.01f);
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  glm::vec3 spot = spots_[best];
  spots_.erase(spots_.begin() + static_cast<long>(best));
  for (auto& [cell, watched] : road_)
    if (glm::length(cell - spot) < kReach) ++watched;
  return spot;
}

bool AutoPlayer::Tap(glm::vec3 world) {
  Camera* cam = Camera::main();
  if (!cam) return false;
  glm::vec3 s = cam->WorldToScreenPoint(world);
  glm::vec2 size = Camera::screenSize();
  if (s.x < 0 || s.y < 0 || s.x >= size.x || s.y >= size.y) return false;
  Input::FingerDown(kFinger, {s.x, s.y});
  Input::FingerUp(kFinger, {s.x, s.y});
  return true;
}

// The cheapest turret that adds what the defence lacks: something that hits the
// ground first, then something that sees the sky when air waves are coming.
int AutoPlayer::ChooseTurret() const {
  auto* menu = Engine::Get().FindObjectOfType<TurretSpawn>();
  GameManager* gm = GameManager::instance.get();
  if (!menu || menu->turrets.empty() || !gm) return -1;
  auto isAir = [gm](int wave) {
    if (wave < 0 || wave >= static_cast<int>(gm->monsterToSpawn.size())) return false;
    int kind = gm->monsterToSpawn[wave];
    return kind >= 0 && kind < static_cast<int>(gm->monsters.size()) &&
           gm->monsters[kind]->unitType == Monster::UnitType::Air;
  };
  bool air = false;
  for (int w = 0; w < static_cast<int>(gm->monsterToSpawn.size()); ++w) air |= isAir(w);
  // The wave now coming (or under way) decides what is needed first.
  bool airNow = isAir(std::max(gm->currentWave - 1, 0));  // before the first wave: the first
  bool airNext = isAir(gm->currentWave);
  int groundGuns = 0, airGuns = 0;
  for (TurretController* tc : menu->turretControllers) {
    if (!tc || !tc->turret) continue;
    groundGuns += tc->turret->targetType != Turret::TargetType::Air;
    airGuns += tc->turret->targetType != Turret::TargetType::Ground;
  }
  // The wave under way decides; the next one only once every road has a gun.
  bool wantAir = air && airGuns == 0 && (airNow || (airNext && groundGuns >= roads_));
  int best = -1;
  for (int i = 0; i < static_cast<int>(menu->turrets.size()); ++i) {
    Turret* t = menu->turrets[i];
    bool hitsGround = t->targetType != Turret::TargetType::Air;
    bool hitsAir = t->targetType != Turret::TargetType::Ground;
    if (wantAir ? !hitsAir : !hitsGround) continue;
    // Arcing shells land where the target was: straight shooters first.
    auto rank = [](const Turret* x) { return std::make_pair(x->ARC() ? 1 : 0, x->COST()); };
    if (best < 0 || rank(t) < rank(menu->turrets[best])) best = i;
  }
  return best;
}

void AutoPlayer::Plan() {
  GameManager* gm = GameManager::instance.get();
  GoldManager* gold = GoldManager::instance.get();
  auto* menu = Engine::Get().FindObjectOfType<TurretSpawn>();
  if (!gm || !gm->isSetUp() || gm->levelEnding() || !gold || !menu) return;
  if (!spotsChosen_) ChooseSpots();
  int pick = ChooseTurret();
  if (pick < 0) return;
  int coins = gold->GoldCount;
  int cost = menu->turrets[pick]->COST();
  if (!spots_.empty() && coins >= cost) {
    glm::vec3 spot = TakeBestSpot(menu->turrets[pick]->targetType == Turret::TargetType::Air);
    actions_.push_back([] { ui::EventSystem::PressByName("TurretSetupButton"); });
    actions_.push_back([this, spot] { Tap(spot); });
    actions_.push_back([pick] { ui::EventSystem::PressByName("RingButton" + std::to_string(pick)); });
    return;
  }
  // Save up for more turrets first; spare coins then go into damage, turret by turret.
  std::vector<GameObject*> placed;
  for (TurretController* tc : menu->turretControllers)
    if (tc && tc->gameObject && tc->gameObject->activeInHierarchy()) placed.push_back(tc->gameObject);
  size_t wanted = std::min(placed.size() + spots_.size(), static_cast<size_t>(2 + (gm->currentLevel - 1) / 2));
  if (placed.size() < wanted) return;
  if (placed.empty() || coins < 100) return;
  GameObject* target = placed[upgradeTurn_++ % placed.size()];
  glm::vec3 at = target->transform.position() + glm::vec3(0, 1.5f, 0);
  actions_.push_back([this, at] { Tap(at); });
  actions_.push_back([] { ui::EventSystem::PressByName("OptionDamage"); });
  actions_.push_back([] { ui::EventSystem::PressByName("ConfirmDamage"); });
  // A tap on the tower closes whatever is still open, as a player would.
  actions_.push_back([this, menu] {
    if (menu->menuShown()) Tap(glm::vec3(0, 4, 0));
  });
}

void AutoPlayer::Tick() {
  if (waitFrames_ > 0) {
    --waitFrames_;
    return;
  }
  if (actions_.empty()) Plan();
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
