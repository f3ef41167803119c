// The hero, built from code. In order: the guns' stats; body meshes; shot and
// hit sounds and their templates; the aiming cross and the health bar; AddHero,
// which wires the hero into the battle.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "battle/GameManager.h"
#include "content/BattleParts.h"
#include "content/BiomeTiles.h"
#include "content/HeroAnimation.h"
#include "content/HeroGuns.h"
#include "content/Noise.h"
#include "content/UiKit.h"
#include "defenders/PlayerAttack.h"
#include "defenders/PlayerController.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/look_at.h"
#include "platform/mesh.h"
#include "platform/navmesh_agent.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/tween.h"
#include "platform/ui/sprites.h"
#include "platform/ui/widgets.h"

namespace gh::content {

const std::array<GunStats, 3>& HeroGuns() {
  // Damage per second stays near a mid-priced turret's: the hero helps, turrets defend.
  static const std::array<GunStats, 3> guns = {{
      {"Carbine", "Ground", 2.0f, 18.0f, 10.0f},
      {"Skyburst", "Air", 2.5f, 10.0f, 6.0f},
      {"Longshot", "Ground", 1.0f, 25.0f, 16.0f},
  }};
  return guns;
}

namespace {

constexpr const char* kCrossSprite = "RefusalCross";
constexpr float kModelScale = 1.2f;  // the hero stands a head above the small monsters
constexpr float kShoulderHeight = 2.3f;

glm::mat4 Place(glm::vec3 at, glm::vec3 eulerDegrees = glm::vec3(0), glm::vec3 scale = glm::vec3(1)) {
  glm::mat4 m = glm::translate(glm::mat4(1), at);
  m = glm::rotate(m, glm::radians(eulerDegrees.y), glm::vec3(0, 1, 0));
  m = glm::rotate(m, glm::radians(eulerDegrees.x), glm::vec3(1, 0, 0));
  m = glm::rotate(m, glm::radians(eulerDegrees.z), glm::vec3(0, 0, 1));
  return glm::scale(m, scale);
}

// A cylinder lying along +z from `from`.
void AddTube(mesh::Builder& b, float radius, float length, glm::vec3 from, glm::vec4 color, int segments = 8) {
  b.Add(mesh::Cylinder(radius, length, segments, color), Place(from, {90, 0, 0}));
}

// A box from a to b (centre between them, its length along the segment).
void AddLimb(mesh::Builder& b, glm::vec3 a, glm::vec3 c, float thick, glm::vec4 color) {
  const glm::vec3 d = c - a;
  const float yaw = glm::degrees(std::atan2(d.x, d.z));
  const float pitch = -glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
  b.Add(mesh::Box({thick, thick, glm::length(d)}, color), Place((a + c) * 0.5f, {pitch, yaw, 0}));
}

struct HeroMeshes {
  MeshRef body, leg, arms, marker, barBack, barFill, flash, bullet, impact, spark;
  std::array<MeshRef, 3> guns;
  std::array<glm::vec3, 3> muzzles;  // barrel tips in the gun's own space
};

HeroMeshes BuildMeshes() {
  const glm::vec4 jacket = Hex(0x2F6FD6), trousers = Hex(0x2A2F3A), skin = Hex(0xF0C8A0), helmet = Hex(0xF2A93B),
                  boots = Hex(0x3B2A1A), belt = Hex(0x5A3A1E), pack = Hex(0x556B2F), scarf = Hex(0xD8432F),
                  dark = Hex(0x1C1C22);
  HeroMeshes m;
  {
    mesh::Builder b;
    b.Add(mesh::Box({1.0f, 0.35f, 0.65f}, trousers), glm::vec3(0, 1.42f, 0));
    b.Add(mesh::Box({1.15f, 0.18f, 0.75f}, belt), glm::vec3(0, 1.62f, 0));
    b.Add(mesh::Box({1.1f, 0.95f, 0.7f}, jacket), glm::vec3(0, 2.15f, 0));
    b.Add(mesh::Box({0.85f, 0.16f, 0.78f}, scarf), glm::vec3(0, 2.66f, 0));
    b.Add(mesh::Box({0.8f, 0.85f, 0.35f}, pack), glm::vec3(0, 2.1f, -0.52f));
    b.Add(mesh::Box({0.7f, 0.12f, 0.4f}, belt), glm::vec3(0, 2.45f, -0.52f));
    b.Add(mesh::Sphere(0.38f, 4, 8, skin), glm::vec3(0, 2.98f, 0.04f));
    // The helmet sits back on the head, so the face shows from the camera's height.
    b.Add(mesh::Sphere(0.42f, 3, 8, helmet), glm::vec3(0, 3.22f, -0.1f), 0, {1, 0.5f, 1});
    b.Add(mesh::Cylinder(0.46f, 0.06f, 10, helmet), glm::vec3(0, 3.14f, -0.06f));
    b.Add(mesh::Box({0.1f, 0.11f, 0.05f}, dark), glm::vec3(0.14f, 3.0f, 0.4f));
    b.Add(mesh::Box({0.1f, 0.11f, 0.05f}, dark), glm::vec3(-0.14f, 3.0f, 0.4f));
    m.body = b.Build();
  }
  {
    // Hangs from the hip joint at its origin.
    mesh::Builder b;
    b.Add(mesh::Box({0.42f, 1.15f, 0.48f}, trousers), glm::vec3(0, -0.6f, 0));
    b.Add(mesh::Box({0.46f, 0.3f, 0.66f}, boots), glm::vec3(0, -1.25f, 0.08f));
    m.leg = b.Build();
  }
  {
    // From the shoulders to the hands in front of the chest, in the shoulders' space.
    mesh::Builder b;
    for (float side : {-1.0f, 1.0f}) {
      const glm::vec3 shoulder(0.62f * side, 0, 0), hand(0.16f * side, -0.12f, 0.85f);
      AddLimb(b, shoulder, hand, 0.3f, jacket);
      b.Add(mesh::Sphere(0.2f, 3, 6, jacket), shoulder);
      b.Add(mesh::Sphere(0.14f, 3, 6, skin), hand);
    }
    m.arms = b.Build();
  }
  {
    // Gun 0: a balanced carbine.
    mesh::Builder b;
    b.Add(mesh::Box({0.2f, 0.3f, 0.9f}, Hex(0x3A3F47)), glm::vec3(0, 0.05f, 0.25f));
    b.Add(mesh::Box({0.21f, 0.08f, 0.5f}, Hex(0xF28C28)), glm::vec3(0, 0.2f, 0.25f));
    b.Add(mesh::Box({0.16f, 0.28f, 0.45f}, Hex(0x6B4A2B)), glm::vec3(0, 0.0f, -0.38f));
    b.Add(mesh::Box({0.14f, 0.3f, 0.16f}, Hex(0x2A2D33)), glm::vec3(0, -0.2f, 0.35f));
    AddTube(b, 0.06f, 0.6f, {0, 0.08f, 0.7f}, Hex(0x22252A));
    m.guns[0] = b.Build();
    m.muzzles[0] = {0, 0.08f, 1.3f};
  }
  {
    // Gun 1: a stubby twin-barrelled flak gun that throws bursts at flyers.
    mesh::Builder b;
    b.Add(mesh::Box({0.38f, 0.34f, 0.7f}, Hex(0x3C6FB0)), glm::vec3(0, 0.05f, 0.2f));
    b.Add(mesh::Sphere(0.2f, 3, 8, Hex(0xF2D03B)), glm::vec3(0, -0.14f, 0.15f));
    for (float x : {-0.1f, 0.1f}) AddTube(b, 0.09f, 0.45f, {x, 0.1f, 0.55f}, Hex(0xC8D2DC));
    b.Add(mesh::Box({0.3f, 0.05f, 0.3f}, Hex(0xF2D03B)), glm::vec3(0, 0.24f, 0.1f));
    m.guns[1] = b.Build();
    m.muzzles[1] = {0, 0.1f, 1.0f};
  }
  {
    // Gun 2: a long rifle with a scope.
    mesh::Builder b;
    b.Add(mesh::Box({0.16f, 0.26f, 0.6f}, Hex(0x5B4A32)), glm::vec3(0, 0, -0.32f));
    b.Add(mesh::Box({0.18f, 0.24f, 0.8f}, Hex(0x4E5B31)), glm::vec3(0, 0.05f, 0.3f));
    AddTube(b, 0.05f, 1.1f, {0, 0.08f, 0.7f}, Hex(0x2B2B2B));
    AddTube(b, 0.08f, 0.5f, {0, 0.27f, 0.05f}, Hex(0x151515));
    b.Add(mesh::Sphere(0.06f, 2, 6, Hex(0x7FD4FF)), glm::vec3(0, 0.27f, 0.56f));
    m.guns[2] = b.Build();
    m.muzzles[2] = {0, 0.08f, 1.8f};
  }
  {
    mesh::Builder b;
    b.Add(mesh::Cone(0.2f, 0.55f, 6, Hex(0xFFC24A)), Place({0, 0, 0}, {90, 0, 0}));
    b.Add(mesh::Sphere(0.17f, 2, 6, Hex(0xFFF3C0)), glm::vec3(0));
    m.flash = b.Build();
  }
  {
    mesh::Builder b;
    b.Add(mesh::Sphere(0.2f, 3, 6, Hex(0xFFF0A8)), glm::vec3(0));
    b.Add(mesh::Box({0.1f, 0.1f, 0.8f}, Hex(0xFFB84A)), glm::vec3(0, 0, -0.4f));
    m.bullet = b.Build();
  }
  {
    mesh::Builder b;
    const glm::vec3 bits[] = {{0, 0.3f, 0}, {0.35f, 0.15f, 0.1f}, {-0.3f, 0.2f, -0.2f}, {0.05f, 0.1f, 0.35f}};
    for (const glm::vec3& p : bits) b.Add(mesh::Sphere(0.22f, 2, 6, Hex(0xFF9A3A)), p);
    m.impact = b.Build();
  }
  m.spark = mesh::Box(glm::vec3(1), Hex(0xFFD27A));
  m.marker = mesh::Disc(1.15f, 20, Hex(0x6FE3FF));
  m.barBack = mesh::Box({3.2f, 0.55f, 0.05f}, {0.08f, 0.08f, 0.1f, 1});
  // Left edge at x = 0, so scaling x shrinks it toward the left.
  m.barFill = mesh::Builder().Add(mesh::Box({3.0f, 0.38f, 0.06f}, Hex(0x4CD964)), {1.5f, 0, -0.01f}).Build();
  return m;
}

const HeroMeshes& Meshes() {
  static const HeroMeshes m = BuildMeshes();
  return m;
}

GameObject* Part(const std::string& name, Transform* parent, const MeshRef& mesh, glm::vec3 at = glm::vec3(0),
                 bool unlit = false) {
  GameObject* o = NewObject(name, parent);
  o->layer = LayerMask::IgnoreRaycast;
  o->transform.localPosition = at;
  if (mesh) {
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->unlit = unlit;
  }
  return o;
}

}  // namespace

MeshRef HeroGunMesh(int gun) { return gun >= 0 && gun < 3 ? Meshes().guns[gun] : nullptr; }

namespace {

// Short synthesised effects: a crack for the shot, a dull thump for the hit.
ClipRef Burst(const char* name, float seconds, float tone, float noiseShare, uint32_t seed) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  const int count = static_cast<int>(seconds * clip->sampleRate);
  WhiteNoise noise(seed);
  float phase = 0;
  for (int i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / count;
    const float env = std::min(1.0f, t * 200.0f) * std::pow(1.0f - t, 3.0f);
    const float n = noise.Next();
    phase += 6.2831853f * tone * (1.0f - 0.6f * t) / clip->sampleRate;
    clip->samples.push_back(env * (noiseShare * n + (1 - noiseShare) * std::sin(phase)) * 0.6f);
  }
  return clip;
}

// A sound for an effect made from a template: the template source's clip and volume,
// played by the effect when it plays.
void Sound(GameObject* o, const Ref<AudioSource>& from) {
  AudioSource* src = from.get();
  if (!src || !src->clip) return;
  auto* s = o->AddComponent<AudioSource>();
  s->clip = src->clip;
  s->volume = src->volume;
}

Prefab BulletTemplate(Ref<AudioSource> sound) {
  return [sound](Transform* parent) {
    GameObject* o = NewObject("Bullet", parent);
    o->layer = LayerMask::IgnoreRaycast;
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = Meshes().bullet;
    r->unlit = true;
    Sound(o, sound);
    // Shown (and heard) once it flies.
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->duration = 2;
    ps->loop = true;
    return o;
  };
}

Prefab ImpactTemplate(Ref<AudioSource> sound) {
  return [sound](Transform* parent) {
    GameObject* o = NewObject("BulletImpact", parent);
    o->layer = LayerMask::IgnoreRaycast;
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = Meshes().impact;
    r->unlit = true;
    r->tint = {1, 1, 1, 0.9f};
    o->transform.localScale = glm::vec3(0.5f);
    Sound(o, sound);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->duration = 0.3f;
    ps->fade = true;
    ps->flashGrow = 1.5f;
    ps->pieceMesh = Meshes().spark;
    ps->burstCount = 6;
    ps->pieceSpeed = 6;
    ps->pieceSize = 0.35f;
    ps->gravity = 12;
    ps->upward = 0.8f;
    return o;
  };
}

// A red cross with a white rim, drawn once into a picture.
void RegisterCrossSprite() {
  static bool done = false;
  if (done) return;
  constexpr int n = 96;
  std::vector<uint8_t> px(n * n * 4, 0);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = (x + 0.5f) / n * 2 - 1, v = (y + 0.5f) / n * 2 - 1;
      const float d = std::min(std::abs(u - v), std::abs(u + v)) / std::sqrt(2.0f);
      const float reach = std::max(std::abs(u), std::abs(v));
      auto cover = [](float dist, float edge) { return std::clamp((edge - dist) * 40.0f + 0.5f, 0.0f, 1.0f); };
      const float rim = std::min(cover(d, 0.25f), cover(reach, 0.95f));
      const float core = std::min(cover(d, 0.15f), cover(reach, 0.86f));
      uint8_t* p = &px[(y * n + x) * 4];
      const glm::vec3 red(0.9f, 0.16f, 0.14f);
      const glm::vec3 c = glm::mix(glm::vec3(1), red, core);
      p[0] = static_cast<uint8_t>(c.r * 255);
      p[1] = static_cast<uint8_t>(c.g * 255);
      p[2] = static_cast<uint8_t>(c.b * 255);
      p[3] = static_cast<uint8_t>(rim * 255);
    }
  done = ui::RegisterSprite(kCrossSprite, n, n, std::move(px));
}

