/*
 * Turns a BodyLook into a monster's mesh, its prefab and its picture. Shared builds a mesh on
 * first request and caches it, so the monsters in the world and the picture registered for the
 * same look draw the same model. MonsterBody only captures its arguments; the objects are made
 * each time the returned prefab is called. The root's scale carries the size, so heights meant in
 * world units are divided by that scale before they go on a child.
 */
#include "content/MonsterBodies.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/ui/icons.h"

#include <map>
#include <string>

#include "content/Hex.h"
#include "content/MonsterAnimation.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/look_at.h"
#include "platform/mesh.h"

namespace gh::content {
namespace {
// Multiplies BodyLook::size for the world body and for the picture, so a look of size 1 has a root
// scale of 1.7 in both.
constexpr float kBodyScale = 1.7f;

// One mesh per shape and colour pair, shared by every monster of the kind.
MeshRef BuildModel(const BodyLook& look) {
  glm::vec4 c = Hex(look.color), a = Hex(look.accent);
  glm::vec4 eye(1, 0.95f, 0.6f, 1);
  mesh::Builder b;
  // Shapes are modelled before the root's scale, with the face toward +z and the lowest parts near
  // y = 0. The flyer is centred on the origin instead, because MonsterBody lifts its model by the
  // hover height.
  switch (look.shape) {
    case BodyShape::Blob:
      b.Add(mesh::Sphere(1.0f, 5, 8, c), {0, 1.0f, 0}, 0, {1, 0.8f, 1});
      b.Add(mesh::Sphere(0.18f, 2, 4, eye), {0.35f, 1.3f, 0.8f});
      b.Add(mesh::Sphere(0.18f, 2, 4, eye), {-0.35f, 1.3f, 0.8f});
      break;
    case BodyShape::Beetle:
      b.Add(mesh::Sphere(1.0f, 4, 8, c), {0, 0.8f, 0}, 0, {1.1f, 0.6f, 1.4f});
      b.Add(mesh::Box({1.2f, 0.5f, 0.6f}, a), {0, 0.8f, 1.3f});
      // Each bar passes right through the body and makes a pair of legs: it is 2.6 wide against
      // the body's 2.2, so 0.2 shows on either side.
      for (int i = -1; i <= 1; ++i) {
        b.Add(mesh::Box({2.6f, 0.15f, 0.15f}, a), {0, 0.35f, i * 0.6f});
      }
      b.Add(mesh::Cone(0.15f, 0.7f, 4, a), {0.3f, 1.0f, 1.5f}, 0, {1, 1, 1});
      break;
    case BodyShape::Beast:
      b.Add(mesh::Box({1.0f, 0.9f, 2.0f}, c), {0, 1.2f, 0});
      b.Add(mesh::Box({0.8f, 0.8f, 0.8f}, c), {0, 1.6f, 1.3f});
      b.Add(mesh::Box({0.5f, 0.35f, 0.5f}, a), {0, 1.4f, 1.8f});
      for (float x : {-0.35f, 0.35f})
        for (float z : {-0.7f, 0.7f}) b.Add(mesh::Box({0.25f, 0.9f, 0.25f}, a), {x, 0.45f, z});
      b.Add(mesh::Cone(0.15f, 0.5f, 4, a), {0.25f, 2.0f, 1.3f});
      b.Add(mesh::Cone(0.15f, 0.5f, 4, a), {-0.25f, 2.0f, 1.3f});
      break;
    case BodyShape::Flyer:
      b.Add(mesh::Sphere(0.7f, 4, 8, c), {0, 0, 0}, 0, {1, 0.8f, 1.3f});
      b.Add(mesh::Box({3.2f, 0.08f, 0.9f}, a), {0, 0.1f, -0.1f});
      b.Add(mesh::Cone(0.3f, 0.8f, 4, a), {0, 0, -0.9f}, 180);
      b.Add(mesh::Sphere(0.14f, 2, 4, eye), {0.25f, 0.2f, 0.8f});
      b.Add(mesh::Sphere(0.14f, 2, 4, eye), {-0.25f, 0.2f, 0.8f});
      break;
    case BodyShape::Brute:
      b.Add(mesh::Box({1.6f, 1.8f, 1.1f}, c), {0, 2.0f, 0});
      b.Add(mesh::Sphere(0.55f, 3, 6, c), {0, 3.3f, 0.1f});
      b.Add(mesh::Box({0.5f, 1.6f, 0.5f}, a), {1.1f, 1.7f, 0.1f});
      b.Add(mesh::Box({0.5f, 1.6f, 0.5f}, a), {-1.1f, 1.7f, 0.1f});
      b.Add(mesh::Box({0.55f, 1.1f, 0.55f}, a), {0.45f, 0.55f, 0});
      b.Add(mesh::Box({0.55f, 1.1f, 0.55f}, a), {-0.45f, 0.55f, 0});
      break;
    case BodyShape::Serpent:
      // Five balls from head to tail: the radius falls from 0.55 to 0.31 and z runs from 1.0 back
      // to -1.8, while side and colour alternate to give the winding look.
      for (int i = 0; i < 5; ++i)
        b.Add(mesh::Sphere(0.55f - i * 0.06f, 3, 6, i % 2 ? a : c), {(i % 2 ? 0.25f : -0.25f), 0.55f, 1.0f - i * 0.7f});
      b.Add(mesh::Cone(0.3f, 0.6f, 4, a), {0, 1.0f, 1.0f});
      break;
    case BodyShape::Golem:
      b.Add(mesh::Box({1.8f, 1.6f, 1.4f}, c), {0, 2.2f, 0}, 10);
      b.Add(mesh::Box({1.0f, 0.9f, 0.9f}, a), {0, 3.5f, 0.1f}, -8);
      b.Add(mesh::Box({0.7f, 1.9f, 0.7f}, c), {1.4f, 1.9f, 0}, 5);
      b.Add(mesh::Box({0.7f, 1.9f, 0.7f}, c), {-1.4f, 1.9f, 0}, -5);
      b.Add(mesh::Box({0.7f, 1.4f, 0.7f}, a), {0.5f, 0.7f, 0});
      b.Add(mesh::Box({0.7f, 1.4f, 0.7f}, a), {-0.5f, 0.7f, 0});
      b.Add(mesh::Box({0.3f, 0.2f, 0.1f}, eye), {0.25f, 3.6f, 0.57f});
      b.Add(mesh::Box({0.3f, 0.2f, 0.1f}, eye), {-0.25f, 3.6f, 0.57f});
      break;
  }
  return b.Build();
}

// The four values of the look form the key, so looks that differ in one of them get entries of
// their own. Entries stay for the life of the process.
MeshRef Shared(const BodyLook& look) {
  static std::map<std::tuple<int, float, unsigned, unsigned>, MeshRef> cache;
  auto key = std::make_tuple(static_cast<int>(look.shape), look.size, look.color, look.accent);
  // Indexing inserts an empty MeshRef on a miss, so a null here means first use. It must stay a
  // reference, or the built mesh would not reach the cache.
  auto& m = cache[key];
  if (!m) m = BuildModel(look);
  return m;
}

}  // namespace

namespace {
// Leaves a rim round the 3.0 by 0.38 fill: 0.1 at each end, 0.085 above and below.
MeshRef BarBack() {
  static const MeshRef m = mesh::Box({3.2f, 0.55f, 0.05f}, {0.08f, 0.08f, 0.1f, 1});
  return m;
}

// The box is centred, so shifting it by half its width puts its left edge on the origin.
// AddHealthBar then sets it at x = -1.5: full, it spans -1.5 to 1.5; at an x scale of 0.5, -1.5 to
// 0.
MeshRef BarFill() {
  // Left edge at x = 0, so scaling x shrinks it toward the left.
  static const MeshRef m =
      mesh::Builder().Add(mesh::Box({3.0f, 0.38f, 0.06f}, {0.85f, 0.15f, 0.12f, 1}), {1.5f, 0, -0.01f}).Build();
  return m;
}

// The piece is scaled first, then rolled about z, then moved. The roll therefore turns it about
// its own centre, and the scale follows its own axes.
glm::mat4 Placed(glm::vec3 at, float rollDegrees, glm::vec3 scale = glm::vec3(1)) {
  glm::mat4 m = glm::translate(glm::mat4(1), at);
  m = glm::rotate(m, glm::radians(rollDegrees), glm::vec3(0, 0, 1));
  return glm::scale(m, scale);
}

// The three status pictures, told apart by shape; the effect's tint colours them.
// They face the camera with the bar; -z is toward the viewer.
MeshRef PoisonDrop() {
  static const MeshRef m = [] {
    const glm::vec4 white(1), dark(0.1f, 0.1f, 0.12f, 1);
    mesh::Builder b;
    // The drop is pressed to 0.3 of its depth, so the ball reaches z = -0.09. The bubble is
    // centred at -0.1 and so stays visible on the viewer's side.
    b.Add(mesh::Sphere(0.3f, 4, 10, white), Placed({0, -0.12f, 0}, 0, {1, 1, 0.3f}));
    b.Add(mesh::Cone(0.285f, 0.5f, 10, white), Placed({0, -0.04f, 0}, 0, {1, 1, 0.3f}));
    b.Add(mesh::Sphere(0.07f, 2, 6, dark), Placed({-0.1f, -0.12f, -0.1f}, 0));  // a bubble
    return b.Build();
  }();
  return m;
}

MeshRef Snowflake() {
  static const MeshRef m = [] {
    const glm::vec4 white(1);
    mesh::Builder b;
    // Three full-length bars 60 degrees apart give six arms.
    for (float roll : {0.0f, 60.0f, 120.0f}) {
      b.Add(mesh::Box({0.8f, 0.09f, 0.05f}, white), Placed({0, 0, 0}, roll));
      // A small fork near each tip.
      for (float side : {-1.0f, 1.0f}) {
        const float r = glm::radians(roll);
        // The point 0.27 along the arm, whose half length is 0.4; side -1 gives the matching point
        // on the opposite arm.
        const glm::vec3 tip = glm::vec3(std::cos(r), std::sin(r), 0) * (0.27f * side);
        b.Add(mesh::Box({0.2f, 0.07f, 0.05f}, white), Placed(tip, roll + 50));
        b.Add(mesh::Box({0.2f, 0.07f, 0.05f}, white), Placed(tip, roll - 50));
      }
    }
    return b.Build();
  }();
  return m;
}

MeshRef DeathSkull() {
  static const MeshRef m = [] {
    const glm::vec4 bone(0.94f, 0.9f, 0.82f, 1), dark(0.1f, 0.1f, 0.12f, 1);
    mesh::Builder b;
    b.Add(mesh::Sphere(0.32f, 4, 10, bone), Placed({0, 0.07f, 0}, 0, {1, 1, 0.3f}));
    b.Add(mesh::Box({0.36f, 0.2f, 0.1f}, bone), Placed({0, -0.24f, 0}, 0));
    // Dark pieces must reach further toward -z than the bone or they would be buried: the sockets
    // end near -0.12, the skull at -0.096.
    for (float x : {-0.12f, 0.12f})
      b.Add(mesh::Sphere(0.085f, 2, 6, dark), Placed({x, 0.06f, -0.08f}, 0, {1, 1, 0.5f}));
    for (float x : {-0.08f, 0.0f, 0.08f})
      b.Add(mesh::Box({0.025f, 0.12f, 0.02f}, dark), Placed({x, -0.26f, -0.06f}, 0));
    return b.Build();
  }();
  return m;
}
}  // namespace

// A floating bar that faces the camera: "HealthBar" with "Health" and "Status Effect".
GameObject* AddHealthBar(Transform* parent, float height) {
  GameObject* bar = NewObject("HealthBar", parent);
  // In the parent's local units, so a caller with a scaled parent divides its world height first,
  // as MonsterBody does.
  bar->transform.localPosition = {0, height, 0};
  bar->AddComponent<LookAtConstraint>();
  GameObject* back = NewObject("Back", &bar->transform);
  auto* br = back->AddComponent<MeshRenderer>();
  br->mesh = BarBack();
  br->unlit = true;
  GameObject* fill = NewObject("Health", &bar->transform);
  // The fill is flattened to its own plane (z scale 0): that plane must lie in
  // front of the back plate, on the camera's side.
  fill->transform.localPosition = {-1.5f, 0, -0.1f};
  auto* fr = fill->AddComponent<MeshRenderer>();
  fr->mesh = BarFill();
  fr->unlit = true;
  // The status slot: one picture per effect, named after the icon it stands for;
  // the monster shows the one whose name its effect's icon carries.
  GameObject* status = NewObject("Status Effect", &bar->transform);
  status->transform.localPosition = {0, 1.3f, -0.1f};
  status->transform.localScale = glm::vec3(2.2f);
  auto* sr = status->AddComponent<MeshRenderer>();
  // The slot's own renderer is hidden and gets no mesh here; the pictures are separate children,
  // each inactive until its effect is shown.
  sr->visible = false;
  const std::pair<const char*, MeshRef> pictures[] = {
      {"PoisonIcon", PoisonDrop()}, {"FreezeIcon", Snowflake()}, {"DeathIcon", DeathSkull()}};
  for (const auto& [name, shape] : pictures) {
    GameObject* p = NewObject(name, &status->transform);
    auto* r = p->AddComponent<MeshRenderer>();
    r->mesh = shape;
    r->unlit = true;
    p->SetActive(false);
  }
  return bar;
}

Prefab MonsterBody(const char* name, const BodyLook& look, bool flying) {
  // Copied into a string because the prefab may be called long after the caller's pointer has
  // gone.
  std::string n = name;
  return [n, look, flying](Transform* parent) {
    // Size lives on the root, so the agent, the detection capsule and the bar
    // compensation of the monster's set-up all see how big the body is.
    const float scale = look.size * kBodyScale;
    const float hover = flying ? 4.0f : 0.0f;  // world units above the road
    GameObject* root = NewObject(n, parent);
    root->layer = 2;
    root->transform.localScale = glm::vec3(scale);
    GameObject* model = NewObject("Model", &root->transform);
    // The root's scale multiplies this again: a flyer of size 1 gets 4 / 1.7 = 2.35 here and
    // hovers at 4.
    model->transform.localPosition = {0, hover / scale, 0};
    model->AddComponent<MeshRenderer>()->mesh = Shared(look);
    root->AddComponent<Animator>();
    auto* anim = root->AddComponent<MonsterAnimation>();
    anim->flying = flying;
    // The same local height as the model was given, not the 4 world units.
    anim->baseHeight = hover / scale;
    // In world units above the hover height: size 1 gives 1.7 * 2.6 + 0.8 = 5.22, or 7.94 for a
    // golem. The division by scale below turns the sum into root units.
    float top = look.size * kBodyScale * (look.shape == BodyShape::Golem ? 4.2f : 2.6f) + 0.8f;
    AddHealthBar(&root->transform, (hover + top) / scale);
    return root;
  };
}

void RegisterMonsterPicture(const char* spriteName, const BodyLook& look) {
  ui::IconSource source;
  const float scale = look.size * kBodyScale;
  // Scaled like the world body but without the hover, so a flyer is drawn around the origin.
  source.parts.push_back({Shared(look), glm::scale(glm::mat4(1), glm::vec3(scale)), glm::vec4(1)});
  source.view.width = source.view.height = 384;
  source.view.yawDegrees = 30;
  source.view.pitchDegrees = 18;
  ui::RegisterIconSprite(spriteName, std::move(source));
}

}  // namespace gh::content
