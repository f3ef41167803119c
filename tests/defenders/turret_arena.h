#pragma once
// A bare field for turret and trap tests: coins, sound cues, popups and
// monsters moved by hand (there is no navigation surface, so they stand where
// they are put).
#include <memory>
#include <string>
#include <vector>

#include "shared/SFX.h"
#include "tools/Session.h"
#include "battle/GoldManager.h"
#include "data/Monster.h"
#include "shared/TextPopup.h"
#include "shared/Timeline.h"
#include "data/ModeDetails.h"
#include "data/Turret.h"
#include "defenders/TurretController.h"
#include "monsters/MonsterController.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/mesh.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/random.h"

namespace gh::testing {

// A turret body: a root with `muzzles` flash effects in a row and the
// "Upgrade Ready" marker.
inline Prefab TestBody(int muzzles, float rootScale = 1) {
  return [muzzles, rootScale](Transform* parent) {
    GameObject* root = NewObject("TestTurret", parent);
    root->transform.localScale = glm::vec3(rootScale);
    for (int i = 0; i < muzzles; ++i) {
      GameObject* m = NewObject("Muzzle" + std::to_string(i), &root->transform);
      m->transform.localPosition = {static_cast<float>(i), 2, 1};
      m->AddComponent<ParticleSystem>()->playOnAwake = false;
    }
    GameObject* marker = NewObject("Upgrade Ready", &root->transform);
    marker->AddComponent<MeshRenderer>()->mesh = mesh::Box({1, 1, 1}, glm::vec4(1));
    marker->SetActive(false);
    return root;
  };
}

// An effect template with a sound, as the turret kinds have.
inline Prefab TestEffect(const char* name) {
  return [name](Transform* parent) {
    GameObject* o = NewObject(name, parent);
    o->AddComponent<AudioSource>();
    o->AddComponent<ParticleSystem>()->duration = 0.3f;
    return o;
  };
}

struct Arena {
  Engine engine;
  HeadlessHost host;
  GoldManager* gold = nullptr;
  SFX* sfx = nullptr;
  std::vector<int> cues;
  std::vector<std::string> popups;
  std::vector<std::unique_ptr<gh::Monster>> defs;

  explicit Arena(uint64_t seed = 1, float dt = 1.0f / 60.0f) : host(dt) {
    ResetProcessState();
    Random::Seed(seed);
    ModeDetails::currentCardOpen = 0;  // 200 coins at the start
    Timeline::sink = [this](const TimelineEvent& e) {
      if (e.type == "cue") cues.push_back(e.a);
      if (e.type == "popup") popups.push_back(e.text);
    };
    gold = NewObject("Gold")->AddComponent<GoldManager>();
    GameObject* s = NewObject("SFX");
    auto* effects = s->AddComponent<AudioSource>();
    sfx = s->AddComponent<SFX>();
    sfx->audioSource = effects;
    NewObject("TextPopup")->AddComponent<TextPopup>();
    host.Frame();
  }
  ~Arena() {
    Timeline::sink = nullptr;
    ResetProcessState();
  }

  void SetCoins(int coins) { gold->UpdateGoldCount(coins - gold->GoldCount); }

  // A monster of 375 scaled hit points (card 0, difficulty 0) standing at `at`.
  MonsterController* Spawn(glm::vec3 at, bool air = false, float hitPoints = 100) {
    auto def = std::make_unique<gh::Monster>();
    def->name = "Dummy";
    def->unitType = air ? gh::Monster::UnitType::Air : gh::Monster::UnitType::Ground;
    def->HitPoints(hitPoints);
    def->GoldDrop(2);
    GameObject* body = NewObject("Monster");
    body->transform.localPosition = at;
    auto* m = body->AddComponent<MonsterController>();
    m->monster = def.get();
    m->capturePoint = glm::vec3(0, 0, 0);
    defs.push_back(std::move(def));
    return m;
  }

  // A definition that tests tune freely.
  static std::unique_ptr<Turret> Definition(int muzzles, bool projectiles = true) {
    auto t = std::make_unique<Turret>();
    t->name = "Test";
    t->bodyTemplate = TestBody(muzzles);
    if (projectiles) t->bulletFire = TestEffect("Shot");
    t->impactParticle = TestEffect("Impact");
    t->targetType = Turret::TargetType::Ground;
    t->AttackSpeed(1);
    t->AttackRange(10);
    t->AttackDamage(10);
    t->AtkSpeedRate(0.5f);
    t->AtkRangeRate(2);
    t->AtkDamageRate(5);
    t->COST(100);
    return t;
  }

  // Places a turret the way the menu does: body, controller, definition.
  TurretController* Place(Turret* def, glm::vec3 at = glm::vec3(0)) {
    GameObject* body = Instantiate(def->bodyTemplate, at, glm::quat(1, 0, 0, 0));
    auto* c = body->AddComponent<TurretController>();
    c->turret = def;
    return c;
  }

  void Seconds(float s) { host.Frames(static_cast<int>(s * 60 + 0.5f)); }

  int Count(const char* name) const {
    int n = 0;
    engine.ForEachObject([&](GameObject& o) { n += o.name == name && !o.destroyed() ? 1 : 0; });
    return n;
  }
};

}  // namespace gh::testing