GameObject* AddCross(GameObject* canvas) {
  if (!canvas) return nullptr;
  RegisterCrossSprite();
  ui::Image* img = UiImage("RefusalCross", &canvas->transform, {0, 0}, {0, 0}, {120, 120}, glm::vec4(1));
  img->sprite = Sprite{kCrossSprite};
  img->raycastTarget = false;  // a second try on the same spot must reach the field
  img->transform().localScale = glm::vec3(0);
  img->gameObject->SetActive(false);
  // Under the end screen's dimmer: a cross left from the last refused tap must not sit on the result.
  if (Transform* blur = canvas->transform.Find("Blur")) img->transform().SetSiblingIndex(blur->GetSiblingIndex());
  return img->gameObject;
}

GameObject* AddHeroHealthBar(Transform* parent, float height) {
  const HeroMeshes& m = Meshes();
  GameObject* bar = NewObject("HealthBar", parent);
  bar->layer = LayerMask::IgnoreRaycast;
  bar->transform.localPosition = {0, height, 0};
  bar->AddComponent<LookAtConstraint>();
  Part("Back", &bar->transform, m.barBack, glm::vec3(0), true);
  // Flattened to its own plane by the bar's z scale 0: in front of the back plate.
  Part("Health", &bar->transform, m.barFill, {-1.5f, 0, -0.1f}, true);
  return bar;
}

}  // namespace

