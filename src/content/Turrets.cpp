#include "content/Turrets.h"

#include <atomic>
#include <memory>

#include "content/BalanceTables.h"
#include "content/TurretBodies.h"
#include "data/Turret.h"

namespace gh::content {
namespace {

// What is authored here: what each kind hits, how it shoots and what the
// shop says. Its numbers are the content folder's balance tables.
struct Kind {
  Turret::TargetType target;
  bool arc, siege, tower;
  const char* description;
};

// A kind's damage per second is speed x damage x muzzles (the repeater has two).
constexpr Kind kTurrets[] = {
    {Turret::TargetType::Ground, true, false, false,
     "A squat cannon that lobs heavy shells in a high arc over walls and crowds. Slow, but every "
     "shell hits hard. Cannot hit flying monsters."},
    {Turret::TargetType::Ground, false, false, false,
     "Two barrels fire a fast stream of bolts in a straight line. Short reach, little damage per "
     "bolt, a lot per second. Cannot hit flying monsters."},
    {Turret::TargetType::Air, false, false, false,
     "A tall launcher that tracks flying monsters from far away. Ignores everything on the ground."},
    {Turret::TargetType::Both, false, false, false,
     "A sturdy all-rounder that shoots at monsters on the ground and in the air alike."},
    {Turret::TargetType::Ground, false, false, true,
     "A humming stone spire that strikes from where it stands without ever turning. Its hits land "
     "at once. Short reach, strong hits. Cannot hit flying monsters."},
    {Turret::TargetType::Ground, true, true, false,
     "A siege engine that throws boulders across half the field. It swings its arm sideways to "
     "aim. Very slow, very far, very heavy. Cannot hit flying monsters."},
};
static_assert(sizeof(kTurrets) / sizeof(kTurrets[0]) == sizeof(kTurretNames) / sizeof(kTurretNames[0]));

std::vector<Turret> Build() {
  std::vector<Turret> out;
  const auto& rows = Balance().turrets;
  for (int kind = 0; kind < static_cast<int>(rows.size()); ++kind) {
    const Kind& k = kTurrets[kind];
    const TurretRow& s = rows[kind];
    Turret& t = out.emplace_back();
    t.bodyTemplate = TurretBody(kind);
    t.bulletFire = TurretShot(kind);
    t.impactParticle = TurretImpact(kind);
    RegisterTurretIcon(kind, kTurretNames[kind]);
    t.name = s.name;
    t.targetType = k.target;
    t.AttackSpeed(s.attackSpeed);
    t.AttackRange(s.attackRange);
    t.AttackDamage(s.attackDamage);
    t.AtkSpeedRate(s.atkSpeedRate);
    t.AtkRangeRate(s.atkRangeRate);
    t.AtkDamageRate(s.atkDamageRate);
    t.baseAttackSpeed = t.attackSpeed;
    t.baseAttackRange = t.attackRange;
    t.baseAttackDamage = t.attackDamage;
    t.baseAtkSpeedRate = t.atkSpeedRate;
    t.baseAtkRangeRate = t.atkRangeRate;
    t.baseAtkDamageRate = t.atkDamageRate;
    t.ARC(k.arc);
    t.SIEGE(k.siege);
    t.TOWER(k.tower);
    t.COST(s.cost);
    t.UnlockableLevel(s.unlockableLevel);
    t.PurchasePrice(s.purchasePrice);
    t.EXP(0);
    t.description = k.description;
    t.icon = Sprite{kTurretNames[kind]};
  }
  return out;
}

// The authored kinds, and the run's copy of them that the game changes.
struct Assets {
  std::vector<Turret> authored;
  std::vector<std::unique_ptr<Turret>> run;
  std::vector<Turret*> list;
};
// A reset before the first use leaves the building (meshes, icons) to that use.
std::atomic<bool> built{false};

Assets& Store() {
  static Assets a = [] {
    Assets s;
    s.authored = Build();
    for (const Turret& t : s.authored) {
      s.run.push_back(std::make_unique<Turret>(t));
      s.list.push_back(s.run.back().get());
    }
    built = true;
    return s;
  }();
  return a;
}

}  // namespace

const std::vector<Turret*>& TurretAssets() { return Store().list; }

void ResetTurretAssets() {
  if (!built) return;
  Assets& a = Store();
  for (size_t i = 0; i < a.run.size(); ++i) *a.run[i] = a.authored[i];
}

}  // namespace gh::content
