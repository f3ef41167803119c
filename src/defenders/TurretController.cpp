/*
 * Runs one placed turret through a battle. Start copies the definition's stats, builds the range
 * sphere and listens for coin changes. From then on the sphere's enter and exit callbacks maintain
 * the target list, and Update works through it: drop the dead, turn to the oldest, attack when the
 * timer is full. `targets` and `targetBodies_` are parallel lists and must change together.
 * LevelUp alters the copied stats, not the definition, and expects its caller to have taken the
 * coins.
 */
#include "defenders/TurretController.h"

#include <algorithm>

#include "shared/SFX.h"
#include "battle/BattleLedger.h"
#include "battle/DamageHandler.h"
#include "battle/GoldManager.h"
#include "defenders/ProjectileTravel.h"
#include "defenders/TurretSpawn.h"
#include "monsters/MonsterController.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace gh {
namespace {
constexpr const char* kUpgradeMarker = "Upgrade Ready";
constexpr float kMarkerAlpha = 0.5f;
constexpr float kMarkerBlink = 0.5f;

}  // namespace

// Order counts here. The muzzle list is taken first, while idle effects are still off. SetUpStats
// comes after the switch-on loop because it hangs hidden sample effects under the turret, which
// the loop could otherwise switch on.
void TurretController::Start() {
  animator_ = gameObject->GetComponent<Animator>();
  // Effects that are switched on now are the muzzles; effects the body keeps
  // switched off are idle effects that start with the battle.
  muzzleFlashes_ = gameObject->GetComponentsInChildren<ParticleSystem>(false);
  for (ParticleSystem* ps : gameObject->GetComponentsInChildren<ParticleSystem>(true))
    if (!ps->gameObject->activeSelf()) ps->gameObject->SetActive(true);
  SetUpStats();
  SetUpRangeTrigger();
  Subscribe();
  if (Transform* marker = transform().Find(kUpgradeMarker)) upgradeMarker_ = marker->gameObject;
  ShowUpgradeReadyOrNot();
  // Lets OnEnable tell the first activation, when nothing is built yet, from a later one.
  setUp_ = true;
}

// Start and OnEnable both come through here, so the flag keeps it to one registration. The
// callback checks its Ref first and does nothing for a turret that is gone.
void TurretController::Subscribe() {
  if (subscribed_) return;
  Ref<TurretController> self(this);
  GoldManager::upgradeReadyEvent.Add(this, [self] {
    if (TurretController* t = self.get()) t->ShowUpgradeReadyOrNot();
  });
  subscribed_ = true;
}

void TurretController::OnEnable() {
  // Back on after a switch-off: listen to the coins again.
  if (!setUp_) return;
  Subscribe();
  ShowUpgradeReadyOrNot();
}

// Works on copies, so level-ups stay with this turret and do not reach others built from the same
// definition. Without a definition attackSpeed stays 0, and Update then holds its fire.
void TurretController::SetUpStats() {
  if (!turret) {
    Log("TurretController without a turret definition");
    return;
  }
  attackSpeed = turret->attackSpeed;
  attackRange = turret->attackRange;
  damagePerAttack = turret->attackDamage;
  if (animator_) animator_->speed = attackSpeed;
  atkSpeedRate = turret->atkSpeedRate;
  atkRangeRate = turret->atkRangeRate;
  atkDamageRate = turret->atkDamageRate;
  cost = turret->cost;
  targetType = turret->targetType;
  bulletFire = turret->bulletFire;
  impactParticle = turret->impactParticle;
  arc_ = turret->arc;
  siege_ = turret->siege;
  tower_ = turret->tower;
  specialPower_ = turret->specialPower;
  // Shot, then impact. A kind without a projectile still shows its hit
  // effect, so a missing shot source must not leave the impact at full volume.
  const float volume = SFX::EffectsVolume();
  if (AudioSource* shot = SampleSource(bulletFire, "Shot Sample", &shotSample_)) {
    shot->volume = volume;
    shotSource_ = shot;
  } else {
    Log("No Audio Source");
  }
  if (AudioSource* impact = SampleSource(impactParticle, "Impact Sample", &impactSample_)) {
    impact->volume = volume;
    impactSource_ = impact;
  } else {
    Log("No Audio Source");
  }
}

// Hangs an inactive copy of the effect under the turret and keeps it in *sample, even when it
// carries no audio source. Returns null for an empty prefab or a copy without a source.
AudioSource* TurretController::SampleSource(const Prefab& prefab, const char* name, Ref<GameObject>* sample) {
  if (!prefab) return nullptr;
  GameObject* copy = Instantiate(prefab, transform().position(), transform().rotation(), &transform());
  if (!copy) return nullptr;
  copy->SetActive(false);
  copy->name = name;
  *sample = copy;
  // The search must include inactive objects, since the copy was switched off above.
  return copy->GetComponentInChildren<AudioSource>(true);
}

