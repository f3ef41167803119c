#pragma once
#include <glm/glm.hpp>

#include "platform/behaviour.h"
#include "platform/prefab.h"

namespace gh {

class ParticleSystem;

// One projectile: flies from where it was launched to where its target stood
// at launch (on an arc or straight), then hurts the target wherever it is now,
// may apply a special power, shows the hit effect and removes itself.
// The launcher creates it, adds this behaviour and fills the fields in the same frame.
class ProjectileTravel : public Behaviour {
 public:
  // Straight-line speed of a hero's bullet by the selected gun index: 45 for
  // gun 1, 60 for gun 2, otherwise the turrets' 30.
  static float WeaponSpeed(int selectedGunIndex);
  // Chance that an arrival also applies the special power.
  static constexpr float kSpecialPowerChance = 0.33f;

  bool WEAPON_BULLET = false;
  bool ARC = false;
  glm::vec3 startPoint{0};
  glm::vec3 midPoint{0};
  glm::vec3 targetPoint{0};
  float arcSpeed = 0.5f;   // arc progress per second: every arc takes 2 s
  float nonArcSpeed = 30;  // world units per second
  float time = 0;          // arc progress, 0..1
  Ref<GameObject> target;
  float damagePerAttack = 0;
  Prefab impactParticle;
  ParticleSystem* myParticle = nullptr;
  float delayTimer = 0;
  int specialPower = -1;
  int source = -1;  // who fired it, for the battle's ledger
  // Volume for the hit effect's sound; negative keeps the template's own.
  float impactVolume = -1;

  void Start() override;
  void Update() override;

  // The point on the arc at progress t (0..1).
  glm::vec3 ArcPoint(float t) const;

 private:
  void Arrive();
  bool arrived_ = false;
};

class IDamageHandler;

// Hits shared by turrets, projectiles and traps.
namespace combat {
// The damage handler on a body, or null.
IDamageHandler* DamageHandlerOf(GameObject* body);
// Poison (0), slow (1) or instant death (2) on the body's MonsterController; other values do nothing.
void ApplySpecialPower(GameObject* body, int specialPower);
}  // namespace combat

}  // namespace gh
