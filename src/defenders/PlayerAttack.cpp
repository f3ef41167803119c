/*
 * Aims and fires the hero's chosen gun at monsters inside a trigger sphere. Start takes the gun
 * index from the menu and sizes the sphere; the trigger callbacks keep the targets list, whose
 * front is the monster being shot. Update drops dead references, stops the attack while the hero
 * moves or has no target, and otherwise turns him and calls Shoot at the gun's rate. Start must
 * run before the others, since it sets the index and the cached hero and animator.
 */
#include "defenders/PlayerAttack.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "battle/BattleLedger.h"
#include "battle/DamageHandler.h"
#include "defenders/ProjectileTravel.h"
#include "lobby/MainMenu.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/ui/widgets.h"

namespace gh {
// The index must fit the gun, speed, range and damage lists; code that runs after this check
// indexes them directly.
bool PlayerAttack::HasGun() const {
  const int g = selectedGunIndex;
  if (g < 0) return false;
  const size_t i = static_cast<size_t>(g);
  return i < guns.size() && guns[i] && i < attackSpeeds.size() && i < attackRanges.size() &&
         i < damagePerAttacks.size();
}

void PlayerAttack::Start() {
  selectedGunIndex = MainMenu::SELECTED_GUN_INDEX;
  hero_ = transform().parent();
  rangeTrigger_ = gameObject->GetComponent<SphereCollider>();
  animator_ = gameObject->GetComponentInParent<Animator>();
  const size_t shown = static_cast<size_t>(std::max(selectedGunIndex, 0));
  BattleLedger::heroArmed = HasGun();
  if (gunSlot)
    gunSlot->text = HasGun() && shown < gunNames.size() ? "Hero's gun: " + gunNames[shown] : "Hero's gun: none";
  if (!HasGun()) {
    // No gun in hand (index 3, or one this hero does not carry): nothing to aim or fire.
    if (rangeTrigger_) rangeTrigger_->enabled = false;
    return;
  }
  const size_t g = static_cast<size_t>(selectedGunIndex);
  // The gun stays hidden until Update has a target to shoot.
  guns[g]->SetActive(false);
  if (rangeTrigger_) {
    rangeTrigger_->isTrigger = true;
    rangeTrigger_->radius = attackRanges[g];
  }
  // A gun speed of 5 sets the animator's parameter to 1.
  if (animator_) animator_->SetFloat("AttackSpeed", attackSpeeds[g] / 5);
}

// The gun object's tag names the bodies it can hit, and the parent test lets the trigger callbacks
// use parent() directly.
bool PlayerAttack::TakesBody(const Collider& other) const {
  return HasGun() && other.gameObject->tag == guns[static_cast<size_t>(selectedGunIndex)]->tag &&
         other.gameObject->transform.parent();
}

void PlayerAttack::OnTriggerEnter(Collider& other) {
  if (!TakesBody(other)) return;
  GameObject* monster = other.gameObject->transform.parent()->gameObject;
  // A monster is listed once even if several of its colliders enter.
  for (const Ref<GameObject>& t : targets)
    if (t == monster) return;
  targets.push_back(monster);
}

void PlayerAttack::OnTriggerExit(Collider& other) {
  if (!TakesBody(other)) return;
  GameObject* monster = other.gameObject->transform.parent()->gameObject;
  targets.erase(
      std::remove_if(targets.begin(), targets.end(), [monster](const Ref<GameObject>& t) { return t == monster; }),
      targets.end());
}

void PlayerAttack::Update() {
  // Bodies removed without leaving (a scene change, an immediate destroy) drop out here.
  targets.erase(std::remove_if(targets.begin(), targets.end(), [](const Ref<GameObject>& t) { return !t; }),
                targets.end());
  if (!HasGun()) return;
  const size_t g = static_cast<size_t>(selectedGunIndex);
  const bool moving = animator_ && animator_->GetBool("Move");
  if (targets.empty() || moving) {
    if (animator_ && animator_->GetBool("Attack")) {
      animator_->SetBool("Attack", false);
      guns[g]->SetActive(false);
    }
    // Back to 0, so after a walk a full interval passes before the next shot.
    attackTimer = 0;
    return;
  }
  guns[g]->SetActive(true);
  attackTimer += Time::deltaTime;

  // Entry order decides: the monster that came in first stays the target until it leaves or is
  // gone. The cleanup above keeps this pointer from being null.
  GameObject* first = targets.front().get();
  if (hero_) {
    // Turned on the spot: a target above or below him must not tip him over.
    glm::vec3 to = first->transform.position() - hero_->position();
    to.y = 0;
    if (glm::dot(to, to) > 1e-6f) hero_->LookAt(hero_->position() + to);
    const glm::vec3 e = hero_->localEulerAngles();
    hero_->SetLocalEulerAngles({e.x, e.y + extraRot, e.z});
  }
  // Speed is shots per second: 2 puts shots at least 0.5 seconds apart.
  if (attackTimer >= 1.0f / attackSpeeds[g]) Shoot(first);
  if (animator_ && !animator_->GetBool("Attack")) animator_->SetBool("Attack", true);
}

void PlayerAttack::Shoot(GameObject* target) {
  attackTimer = 0;
  const size_t g = static_cast<size_t>(selectedGunIndex);
  ParticleSystem* flash = g < muzzleFlashes.size() ? muzzleFlashes[g] : nullptr;
  // With a flash and a bullet prefab the projectile carries the damage and the method returns;
  // otherwise, or when no bullet is made, the hit lands at once below.
  if (flash && bulletFire) {
    flash->Play();
    GameObject* bullet = Instantiate(bulletFire, flash->transform().position(), flash->transform().rotation());
    if (bullet) {
      auto* p = bullet->AddComponent<ProjectileTravel>();
      p->WEAPON_BULLET = true;
      p->source = BattleLedger::kHero;
      p->target = target;
      p->damagePerAttack = damagePerAttacks[g];
      p->impactParticle = impactParticle;
      return;
    }
  }
  BattleLedger::Scope by(BattleLedger::kHero);
  if (IDamageHandler* h = combat::DamageHandlerOf(target)) h->DamageCheck(damagePerAttacks[g]);
}

std::vector<AudioSource*> PlayerAttack::EffectSources() const {
  std::vector<AudioSource*> out;
  if (bulletFireSource) out.push_back(bulletFireSource);
  if (impactParticleSource) out.push_back(impactParticleSource);
  return out;
}

}  // namespace gh