void TurretController::SetUpRangeTrigger() {
  rangeTrigger_ = gameObject->AddComponent<SphereCollider>();
  rangeTrigger_->isTrigger = true;
  rangeTrigger_->SetContactTags({"Ground", "Air"});  // monsters' detection volumes
  ApplyRangeRadius();
  // Taps inside the range must reach the ground or the body behind the sphere.
  gameObject->layer = LayerMask::IgnoreRaycast;
  if (!gameObject->GetComponent<Rigidbody>()) {
    auto* body = gameObject->AddComponent<Rigidbody>();
    // A turret never moves on its own; the engine reads neither flag (no gravity, no simulation).
    body->isKinematic = true;
    body->useGravity = false;
  }
}

void TurretController::ApplyRangeRadius() {
  if (!rangeTrigger_) return;
  const float sx = transform().localScale.x;
  // The radius is in local units, so the body's scale is divided out: range 6 on a body scaled by
  // 2 gives radius 3. A zero scale falls back to the plain range instead of dividing by zero.
  rangeTrigger_->radius = sx != 0 ? attackRange / sx : attackRange;
}

bool TurretController::Accepts(const std::string& tag) const {
  if (targetType == Turret::TargetType::Both) return tag == "Ground" || tag == "Air";
  return tag == ToString(targetType);
}

// The collider is a child volume, so its parent is stored as the monster. A root entering through
// two accepted volumes is listed twice, and each exit takes out one entry.
void TurretController::OnTriggerEnter(Collider& other) {
  if (!Accepts(other.gameObject->tag)) return;
  if (Transform* parent = other.gameObject->transform.parent()) {
    targets.emplace_back(parent->gameObject);
    targetBodies_.emplace_back(parent->gameObject->GetComponent<MonsterController>());
  }
}

void TurretController::OnTriggerExit(Collider& other) {
  if (!Accepts(other.gameObject->tag)) return;
  Transform* parent = other.gameObject->transform.parent();
  if (!parent) return;
  auto it = std::find_if(targets.begin(), targets.end(),
                         [&](const Ref<GameObject>& r) { return r.get() == parent->gameObject; });
  if (it == targets.end()) return;
  // The body goes first, because its index is worked out from `it`, which the erase below
  // invalidates. If the lists differ in length, DropGoneTargets rebuilds this one.
  if (targetBodies_.size() == targets.size()) targetBodies_.erase(targetBodies_.begin() + (it - targets.begin()));
  targets.erase(it);
}

void TurretController::DropGoneTargets() {
  // A dead monster's volume leaves at the next physics step; it must not draw
  // another shot before that.
  // The monster behaviours are looked up once, on arrival: this runs every frame for every turret.
  if (targetBodies_.size() != targets.size()) {
    targetBodies_.clear();
    for (const auto& r : targets)
      targetBodies_.emplace_back(r.get() ? r.get()->GetComponent<MonsterController>() : nullptr);
  }
  // Compacts both lists in place and keeps arrival order: with A, dead B and C, C moves to slot 1
  // and the lists shrink to 2. A target without a MonsterController stays, as nothing marks it
  // dead.
  size_t kept = 0;
  for (size_t i = 0; i < targets.size(); ++i) {
    if (!targets[i].get()) continue;
    const MonsterController* m = targetBodies_[i].get();
    if (m && m->dead) continue;
    if (kept != i) {
      targets[kept] = targets[i];
      targetBodies_[kept] = targetBodies_[i];
    }
    ++kept;
  }
  targets.resize(kept);
  targetBodies_.resize(kept);
}

// Skips emptied refs itself, as it may be asked before Update has cleaned the list.
GameObject* TurretController::FirstTarget() const {
  for (const auto& r : targets)
    if (GameObject* o = r.get()) return o;
  return nullptr;
}

void TurretController::Update() {
  DropGoneTargets();
  if (targets.empty()) {
    if (animator_ && animator_->GetBool("Attack")) animator_->SetBool("Attack", false);
    // The first monster to enter an empty range waits a full interval: at attackSpeed 2 that is
    // 0.5 seconds.
    attackTimer = 0;
    return;
  }
  attackTimer += Time::deltaTime;
  // Cannot be null here: DropGoneTargets has just removed the empty refs.
  GameObject* first = targets.front().get();
  if (!tower_) Face(first);
  if (attackSpeed > 0 && attackTimer >= 1.0f / attackSpeed) Attack(first);
  if (animator_ && !animator_->GetBool("Attack")) animator_->SetBool("Attack", true);
}

void TurretController::Face(GameObject* target) {
  transform().LookAt(target->transform.position());
  // Keep the turn, drop the tilt.
  glm::vec3 e = transform().localEulerAngles();
  // Siege bodies get a further quarter turn on top of the heading to the target.
  transform().SetLocalEulerAngles({0, e.y + (siege_ ? 90.0f : 0.0f), e.z});
}

