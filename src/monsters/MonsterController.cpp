/*
 * Runs one monster from its spawn to its removal. Start scales the stats, builds the agent and
 * colliders and sends the monster towards its capture point; contact with a tower then switches it
 * from walking to attacking, and Update times the strikes. Direct hits, poison and instant death
 * all go through DamageCheck, the only caller of TriggerDeath, so ledger, feedback and rewards
 * work the same for each. Delayed effects hold a Ref instead of a bare pointer, because the
 * monster may be destroyed before they fire.
 */
#include "monsters/MonsterController.h"

#include <algorithm>
#include <cmath>

#include "battle/GameManager.h"
#include "battle/BattleFeedback.h"
#include "battle/BattleLedger.h"
#include "battle/DifficultyCurve.h"
#include "battle/GoldManager.h"
#include "shared/Timeline.h"
#include "battle/Tower.h"
#include "data/ModeDetails.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/look_at.h"
#include "platform/mathf.h"
#include "platform/mesh.h"
#include "platform/navmesh_agent.h"
#include "platform/physics.h"
#include "platform/tween.h"

namespace gh {
namespace {
constexpr glm::vec4 kPoisonTint{0, 1, 0, 1};
constexpr glm::vec4 kSlowTint{69 / 255.0f, 214 / 255.0f, 212 / 255.0f, 1};
constexpr glm::vec4 kDeathTint{1, 1, 1, 1};
}  // namespace

// Reads the static mode selection and the wave running at the moment of the call, so a monster
// keeps the strength of the wave it started in. Difficulty 2 on card 1 gives x = 1 + 1 + 0.25 =
// 2.25, applied to all five stats and the gold.
MonsterController::Stats MonsterController::ScaledStats(const Monster& def) {
  float x = 1.0f + 0.5f * static_cast<float>(ModeDetails::difficultySelected) +
            0.25f * static_cast<float>(ModeDetails::currentCardOpen);
  Stats s;
  s.attackDamage = def.AttackDamage() * x;
  s.attackRange = def.AttackRange() * x;
  s.attackSpeed = def.AttackSpeed() * x;
  s.hitPoints = def.HitPoints() * x;
  s.speed = def.Speed() * x;
  // Gold is rounded here and again after the 7.5 factor, so the order affects the result: a drop
  // of 3 at x = 1.25 becomes 4 and then 30, where a single rounding would give 28.
  int gold = mathf::RoundToInt(x * static_cast<float>(def.GoldDrop()));
  s.hitPoints *= 3.75f;
  // The main level's share: a difficulty's later levels bite harder.
  int d = ModeDetails::difficultySelected, main = ModeDetails::mainLevel;
  const int card = ModeDetails::currentCardOpen;
  s.hitPoints *= DifficultyCurve::At(DifficultyCurve::monsterHealth, d, main) *
                 DifficultyCurve::AtCard(DifficultyCurve::cardHealth, d, card);
  // The wave share applies only while a GameManager exists; without one, health keeps the level
  // and card factors alone.
  if (const GameManager* gm = GameManager::instance.get())
    s.hitPoints *= DifficultyCurve::WaveShare(DifficultyCurve::At(DifficultyCurve::lastWaveHealth, d, main),
                                              gm->currentWave, gm->waveCount);
  s.attackDamage *= DifficultyCurve::At(DifficultyCurve::monsterDamage, d, main) *
                    DifficultyCurve::AtCard(DifficultyCurve::cardDamage, d, card);
  s.goldDrop = mathf::RoundToInt(static_cast<float>(gold) * 7.5f);
  // A factor of exactly 1 skips the extra rounding and leaves the gold as computed above.
  if (const float f = DifficultyCurve::At(DifficultyCurve::killCoins, d, main) *
                      DifficultyCurve::AtCard(DifficultyCurve::cardKillCoins, d, card);
      f != 1.0f)
    s.goldDrop = mathf::RoundToInt(static_cast<float>(s.goldDrop) * f);
  return s;
}

void MonsterController::Start() {
  animator = gameObject->GetComponentInChildren<Animator>();
  if (animator) animator->SetBool("Move", true);
  // Without a definition the monster gets no agent, colliders or health, which is why later
  // methods test these pointers before use.
  if (!monster) return;
  attackType = monster->attackType;
  targetType = monster->targetType;
  unitType = monster->unitType;
  Stats s = ScaledStats(*monster);
  damagePerAttack = s.attackDamage;
  attackRange = s.attackRange;
  attackSpeed = s.attackSpeed;
  hitPoints = s.hitPoints;
  speed = s.speed;
  goldDrop = s.goldDrop;

  currentHP = hitPoints;
  monsterHealth = transform().Find("HealthBar/Health");
  if (Transform* st = transform().Find("HealthBar/Status Effect"))
    statusEffect = st->gameObject->GetComponent<MeshRenderer>();
  if (Transform* bar = transform().Find("HealthBar")) {
    if (auto* look = bar->gameObject->GetComponent<LookAtConstraint>()) {
      if (Camera* cam = Camera::main()) look->source = cam->gameObject;
      look->weight = 1;
    }
    bar->gameObject->AddComponent<HealthBar>();
    float sx = transform().localScale.x;
    // Undoes the body's own scale, so bars look equally large on small and big monsters: a body
    // scaled by 2 gets a bar scaled by half. A zero scale is left out to avoid dividing by it.
    if (sx != 0) bar->localScale /= sx;
    // Stays hidden until DamageCheck shows it on the first hit.
    bar->gameObject->SetActive(false);
  }

  glm::vec3 scale = transform().localScale;
  agent = gameObject->AddComponent<NavMeshAgent>();
  agent->agentTypeID = 0;
  agent->SetSpeed(speed);
  agent->SetAngularSpeed(1080);
  agent->SetAcceleration(100);
  agent->SetStoppingDistance(0.2f);
  // The agent's size follows the body: scale 2 gives radius 0.5 and, on the next line, height 1.
  agent->SetRadius(0.25f * scale.x);
  agent->SetHeight(0.5f * scale.y);
  agent->SetAvoidancePriority(30);
  // The capture point must be set before Start runs, as this is the only place that passes it on.
  agent->SetDestination(capturePoint);

  rangeCollider = gameObject->AddComponent<SphereCollider>();
  rangeCollider->isTrigger = true;
  rangeCollider->SetContactTags({"Tower"});  // the only thing a monster strikes
  // The collider's radius is in the body's local units, so range 3 on a body scaled by 2 is stored
  // as 1.5.
  rangeCollider->radius = scale.z != 0 ? attackRange / scale.z : attackRange;
  gameObject->layer = 2;
  if (!gameObject->GetComponent<Rigidbody>()) {
    auto* body = gameObject->AddComponent<Rigidbody>();
    // The agent moves the monster; the engine reads neither flag (no gravity, no simulation).
    body->isKinematic = true;
    body->useGravity = false;
  }
  // The body's hit volume sits on a child of its own, tagged with the unit type, so it stays apart
  // from the range sphere and TriggerDeath can move it alone.
  GameObject* det = NewObject("Detection Collider");
  det->tag = ToString(unitType);
  det->layer = 2;
  det->transform.SetParent(&transform(), false);
  detectionCollider = det->AddComponent<CapsuleCollider>();
  detectionCollider->isTrigger = true;
  detectionCollider->center = {0, 1, 0};
  // Other monsters' detection volumes, the turrets' tap boxes and the hero's
  // body: nothing on either side of those contacts reacts to them, and a
  // crowd makes many.
  detectionCollider->SetContactTagsExcept({"Ground", "Air", "Turret", "Player"});
}

void MonsterController::Update() {
  // Comes before the dead check so the bar can still drop to empty after the last hit. 25 of 100
  // health gives a width of 0.25.
  if (monsterHealth && hitPoints > 0) monsterHealth->localScale = {currentHP / hitPoints, 1, 0};
  if (dead || !attackMode) return;
  attackTimer += Time::deltaTime;
  // The attack speed is strikes per second: 2 means one every 0.5 seconds. A speed of 0 never
  // strikes, and the test also prevents a division by zero.
  if (attackSpeed > 0 && attackTimer >= 1.0f / attackSpeed) Strike();
  if (GameObject* t = target.get()) {
    glm::vec3 to = t->transform.position() - transform().position();
    // A target directly above or below has no horizontal direction, so the monster keeps its
    // heading.
    if (to.x * to.x + to.z * to.z > 1e-6f) {
      glm::vec3 e = transform().eulerAngles();
      // Only the yaw changes. A target along +z gives 0 degrees, one along +x gives 90.
      transform().SetEulerAngles({e.x, glm::degrees(std::atan2(to.x, to.z)), e.z});
    }
  }
}

// Only the first component that handles damage is hit, so an object with several is not struck
// twice. If the target is already gone, the animation plays and the timer restarts all the same.
void MonsterController::Strike() {
  if (animator) animator->SetTrigger("Attack");
  if (GameObject* t = target.get())
    for (auto& c : t->components())
      if (auto* handler = dynamic_cast<IDamageHandler*>(c.get())) {
        handler->DamageCheck(damagePerAttack);
        break;
      }
  attackTimer = 0;
}

// Halts the agent and makes the tower that has just entered the range sphere the target; from then
// on Update counts towards the first strike.
void MonsterController::OnTriggerEnter(Collider& other) {
  if (dead || other.gameObject->tag != "Tower") return;
  if (agent && !agent->isStopped()) agent->SetStopped(true);
  attackMode = true;
  target = other.gameObject;
  if (animator) animator->SetBool("Move", false);
}

void MonsterController::OnTriggerExit(Collider& other) {
  if (dead || other.gameObject->tag != "Tower") return;
  // No new destination is set, so walking on relies on the agent still holding the one from Start.
  if (agent && agent->isStopped()) agent->SetStopped(false);
  target = nullptr;
  attackMode = false;
  if (animator) animator->SetBool("Move", true);
}

void MonsterController::DamageCheck(float amount) {
  // Health at zero ends here, which makes TriggerDeath run once per monster and its rewards be
  // paid once, even if several hits land in the same frame.
  if (currentHP <= 0) return;
  if (monsterHealth) monsterHealth->parent()->gameObject->SetActive(true);
  const float before = currentHP;
  currentHP = std::clamp(currentHP - amount, 0.0f, hitPoints);
  // The damage credited is what was really lost: a hit of 30 on 20 remaining health records 20.
  const float dealt = before - currentHP;
  BattleLedger::Record(BattleLedger::attacker, dealt, currentHP <= 0);
  if (BattleFeedback* fb = BattleFeedback::instance.get()) fb->MonsterHit(*this, dealt);
  if (currentHP <= 0) TriggerDeath();
}

// Pays the gold, reports the kill and lowers the monster count at once; the body itself stays for
// a short while to play its death.
void MonsterController::TriggerDeath() {
  if (GoldManager* gold = GoldManager::instance.get()) gold->UpdateGoldCount(goldDrop);
  if (BattleFeedback* fb = BattleFeedback::instance.get()) fb->MonsterKilled(*this, goldDrop);
  Timeline::Report(TimelineEvent("kill", kind));
  GameManager* gm = GameManager::instance.get();
  if (gm) gm->ReduceMonsterCount();
  // Gun parts turn up from player level 50, the level at which the workshop opens. LoadLevel
  // stores that level before the battle.
  if (gm && ModeDetails::THEPLAYERLEVEL >= 50) gm->DiscoverGunPart();
  Ref<MonsterController> self(this);
  Engine::Get().tweens().DelayedCall(gameObject, 0.5f, [self] {
    MonsterController* m = self.get();
    if (!m) return;
    m->HideStatus();
    if (m->monsterHealth) m->monsterHealth->parent()->gameObject->SetActive(false);
  });
  // Stops further strikes in Update and makes both trigger handlers ignore towers from now on.
  dead = true;
  // The body remains on the field until it is destroyed, so its agent is stopped and shrunk to
  // nothing to keep it from taking up room among the living.
  if (agent) {
    agent->SetStopped(true);
    agent->SetHeight(0);
    agent->SetRadius(0);
    agent->SetAvoidancePriority(0);
  }
  if (animator) animator->SetTrigger("Dead");
  // Lifts the hit volume far above the field, so the dead body no longer overlaps anything that
  // looks for monsters.
  if (detectionCollider) detectionCollider->center = {0, 1000, 0};
  // Must be later than the 0.5 second call above, which still hides the status marker and the bar.
  Destroy(gameObject, 1.7f);
}

// All effects share one marker, so the latest one shown replaces the icon and tint of the one
// before.
void MonsterController::ShowStatus(const Sprite& icon, glm::vec4 tint) {
  if (!statusEffect) return;
  statusEffect->gameObject->SetActive(true);
  statusEffect->visible = true;
  statusEffect->tint = tint;
  // Where the body has a picture per effect (a child named after the icon), that one shows.
  for (Transform* child : statusEffect->transform().children()) {
    // An empty icon matches no child, so every picture is switched off and only the tinted marker
    // shows.
    const bool mine = icon && child->gameObject->name == icon.name;
    child->gameObject->SetActive(mine);
    if (auto* r = child->gameObject->GetComponent<MeshRenderer>(); r && mine) r->tint = tint;
  }
}

void MonsterController::HideStatus() {
  if (!statusEffect) return;
  statusEffect->visible = false;
  for (Transform* child : statusEffect->transform().children()) child->gameObject->SetActive(false);
}

// Places the effect on the monster and parents it there so it moves along; an empty prefab gives
// null, which callers have to accept.
static GameObject* AttachEffect(const Prefab& prefab, Transform& parent) {
  if (!prefab) return nullptr;
  return Instantiate(prefab, parent.position(), parent.rotation(), &parent);
}

void MonsterController::ApplyPoisonDoT() {
  // Poison does not stack or restart: a second dose is ignored until the tenth tick clears the
  // flag.
  if (poisoned) return;
  poisoned = true;
  GameManager* gm = GameManager::instance.get();
  ShowStatus(gm ? gm->poisonIcon : Sprite{}, kPoisonTint);
  Ref<GameObject> effect(gm ? AttachEffect(gm->poisonParticle, transform()) : nullptr);
  Ref<MonsterController> self(this);
  // The ten calls each hold their own copy of the captures, so the counter is shared between them
  // to let the last one clean up.
  auto ticks = std::make_shared<int>(0);
  const int source = BattleLedger::attacker;  // the ticks count for whoever poisoned
  // Ten ticks, one per second of game time, each a hundredth of the maximum.
  auto& tw = Engine::Get().tweens();
  for (int i = 1; i <= 10; ++i) {
    tw.DelayedCall(gameObject, static_cast<float>(i), [self, effect, ticks, source] {
      MonsterController* m = self.get();
      if (!m) return;
      {
        // Whoever attacks when a tick fires may be someone else, so the captured source is put in
        // place just for this hit.
        BattleLedger::Scope by(source);
        // With 200 maximum health each tick takes 2, or 20 in all, a tenth of the maximum. Once
        // health is zero, DamageCheck returns at once.
        m->DamageCheck(m->hitPoints / 100.0f);
      }
      if (++*ticks < 10) return;
      m->HideStatus();
      if (GameObject* e = effect.get()) Destroy(e);
      m->poisoned = false;
    });
  }
}

// Halves the walking speed for five seconds. A second slow during that time is ignored, so it
// neither adds up nor lengthens the first.
void MonsterController::TemporarySpeedReduction() {
  if (slowed) return;
  slowed = true;
  GameManager* gm = GameManager::instance.get();
  ShowStatus(gm ? gm->freezeIcon : Sprite{}, kSlowTint);
  Ref<GameObject> effect(gm ? AttachEffect(gm->freezeParticle, transform()) : nullptr);
  // Only the agent is slowed; the speed field keeps the full value, so 4 drops to 2 and the
  // callback can restore 4.
  if (agent) agent->SetSpeed(speed * 0.5f);
  Ref<MonsterController> self(this);
  Ref<NavMeshAgent> agentRef(agent);
  Engine::Get().tweens().DelayedCall(gameObject, 5.0f, [self, agentRef, effect] {
    NavMeshAgent* a = agentRef.get();
    MonsterController* m = self.get();
    if (!a || !m) return;
    a->SetSpeed(m->speed);
    m->HideStatus();
    if (GameObject* e = effect.get()) Destroy(e);
    m->slowed = false;
  });
}

// Kills through an oversized hit instead of calling TriggerDeath, so the kill is recorded and
// rewarded as usual. DamageCheck clamps the amount, and the ledger receives only the health that
// was left.
void MonsterController::InstantDeath() {
  if (dead) return;
  GameManager* gm = GameManager::instance.get();
  ShowStatus(gm ? gm->instantDeathIcon : Sprite{}, kDeathTint);
  if (gm)
    if (GameObject* e = AttachEffect(gm->deathParticle, transform())) Destroy(e, 1.0f);
  DamageCheck(1000000.0f);
}

}  // namespace gh
