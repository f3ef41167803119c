/*
 * Flies a shot along a path fixed at its start and delivers the hit at the end. Start settles the
 * speed, the landing point and the arc's control point; Update waits out the delay, then advances
 * the shot each frame until it calls Arrive, which deals the damage, spawns the effect and
 * destroys the object. The combat helpers look up what on a body can take damage or a special
 * power.
 */
#include "defenders/ProjectileTravel.h"

#include "battle/BattleLedger.h"
#include "battle/DamageHandler.h"
#include "lobby/MainMenu.h"
#include "monsters/MonsterController.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/random.h"
#include "platform/time.h"

namespace gh {
namespace combat {

IDamageHandler* DamageHandlerOf(GameObject* body) {
  if (!body) return nullptr;
  for (const auto& c : body->components())
    if (auto* h = dynamic_cast<IDamageHandler*>(c.get())) return h;
  return nullptr;
}

void ApplySpecialPower(GameObject* body, int specialPower) {
  auto* monster = body ? body->GetComponent<MonsterController>() : nullptr;
  if (!monster) return;
  switch (specialPower) {
    case 2: monster->InstantDeath(); break;
    case 1: monster->TemporarySpeedReduction(); break;
    case 0: monster->ApplyPoisonDoT(); break;
    default: break;
  }
}

}  // namespace combat

float ProjectileTravel::WeaponSpeed(int selectedGunIndex) {
  switch (selectedGunIndex) {
    case 1: return 45;
    case 2: return 60;
    default: return 30;
  }
}

void ProjectileTravel::Start() {
  if (WEAPON_BULLET) nonArcSpeed = WeaponSpeed(MainMenu::SELECTED_GUN_INDEX);
  myParticle = gameObject->GetComponent<ParticleSystem>();
  if (myParticle) myParticle->Stop(true);
  // The landing point is taken once: the shot does not follow its target.
  if (GameObject* t = target.get()) {
    targetPoint = t->transform.position();
  } else {
    targetPoint = transform().position();
  }
  // A straight shot aims 2 units above the target's origin, and its hit effect appears there too;
  // an arc lands on the origin itself.
  if (!ARC) targetPoint.y += 2;
  startPoint = transform().position();
  midPoint = (startPoint + targetPoint) * 0.5f;
  // For level ends 20 apart the control point sits 10 above their middle, so the curve passes 5
  // above it at t = 0.5.
  midPoint.y += glm::length(targetPoint - startPoint) * 0.5f;
}

glm::vec3 ProjectileTravel::ArcPoint(float t) const {
  t = glm::clamp(t, 0.0f, 1.0f);
  glm::vec3 a = glm::mix(startPoint, midPoint, t);
  glm::vec3 b = glm::mix(midPoint, targetPoint, t);
  return glm::mix(a, b, t);
}

void ProjectileTravel::Update() {
  if (arrived_) return;
  delayTimer -= Time::deltaTime;
  if (delayTimer > 0) return;
  if (myParticle && myParticle->isStopped()) myParticle->Play(true);
  if (ARC) {
    time += Time::deltaTime * arcSpeed;
    transform().SetPosition(ArcPoint(time));
    if (time >= 1) Arrive();
    return;
  }
  glm::vec3 pos = transform().position();
  glm::vec3 to = targetPoint - pos;
  float dist = glm::length(to);
  if (dist > 0.1f) {
    float step = Time::deltaTime * nonArcSpeed;
    // A step that would overshoot ends on the point: with 4 units left and a step of 6 the shot
    // stops there, and the next frame's Update arrives.
    transform().SetPosition(step >= dist ? targetPoint : pos + to / dist * step);
  } else {
    Arrive();
  }
}

void ProjectileTravel::Arrive() {
  // Set first, so that an Update still to come cannot land the shot twice.
  arrived_ = true;
  GameObject* t = target.get();
  if (IDamageHandler* handler = combat::DamageHandlerOf(t)) {
    // Stays in scope over both the damage and the special power.
    BattleLedger::Scope by(source);
    handler->DamageCheck(damagePerAttack);
    if (specialPower != -1 && Random::Value() <= kSpecialPowerChance) combat::ApplySpecialPower(t, specialPower);
  }
  if (impactParticle) {
    if (GameObject* hit = Instantiate(impactParticle, targetPoint, glm::quat(1, 0, 0, 0))) {
      if (impactVolume >= 0)
        for (AudioSource* a : hit->GetComponentsInChildren<AudioSource>(true)) a->volume = impactVolume;
      auto* ps = hit->GetComponentInChildren<ParticleSystem>(true);
      Destroy(hit, ps ? ps->duration : 1.0f);
    }
  }
  Destroy(gameObject);
}

}  // namespace gh
