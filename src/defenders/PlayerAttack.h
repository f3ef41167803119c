#pragma once
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/prefab.h"

namespace gh {

class Animator;
class AudioSource;
class ParticleSystem;
class SphereCollider;
namespace ui {
class Label;
}

// The hero's gun, on a child object of the hero: keeps the monsters inside its range
// in order of arrival and, while the hero stands still, turns him toward the first
// of them and fires on a timer.
class PlayerAttack : public Behaviour {
 public:
  // Gun models by gun index; the tag of each ("Ground" or "Air") names what it hits.
  std::vector<GameObject*> guns;
  // Muzzle flash of each gun; a shot plays it and leaves from it.
  std::vector<ParticleSystem*> muzzleFlashes;
  Prefab bulletFire;
  Prefab impactParticle;
  // The templates' sound sources: what a shot and a hit sound with. The pause menu
  // sets their volume; every bullet and hit made from the templates takes it over.
  AudioSource* bulletFireSource = nullptr;
  AudioSource* impactParticleSource = nullptr;
  int selectedGunIndex = 3;
  std::vector<float> attackSpeeds;       // shots per second, by gun index
  std::vector<float> attackRanges;       // range trigger radius, by gun index
  std::vector<float> damagePerAttacks;   // by gun index
  std::vector<Ref<GameObject>> targets;  // monster roots, in order of arrival
  float attackTimer = 0;
  float extraRot = 53.43f;  // yaw added after turning to the target: the aiming stance
  // The HUD's gun slot: the gun carried, or that there is none (a new player
  // has none until the workshop builds one), so a hero who never fires says why.
  ui::Label* gunSlot = nullptr;
  std::vector<std::string> gunNames;  // by gun index

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  // The shot's source, then the hit's.
  std::vector<AudioSource*> EffectSources() const;
  // A gun is selected and its model and stats are there.
  bool HasGun() const;

 private:
  void Shoot(GameObject* target);
  bool TakesBody(const Collider& other) const;

  SphereCollider* rangeTrigger_ = nullptr;
  Animator* animator_ = nullptr;
  Transform* hero_ = nullptr;
};

}  // namespace gh
