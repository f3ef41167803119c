/*
 * Hurts and slows a ground monster as its body enters the trigger, once per entry, then shows a
 * lightning effect that is removed after two seconds. Start gives the object a Rigidbody if it has
 * none.
 */
#include "defenders/Barrier.h"

#include "battle/BattleLedger.h"
#include "battle/DamageHandler.h"
#include "defenders/ProjectileTravel.h"
#include "monsters/MonsterController.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/tween.h"

namespace gh {

void Barrier::Start() {
  if (gameObject->GetComponent<Rigidbody>()) return;
  auto* body = gameObject->AddComponent<Rigidbody>();
  // A barrier stands still; the engine reads neither flag (no gravity, no simulation).
  body->isKinematic = true;
  body->useGravity = false;
}

void Barrier::OnTriggerEnter(Collider& other) {
  if (other.gameObject->tag != "Ground") return;
  // The collider sits on a child of the monster; the handler and controller are looked up on its
  // parent.
  Transform* parent = other.gameObject->transform.parent();
  GameObject* monster = parent ? parent->gameObject : nullptr;
  IDamageHandler* handler = combat::DamageHandlerOf(monster);
  if (!handler) return;
  // Open until the method returns, so the damage and the slowdown both run under kRopes.
  BattleLedger::Scope by(BattleLedger::kRopes);
  handler->DamageCheck(damagePerTick);
  if (auto* m = monster->GetComponent<MonsterController>()) m->TemporarySpeedReduction();
  if (!lightningParticle) return;
  GameObject* fx = Instantiate(lightningParticle, other.bounds().center, glm::quat(glm::radians(glm::vec3(-90, 0, 0))));
  if (!fx) return;
  if (AudioSource* src = volumeSource.get())
    for (AudioSource* a : fx->GetComponentsInChildren<AudioSource>(true)) a->volume = src->volume;
  // The effect may be destroyed before the delay ends, so a Ref is held and tested again.
  Ref<GameObject> ref(fx);
  Engine::Get().tweens().Value(fx, 0, 1, kEffectSeconds).setOnComplete([ref] {
    if (GameObject* o = ref.get()) Destroy(o);
  });
}

}  // namespace gh
