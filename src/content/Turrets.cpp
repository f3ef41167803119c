#include "content/Turrets.h"

#include <memory>

#include "content/TurretBodies.h"
#include "defenders/Turret.h"

namespace gh::content {
namespace {

struct Stats {
  const char* name;
  Turret::TargetType target;
  float speed, range, damage;           // attacks per second, world units, per hit
  float speedRate, rangeRate, damageRate;  // what one in-battle level-up adds
  bool arc, siege, tower;
  int cost;             // coins to place
  int unlockableLevel;  // player level the shop asks for
  int purchasePrice;    // lobby cash
  const char* description;
};

// Cells are 10 units wide: a turret beside the road covers the road of its
// neighbour cells. Battles start from 350-1300 coins (fewer on the harder
// difficulties) and a kill of the first monster kind pays 30, while a few
// monsters at the tower bring it down in seconds, so turrets must kill on the
// way in: one turret holds the first levels (300 hit points a monster), two
// the next ones, and later levels need more turrets and level-ups. Each damage level-up adds a fifth of the base.
// A kind's damage per second is speed x damage x muzzles (the repeater has two).
constexpr Stats kTurrets[] = {
    {"Mortar", Turret::TargetType::Ground, 0.8f, 18.0f, 210.0f, 0.1f, 1.5f, 42.0f,
     true, false, false, 150, 1, 300,
     "A squat cannon that lobs heavy shells in a high arc over walls and crowds. Slow, but every "
     "shell hits hard. Cannot hit flying monsters."},
    {"Repeater", Turret::TargetType::Ground, 1.6f, 14.0f, 60.0f, 0.2f, 1.0f, 12.0f,
     false, false, false, 175, 3, 700,
     "Two barrels fire a fast stream of bolts in a straight line. Short reach, little damage per "
     "bolt, a lot per second. Cannot hit flying monsters."},
    {"Skypiercer", Turret::TargetType::Air, 1.2f, 24.0f, 180.0f, 0.15f, 1.5f, 36.0f,
     false, false, false, 200, 5, 900,
     "A tall launcher that tracks flying monsters from far away. Ignores everything on the ground."},
    {"Warden", Turret::TargetType::Both, 1.0f, 16.0f, 195.0f, 0.12f, 1.0f, 39.0f,
     false, false, false, 250, 10, 2500,
     "A sturdy all-rounder that shoots at monsters on the ground and in the air alike."},
    {"Obelisk", Turret::TargetType::Ground, 1.0f, 13.0f, 240.0f, 0.1f, 0.75f, 48.0f,
     false, false, true, 225, 15, 5000,
     "A humming stone spire that strikes from where it stands without ever turning. Its hits land "
     "at once. Short reach, strong hits. Cannot hit flying monsters."},
    {"Catapult", Turret::TargetType::Ground, 0.4f, 30.0f, 780.0f, 0.04f, 2.0f, 156.0f,
     true, true, false, 300, 20, 8000,
     "A siege engine that throws boulders across half the field. It swings its arm sideways to "
     "aim. Very slow, very far, very heavy. Cannot hit flying monsters."},
};

std::vector<std::unique_ptr<Turret>> Build() {
  std::vector<std::unique_ptr<Turret>> out;
  int kind = 0;
  for (const Stats& s : kTurrets) {
    auto t = std::make_unique<Turret>();
    t->bodyTemplate = TurretBody(kind);
    t->bulletFire = TurretShot(kind);
    t->impactParticle = TurretImpact(kind);
    RegisterTurretIcon(kind, s.name);
    ++kind;
    t->name = s.name;
    t->targetType = s.target;
    t->AttackSpeed(s.speed);
    t->AttackRange(s.range);
    t->AttackDamage(s.damage);
    t->AtkSpeedRate(s.speedRate);
    t->AtkRangeRate(s.rangeRate);
    t->AtkDamageRate(s.damageRate);
    t->baseAttackSpeed = t->attackSpeed;
    t->baseAttackRange = t->attackRange;
    t->baseAttackDamage = t->attackDamage;
    t->baseAtkSpeedRate = t->atkSpeedRate;
    t->baseAtkRangeRate = t->atkRangeRate;
    t->baseAtkDamageRate = t->atkDamageRate;
    t->ARC(s.arc);
    t->SIEGE(s.siege);
    t->TOWER(s.tower);
    t->COST(s.cost);
    t->UnlockableLevel(s.unlockableLevel);
    t->PurchasePrice(s.purchasePrice);
    t->EXP(0);
    t->description = s.description;
    t->icon = Sprite{s.name};
    out.push_back(std::move(t));
  }
  return out;
}

}  // namespace

const std::vector<Turret*>& TurretAssets() {
  static const auto owned = Build();
  static const std::vector<Turret*> list = [] {
    std::vector<Turret*> v;
    for (const auto& t : owned) v.push_back(t.get());
    return v;
  }();
  return list;
}

}  // namespace gh::content