void AddHero(BattleRefs& refs) {
  const HeroMeshes& m = Meshes();
  const auto& stats = HeroGuns();

  GameObject* hero = refs.scene ? refs.scene->CreateObject("Hero") : NewObject("Hero");
  hero->tag = "Player";
  hero->layer = LayerMask::IgnoreRaycast;            // taps go through him to the ground
  hero->SetActive(false);                            // the generator brings him in after the intro
  hero->transform.SetLocalEulerAngles({0, 180, 0});  // faces the camera when he arrives

  auto* animator = hero->AddComponent<Animator>();
  auto* agent = hero->AddComponent<NavMeshAgent>();
  agent->agentTypeID = kHeroAgentType;
  agent->SetSpeed(9);
  agent->SetAngularSpeed(720);
  agent->SetAcceleration(40);
  agent->SetRadius(0.8f);
  agent->SetHeight(2);
  agent->SetStoppingDistance(0.5f);
  agent->SetAvoidancePriority(40);

  // Model: legs swing from the hips, the shoulders hold the arms and the drawn gun.
  Part("Marker", &hero->transform, m.marker, {0, 0.06f, 0}, true)->GetComponent<MeshRenderer>()->tint = {1, 1, 1,
                                                                                                         0.55f};
  GameObject* model = Part("Model", &hero->transform, nullptr);
  model->transform.localScale = glm::vec3(kModelScale);
  Part("Body", &model->transform, m.body);
  GameObject* legL = Part("LegL", &model->transform, m.leg, {-0.26f, 1.4f, 0});
  GameObject* legR = Part("LegR", &model->transform, m.leg, {0.26f, 1.4f, 0});
  GameObject* aim = Part("Aim", &model->transform, m.arms, {0, kShoulderHeight, 0});
  GameObject* hand = Part("Hand", &aim->transform, nullptr, {0.05f, -0.12f, 0.85f});

  GameObject* weaponObj = NewObject("Weapon", &hero->transform);
  weaponObj->layer = LayerMask::IgnoreRaycast;  // its range must not catch the player's taps
  weaponObj->transform.localPosition = {0, 1.5f, 0};
  auto* range = weaponObj->AddComponent<SphereCollider>();
  range->isTrigger = true;
  range->SetContactTags({"Ground", "Air"});  // monsters' detection volumes
  auto* weapon = weaponObj->AddComponent<PlayerAttack>();

  auto* anim = hero->AddComponent<HeroAnimation>();
  anim->model = &model->transform;
  anim->legL = &legL->transform;
  anim->legR = &legR->transform;
  anim->aim = &aim->transform;
  anim->weapon = weapon;
  anim->aimYaw = weapon->extraRot;

  for (size_t i = 0; i < stats.size(); ++i) {
    GameObject* gun = Part("Gun" + std::to_string(i), &hand->transform, m.guns[i]);
    gun->tag = stats[i].hits;
    GameObject* flashObj = Part("MuzzleFlash", &gun->transform, m.flash, m.muzzles[i], true);
    auto* flash = flashObj->AddComponent<ParticleSystem>();
    flash->playOnAwake = false;
    flash->duration = 0.07f;
    flash->flashGrow = 0.6f;
    gun->SetActive(false);
    weapon->guns.push_back(gun);
    weapon->muzzleFlashes.push_back(flash);
    weapon->attackSpeeds.push_back(stats[i].attackSpeed);
    weapon->attackRanges.push_back(stats[i].attackRange);
    weapon->damagePerAttacks.push_back(stats[i].damage);
    anim->muzzleFlashes.push_back(flash);
    // Slung across the back, barrel up over the shoulder, while not drawn.
    GameObject* slung = Part("Slung" + std::to_string(i), &model->transform, m.guns[i], {0.1f, 2.05f, -0.78f});
    slung->transform.SetLocalEulerAngles({-65, 0, 35});
    slung->SetActive(false);
    anim->slung.push_back(slung);
  }

  // The effect templates' sources: the pause menu turns them with the effects volume.
  GameObject* shotObj = NewObject("BulletFireSound", &weaponObj->transform);
  auto* shot = shotObj->AddComponent<AudioSource>();
  shot->clip = Burst("GunShot", 0.09f, 900, 0.8f, 777);
  GameObject* impactObj = NewObject("ImpactSound", &weaponObj->transform);
  auto* impact = impactObj->AddComponent<AudioSource>();
  impact->clip = Burst("GunImpact", 0.14f, 140, 0.4f, 4242);
  weapon->bulletFireSource = shot;
  weapon->impactParticleSource = impact;
  weapon->bulletFire = BulletTemplate(shot);
  weapon->impactParticle = ImpactTemplate(impact);

  AddHeroHealthBar(&hero->transform, kModelScale * 3.6f + 0.9f);
  // Behind the tower (or a tree) the player still sees where the hero stands.
  for (MeshRenderer* r : model->GetComponentsInChildren<MeshRenderer>(true)) r->showThrough = Hex(0x7FD4FF, 0.7f);

  auto* controller = hero->AddComponent<PlayerController>();
  controller->agent = agent;
  controller->animator = animator;
  controller->hitPoints = 250;
  controller->CROSS = AddCross(refs.canvas);

  for (const GunStats& g : stats) weapon->gunNames.push_back(g.name);
  // Under the coin count, fading in and out with it.
  if (Transform* coins = refs.canvas ? refs.canvas->transform.Find("Coins") : nullptr) {
    GameObject* slot = UiRect("GunSlot", coins, {0.5f, 0}, {0, -34}, {320, 56});
    UiImage("Back", &slot->transform, {0.5f, 0.5f}, {0, 0}, {320, 56}, Hex(0x16222E, 0.7f), 28)->raycastTarget =
        false;
    weapon->gunSlot = UiLabel("Text", &slot->transform, {0.5f, 0.5f}, {0, 0}, {300, 52}, "", 32, Hex(0xD8E0E8));
  }

  refs.player = hero;
  if (refs.gameManager) refs.gameManager->playerAttack = weapon;
}

}  // namespace gh::content
