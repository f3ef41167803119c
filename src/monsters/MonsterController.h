#pragma once
#include <glm/glm.hpp>

#include "battle/DamageHandler.h"
#include "data/Monster.h"
#include "platform/behaviour.h"

namespace gh {

class Animator;
class NavMeshAgent;
class SphereCollider;
class CapsuleCollider;
class MeshRenderer;

// One monster in battle: scales its definition, walks to the capture point,
// strikes the tower, suffers status effects and dies.
class MonsterController : public Behaviour, public IDamageHandler {
 public:
  Monster* monster = nullptr;
  Monster::AttackType attackType = Monster::AttackType::Melee;
  Monster::TargetType targetType = Monster::TargetType::Tower;
  Monster::UnitType unitType = Monster::UnitType::Ground;
  float damagePerAttack = 0;
  float attackRange = 0;
  float attackSpeed = 0;
  float hitPoints = 0;
  float currentHP = 0;
  Transform* monsterHealth = nullptr;
  MeshRenderer* statusEffect = nullptr;
  float speed = 0;
  int goldDrop = 0;
  glm::vec3 capturePoint{0};
  NavMeshAgent* agent = nullptr;
  SphereCollider* rangeCollider = nullptr;
  CapsuleCollider* detectionCollider = nullptr;
  Animator* animator = nullptr;
  bool attackMode = false;
  float attackTimer = 0;
  Ref<GameObject> target;
  bool poisoned = false, slowed = false, dead = false;

  int kind = 0;  // index in the battle's monster list, for the timeline

  struct Stats {
    float attackSpeed, attackRange, attackDamage, hitPoints, speed;
    int goldDrop;
  };
  // The definition's stats scaled by the play selection's card and difficulty
  // and by the balance factors.
  static Stats ScaledStats(const Monster& def);

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  void DamageCheck(float amount) override;
  void TriggerDeath();
  void ApplyPoisonDoT();
  void TemporarySpeedReduction();
  void InstantDeath();

 private:
  void Strike();
  void ShowStatus(const Sprite& icon, glm::vec4 tint);
  void HideStatus();
};

}  // namespace gh
