#pragma once
#include <vector>

#include "data/Turret.h"
#include "platform/behaviour.h"
#include "platform/prefab.h"

namespace gh {

class Animator;
class AudioSource;
class MonsterController;
class ParticleSystem;
class SphereCollider;
class TurretSpawn;

// One turret on the battlefield: copies its definition's stats, keeps the
// monsters in its range in order of arrival, turns to the oldest and attacks
// it on a timer with projectiles or direct hits, and shows a blinking marker
// while the coins would pay for a level-up.
class TurretController : public Behaviour {
 public:
  static constexpr int kLevelUpPriceStep = 25;

  Turret* turret = nullptr;  // set by the placement menu before the first frame
  float attackSpeed = 0;
  float attackRange = 0;
  float damagePerAttack = 0;
  int ledgerRow = -1;  // this turret's row in the battle's ledger
  float atkSpeedRate = 0, atkRangeRate = 0, atkDamageRate = 0;
  int cost = 0;
  int SCost = kLevelUpPriceStep, RCost = kLevelUpPriceStep, DCost = kLevelUpPriceStep;
  Turret::TargetType targetType = Turret::TargetType::Ground;
  float attackTimer = 0;
  // Monster root objects in range, oldest arrival first.
  std::vector<Ref<GameObject>> targets;
  Prefab bulletFire;
  Prefab impactParticle;
  // The menu that placed it: told when the turret goes for good.
  Ref<TurretSpawn> placedBy;

  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  // 0 speed, 1 range, 2 damage; other values do nothing.
  void LevelUp(int type);
  void ShowUpgradeReadyOrNot();

  // The shot and impact sources whose volume every new projectile and hit
  // effect of this turret copies, in that order; missing ones are left out.
  std::vector<AudioSource*> EffectSources();

  // Whether a body with this tag is something the turret aims at.
  bool Accepts(const std::string& tag) const;
  GameObject* FirstTarget() const;
  SphereCollider* rangeTrigger() const { return rangeTrigger_; }
  const std::vector<ParticleSystem*>& muzzleFlashes() const { return muzzleFlashes_; }
  GameObject* upgradeMarker() const { return upgradeMarker_.get(); }
  bool ARC() const { return arc_; }
  bool SIEGE() const { return siege_; }
  bool TOWER() const { return tower_; }
  int specialPower() const { return specialPower_; }

 private:
  std::vector<Ref<MonsterController>> targetBodies_;  // beside `targets`, same order
  void Subscribe();
  void SetUpStats();
  void SetUpRangeTrigger();
  void ApplyRangeRadius();
  void Attack(GameObject* target);
  void Face(GameObject* target);
  void DropGoneTargets();
  AudioSource* SampleSource(const Prefab& prefab, const char* name, Ref<GameObject>* sample);

  Animator* animator_ = nullptr;
  std::vector<ParticleSystem*> muzzleFlashes_;
  SphereCollider* rangeTrigger_ = nullptr;
  Ref<GameObject> upgradeMarker_;
  bool arc_ = false, siege_ = false, tower_ = false;
  int specialPower_ = -1;
  bool subscribed_ = false;
  bool setUp_ = false;
  // Hidden copies of the two effect templates: their sources hold the volume
  // that new projectiles and hit effects copy.
  Ref<GameObject> shotSample_, impactSample_;
  Ref<AudioSource> shotSource_, impactSource_;
};

}  // namespace gh