void TurretController::Attack(GameObject* target) {
  // Time beyond the interval is dropped, not carried over, so a long frame yields one attack, not
  // several.
  attackTimer = 0;
  if (!muzzleFlashes_.empty() && bulletFire) {
    // -1 marks a missing sample source; the new shots then keep the volume of their own template.
    const float shotVolume = shotSource_ ? shotSource_->volume : -1.0f;
    const float impactVolume = impactSource_ ? impactSource_->volume : -1.0f;
    const size_t n = muzzleFlashes_.size();
    for (size_t i = 0; i < n; ++i) {
      ParticleSystem* flash = muzzleFlashes_[i];
      flash->Play();
      GameObject* shot = Instantiate(bulletFire, flash->transform().position(), flash->transform().rotation());
      if (!shot) continue;
      if (shotVolume >= 0)
        for (AudioSource* a : shot->GetComponentsInChildren<AudioSource>(true)) a->volume = shotVolume;
      auto* p = shot->AddComponent<ProjectileTravel>();
      p->ARC = arc_;
      p->target = target;
      p->damagePerAttack = damagePerAttack;
      // Staggers the muzzles: with four of them the delays are 0, 0.25, 0.5 and 0.75. The casts
      // keep this from being an integer division, which would give 0 for each.
      p->delayTimer = static_cast<float>(i) / static_cast<float>(n);
      p->impactParticle = impactParticle;
      p->specialPower = specialPower_;
      p->source = ledgerRow;
      p->impactVolume = impactVolume;
    }
    return;
  }
  IDamageHandler* handler = combat::DamageHandlerOf(target);
  if (!handler) return;
  // Lives to the end of the function, so it covers the special power below as well as the direct
  // damage.
  BattleLedger::Scope by(ledgerRow);
  handler->DamageCheck(damagePerAttack);
  if (specialPower_ != -1 && Random::Value() < ProjectileTravel::kSpecialPowerChance)
    combat::ApplySpecialPower(target, specialPower_);
  // A direct hit shows the hit effect on the target, so the player sees it land.
  if (impactParticle)
    if (GameObject* hit = Instantiate(impactParticle, target->transform.position(), glm::quat(1, 0, 0, 0))) {
      if (impactSource_)
        for (AudioSource* a : hit->GetComponentsInChildren<AudioSource>(true)) a->volume = impactSource_->volume;
      auto* ps = hit->GetComponentInChildren<ParticleSystem>(true);
      Destroy(hit, ps ? ps->duration : 1.0f);
    }
}

void TurretController::LevelUp(int type) {
  switch (type) {
    case 0:
      attackSpeed += atkSpeedRate;
      if (animator_) animator_->speed = attackSpeed;
      SCost += kLevelUpPriceStep;
      break;
    case 1:
      attackRange += atkRangeRate;
      // The new range has no effect on targeting until the sphere is resized.
      ApplyRangeRadius();
      RCost += kLevelUpPriceStep;
      break;
    case 2:
      damagePerAttack += atkDamageRate;
      DCost += kLevelUpPriceStep;
      break;
    default: return;
  }
  // The payment came before the price rose: look at the marker again.
  ShowUpgradeReadyOrNot();
}

void TurretController::ShowUpgradeReadyOrNot() {
  GameObject* marker = upgradeMarker_.get();
  if (!marker) return;
  GoldManager* gold = GoldManager::instance.get();
  const int coins = gold ? gold->GoldCount : 0;
  auto& tweens = Engine::Get().tweens();
  // One affordable level-up is enough: with prices 50, 25 and 25, 30 coins show the marker. With
  // no coin counter the count is 0, below the starting prices, so it hides.
  if (coins < SCost && coins < RCost && coins < DCost) {
    // Cancelled before hiding, so that IsTweening is false the next time and a fresh blink can
    // start.
    tweens.Cancel(marker);
    marker->SetActive(false);
    return;
  }
  marker->SetActive(true);
  // One blink is enough: a new tween per coin change would pile up for the
  // whole battle.
  if (tweens.IsTweening(marker)) return;
  // Held as Refs because the tween keeps calling back after this function returns, and a renderer
  // may be gone by then.
  std::vector<Ref<MeshRenderer>> renderers;
  for (MeshRenderer* r : marker->GetComponentsInChildren<MeshRenderer>(true)) renderers.emplace_back(r);
  tweens.Value(marker, kMarkerAlpha, 0.0f, kMarkerBlink)
      .setOnUpdate([renderers](float a) {
        for (const auto& r : renderers)
          if (MeshRenderer* m = r.get()) m->tint.a = a;
      })
      .setLoopPingPong();
}

void TurretController::OnDisable() {
  GoldManager::upgradeReadyEvent.Remove(this);
  subscribed_ = false;
}

void TurretController::OnDestroy() {
  GoldManager::upgradeReadyEvent.Remove(this);
  subscribed_ = false;
  // The menu keeps this turret in its list and perhaps as its selection; both must go before the
  // object does.
  if (TurretSpawn* menu = placedBy.get()) menu->Forget(this);
}

// With no shot source the impact source comes first, so an index alone does not tell which one it
// is.
std::vector<AudioSource*> TurretController::EffectSources() {
  std::vector<AudioSource*> out;
  if (AudioSource* s = shotSource_.get()) out.push_back(s);
  if (AudioSource* s = impactSource_.get()) out.push_back(s);
  return out;
}

}  // namespace gh
