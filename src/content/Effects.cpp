/*
 * Builds three monster effects as prefabs, functions that make the object under a given parent
 * when called. Each mesh is built on first use, kept in a static and shared by later effects.
 * Poison and freeze get a Swirl, which moves them each frame, while death relies on a single scale
 * tween.
 */
#include "content/Effects.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/mesh.h"
#include "platform/time.h"
#include "platform/tween.h"

namespace gh::content {
namespace {

// Turns its object slowly and bobs it, so a static mesh reads as an effect.
class Swirl : public Behaviour {
 public:
  float spin = 90, bob = 0.4f, rate = 3;
  void Update() override {
    t_ += Time::deltaTime;
    glm::vec3 e = transform().localEulerAngles();
    transform().SetLocalEulerAngles({e.x, e.y + spin * Time::deltaTime, e.z});
    transform().localPosition.y = base_ + std::sin(t_ * rate) * bob;
  }
  // The resting height is read once, and Update sets y from it each frame, so a later change to
  // the object's y does not last.
  void Start() override { base_ = transform().localPosition.y; }

 private:
  float t_ = 0, base_ = 0;
};

MeshRef Bubbles() {
  static const MeshRef m = [] {
    mesh::Builder b;
    glm::vec4 green(0.3f, 0.95f, 0.3f, 1);
    for (int i = 0; i < 6; ++i) {
      float a = i * 1.047f;
      b.Add(mesh::Sphere(0.35f + 0.1f * (i % 2), 2, 5, green),
            {std::sin(a) * 1.6f, 1.0f + (i % 3) * 0.9f, std::cos(a) * 1.6f});
    }
    return b.Build();
  }();
  return m;
}

MeshRef IceRing() {
  static const MeshRef m = [] {
    mesh::Builder b;
    glm::vec4 ice(0.6f, 0.92f, 1.0f, 1);
    for (int i = 0; i < 8; ++i) {
      float a = i * 0.785f;
      b.Add(mesh::Cone(0.35f, 1.1f, 4, ice), {std::sin(a) * 1.8f, 0, std::cos(a) * 1.8f}, i * 20.0f);
    }
    return b.Build();
  }();
  return m;
}

// Each box runs through the centre, so six at 30 degree steps give twelve points.
MeshRef Burst() {
  static const MeshRef m = [] {
    mesh::Builder b;
    glm::vec4 white(1, 1, 1, 1);
    for (int i = 0; i < 6; ++i) b.Add(mesh::Box({0.3f, 0.3f, 2.4f}, white), {0, 1.5f, 0}, i * 30.0f);
    return b.Build();
  }();
  return m;
}

GameObject* Effect(const char* name, Transform* parent, const MeshRef& mesh) {
  GameObject* o = NewObject(name, parent);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = mesh;
  r->unlit = true;
  return o;
}
}  // namespace

Prefab PoisonEffect() {
  return [](Transform* parent) {
    GameObject* o = Effect("Poison Effect", parent, Bubbles());
    o->AddComponent<Swirl>();
    return o;
  };
}

Prefab FreezeEffect() {
  return [](Transform* parent) {
    GameObject* o = Effect("Freeze Effect", parent, IceRing());
    auto* s = o->AddComponent<Swirl>();
    s->bob = 0;
    s->spin = 30;
    return o;
  };
}

Prefab DeathEffect() {
  return [](Transform* parent) {
    GameObject* o = Effect("Death Effect", parent, Burst());
    // The burst pops from 0.2 to 1.6 in 0.6 seconds; OutBack overshoots the end size before it
    // settles.
    o->transform.localScale = glm::vec3(0.2f);
    Engine::Get().tweens().Scale(o, glm::vec3(1.6f), 0.6f).setEase(Ease::OutBack);
    return o;
  };
}

}  // namespace gh::content
