// The turret kinds' bodies, built from code. In order: the table of kinds
// (names, colours, layout, hit bursts, sounds); body meshes and parts;
// synthesised sounds; shots and hits; menu and ring icons; the prefabs;
// the turret animation.
#include "content/TurretBodies.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "content/Hex.h"
#include "content/Noise.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/mesh.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/time.h"
#include "platform/ui/icons.h"
#include "platform/ui/sprites.h"

namespace gh::content {
namespace {

// Main colour, accent, the colour of its fire.
struct Look {
  // As 0xRRGGBB, the form that Canvas::Set unpacks as well.
  unsigned main, accent, fire;
  float height;  // top of the body, for the marker and the tap volume
};

// Where the head sits on the base and the barrel on the head.
struct Layout {
  // The head is placed in the root's space and the barrel in the head's, both before the root's
  // scale of 1.3. TurretBody and RegisterTurretIcon chain them in the same way.
  glm::vec3 head, barrel;
  // May be empty: TurretBody adds one muzzle per entry for the kinds that recoil, and handles
  // kinds 4 and 5 on its own.
  std::vector<glm::vec3> muzzles;  // in the barrel's space
  // How far the barrel is pushed at full kick, in the head's space. Barrels point toward +z, so a
  // negative z is backward.
  glm::vec3 recoil{0, 0, -0.5f};
};

// The hit's flash and flying pieces.
struct Burst3 {
  unsigned flashColor, pieceColor;
  float flashRadius, grow, duration;
  int pieces;
  float speed, size, gravity, upward;
};

// A synthesised sound: see Burst.
struct ClipSpec {
  const char* name;
  // freq is in Hz. drop is the share of the pitch lost by the end, and a negative one makes it
  // rise. noise is the mix from pure tone (0) to pure noise (1), and brightness is the filter's
  // step, where a small value sounds duller.
  float seconds, freq, drop, noise, brightness, gain;
};

// Everything that sets a kind apart but its meshes' shapes: one row per kind.
struct Kind {
  const char* name;  // of the body's root object
  Look look;
  Layout layout;
  Burst3 impact;
  ClipSpec shot, hit;
};

// The row number is the kind. The switches in BuildMeshes and ShotMesh and the tests for 4 and 5
// in TurretBody rely on this order, so a row can't be moved without them.
const std::array<Kind, kTurretKinds>& Kinds() {
  static const std::array<Kind, kTurretKinds> rows = {{
      {"Mortar",  // iron and bronze
       {0x4a4f57, 0xc08a3a, 0xffb040, 3.9f},
       {{0, 0.75f, 0}, {0, 1.05f, 0.1f}, {{0, 1.72f, 1.45f}}, {0, -0.35f, -0.42f}},
       {0xffa030, 0x3a3632, 1.3f, 1.2f, 0.55f, 14, 9, 0.45f, 14, 0.9f},
       {"mortar_shot", 0.35f, 90, 0.5f, 0.5f, 0.15f, 0.7f},
       {"mortar_impact", 0.6f, 60, 0.4f, 0.8f, 0.12f, 0.8f}},
      {"Repeater",  // teal and brass
       {0x2f6f5a, 0xe6c84a, 0xfff07a, 4.4f},
       {{0, 2.6f, 0}, {0, 0.6f, 1.1f}, {{-0.45f, 0, 2.7f}, {0.45f, 0, 2.7f}}, {0, 0, -0.6f}},
       {0xfff07a, 0xffd040, 0.45f, 0.8f, 0.25f, 6, 7, 0.2f, 10, 0.6f},
       {"repeater_shot", 0.09f, 520, 0.3f, 0.6f, 0.6f, 0.35f},
       {"repeater_impact", 0.08f, 900, 0.2f, 0.7f, 0.7f, 0.25f}},
      {"Skypiercer",  // white and blue
       {0xdfe7ef, 0x3a78c8, 0x9fd8ff, 6.6f},
       {{0, 3.8f, 0}, {0, 0.5f, 0}, {{0, 1.45f, 0.55f}}, {0, -0.2f, -0.35f}},
       {0xbfe6ff, 0x6aa8ff, 1.0f, 1.0f, 0.45f, 10, 9, 0.3f, 6, 0.7f},
       {"skypiercer_shot", 0.4f, 300, -0.8f, 0.7f, 0.35f, 0.4f},
       {"skypiercer_impact", 0.35f, 180, 0.5f, 0.75f, 0.3f, 0.6f}},
      {"Warden",  // red and gold
       {0xa5382f, 0xe8b73a, 0xffa040, 4.4f},
       {{0, 0.75f, 0}, {0, 1.45f, 0.9f}, {{0, 0, 2.75f}}, {0, 0, -0.5f}},
       {0xffa040, 0xe8b73a, 0.8f, 1.0f, 0.35f, 8, 8, 0.3f, 12, 0.7f},
       {"warden_shot", 0.18f, 220, 0.4f, 0.55f, 0.4f, 0.5f},
       {"warden_impact", 0.25f, 150, 0.5f, 0.7f, 0.3f, 0.5f}},
      {"Obelisk",  // stone and violet; no muzzle, no recoil
       {0x6d6a78, 0xb46cff, 0xd7a8ff, 7.6f},
       {{0, 0.75f, 0}, {0, 6.6f, 0}, {}, {0, 0, 0}},
       {0xd7a8ff, 0xb46cff, 0.9f, 0.6f, 0.45f, 10, 6, 0.25f, 2, 0.8f},
       {"obelisk_hum", 0.25f, 660, -0.3f, 0.2f, 0.5f, 0.35f},
       {"obelisk_zap", 0.3f, 1200, 0.7f, 0.6f, 0.8f, 0.4f}},
      {"Catapult",  // wood; it throws from the arm, no muzzle
       {0x8a5a2e, 0x4a3520, 0xc8b08a, 5.4f},
       {{0, 0.6f, 0}, {0.5f, 2.9f, 0}, {}, {0, 0, 0}},
       {0xc8b08a, 0x7a6a58, 1.4f, 0.9f, 0.6f, 14, 8, 0.5f, 16, 0.8f},
       {"catapult_throw", 0.3f, 140, 0.6f, 0.8f, 0.1f, 0.5f},
       {"catapult_impact", 0.5f, 70, 0.3f, 0.85f, 0.08f, 0.8f}},
  }};
  return rows;
}
// Does no range check: kind must be from 0 to kTurretKinds - 1. The public functions that take a
// kind clamp or reject it before they get here.
const Look& LookOf(int kind) { return Kinds()[kind].look; }
constexpr unsigned kStone = 0x7b7f86;

glm::mat4 At(glm::vec3 p) { return glm::translate(glm::mat4(1), p); }
// A positive angle tips +y toward +z, so 90 lays an upright cylinder along the barrel's forward
// axis.
glm::mat4 TiltX(float degrees) { return glm::rotate(glm::mat4(1), glm::radians(degrees), glm::vec3(1, 0, 0)); }
// A positive angle tips +y toward -x; a negative one lowers whatever lies along +x.
glm::mat4 TiltZ(float degrees) { return glm::rotate(glm::mat4(1), glm::radians(degrees), glm::vec3(0, 0, 1)); }

// A small cube in one colour, shared by every burst that uses the colour.
const MeshRef& PieceMesh(unsigned color) {
  static std::map<unsigned, MeshRef> cache;
  // References into a std::map stay valid as more colours are added, so the returned one can be
  // kept.
  MeshRef& m = cache[color];
  if (!m) m = mesh::Box({1, 1, 1}, Hex(color));
  return m;
}

// ---- Bodies -------------------------------------------------------------

struct BodyMeshes {
  MeshRef base, head, barrel, flash, marker;
};

// The top is at 0.6 + 0.15 = 0.75, the height at which the Mortar, Warden and Obelisk rows place
// their heads. A change here would leave those heads floating or sunk.
MeshRef Plinth(unsigned accent) {
  return mesh::Builder()
      .Add(mesh::Cylinder(2.2f, 0.6f, 16, Hex(kStone)), glm::vec3(0))
      .Add(mesh::Cylinder(1.95f, 0.15f, 16, Hex(accent)), {0, 0.6f, 0})
      .Build();
}

MeshRef FlashMesh(unsigned color) {
  const glm::vec4 c = Hex(color), core(1, 1, 0.92f, 1);
  return mesh::Builder()
      .Add(mesh::Sphere(0.35f, 2, 6, core), glm::vec3(0))
      .Add(mesh::Box({1.1f, 0.18f, 0.18f}, c), glm::vec3(0), 45)
      .Add(mesh::Box({1.1f, 0.18f, 0.18f}, c), glm::vec3(0), -45)
      .Add(mesh::Box({0.18f, 1.1f, 0.18f}, c), glm::vec3(0))
      .Add(mesh::Box({0.18f, 0.18f, 1.3f}, c), {0, 0, 0.3f})
      .Build();
}

MeshRef MarkerMesh() {
  const glm::vec4 g(0.35f, 1.0f, 0.4f, 1);
  return mesh::Builder()
      .Add(mesh::Box({0.4f, 0.7f, 0.4f}, g), {0, 0.35f, 0})
      .Add(mesh::Cone(0.7f, 0.8f, 4, g), {0, 0.7f, 0}, 45)
      .Build();
}

// Head and barrel are each modelled about their own origin, because they become separate objects
// and the animation moves the barrel about that point. Shifting a shape here moves it against its
// pivot and against the muzzles in the table.
BodyMeshes BuildMeshes(int kind) {
  const Look& k = LookOf(kind);
  const glm::vec4 main = Hex(k.main), accent = Hex(k.accent), dark = Hex(0x2a2d33);
  BodyMeshes m;
  m.base = Plinth(k.accent);
  m.flash = FlashMesh(k.fire);
  m.marker = MarkerMesh();
  mesh::Builder head, barrel;
  switch (kind) {
    case 0:  // Mortar: a squat drum with a fat barrel raised high.
      head.Add(mesh::Cylinder(1.45f, 1.1f, 12, main), glm::vec3(0))
          .Add(mesh::Cylinder(1.52f, 0.25f, 12, accent), {0, 0.45f, 0})
          .Add(mesh::Box({0.5f, 0.9f, 1.2f}, dark), {1.25f, 1.05f, 0})
          .Add(mesh::Box({0.5f, 0.9f, 1.2f}, dark), {-1.25f, 1.05f, 0});
      // In TiltX(40) * At(...) the right-hand move happens first, so the rings slide along the
      // upright barrel and are then tilted with it. The table's muzzle (0, 1.72, 1.45) is the
      // point 2.25 along this tilted axis, just beyond the mouth.
      barrel.Add(mesh::Cylinder(0.62f, 2.0f, 10, main), TiltX(40))
          .Add(mesh::Cylinder(0.75f, 0.35f, 10, accent), TiltX(40) * At({0, 1.75f, 0}))
          .Add(mesh::Cylinder(0.45f, 0.05f, 10, Hex(0x15171a)), TiltX(40) * At({0, 2.1f, 0}));
      break;
    case 1:  // Repeater: a boxy head on a tall neck, two long barrels.
      // The neck hangs 2.0 below the head's origin, which the table puts at 2.6, so it ends at
      // 0.6, on the stone of the plinth. The Skypiercer's mast does the same with 3.2 and 3.8.
      head.Add(mesh::Cylinder(0.55f, 2.0f, 10, dark), {0, -2.0f, 0})
          .Add(mesh::Box({2.0f, 1.3f, 2.2f}, main), {0, 0.65f, 0})
          .Add(mesh::Box({2.06f, 0.28f, 1.5f}, accent), {0, 1.0f, -0.15f})
          .Add(mesh::Cylinder(0.5f, 0.6f, 10, accent), TiltZ(90) * At({0.2f, 1.05f, -0.4f}))
          .Add(mesh::Box({1.2f, 0.5f, 0.8f}, dark), {0, 1.5f, -0.5f});
      // These x values match the two muzzles in the table. The muzzles sit at z = 2.7, a little
      // past the front rings, which end at 2.475.
      for (float x : {-0.45f, 0.45f})
        barrel.Add(mesh::Box({0.32f, 0.32f, 2.4f}, dark), {x, 0, 1.2f})
            .Add(mesh::Box({0.46f, 0.46f, 0.35f}, accent), {x, 0, 2.3f});
      break;
    case 2:  // Skypiercer: a tall white mast with a rack of launch tubes.
      head.Add(mesh::Cylinder(0.6f, 3.2f, 12, main), {0, -3.2f, 0})
          .Add(mesh::Cylinder(0.85f, 0.3f, 12, accent), {0, -1.4f, 0})
          .Add(mesh::Box({1.5f, 1.0f, 1.5f}, main), {0, 0.5f, 0})
          .Add(mesh::Cone(0.5f, 0.9f, 4, accent), {0, 1.0f, -0.2f}, 45);
      // Each tube is tilted about its own foot and moved afterwards, which keeps the three feet in
      // a row. The cone goes 2.4 up the tube, right at its end.
      for (float x : {-0.55f, 0.0f, 0.55f}) {
        barrel.Add(mesh::Cylinder(0.26f, 2.4f, 8, Hex(0xb8c4d0)), At({x, 0, -0.6f}) * TiltX(65))
            .Add(mesh::Cone(0.22f, 0.5f, 6, accent), At({x, 0, -0.6f}) * TiltX(65) * At({0, 2.4f, 0}));
      }
      break;
    case 3:  // Warden: a round armoured body with side shields and one barrel.
      head.Add(mesh::Sphere(1.5f, 5, 10, main), {0, 1.3f, 0}, 0, {1, 0.85f, 1})
          .Add(mesh::Cylinder(1.56f, 0.3f, 14, accent), {0, 1.1f, 0})
          .Add(mesh::Box({0.25f, 1.7f, 1.9f}, accent), {1.6f, 1.3f, 0})
          .Add(mesh::Box({0.25f, 1.7f, 1.9f}, accent), {-1.6f, 1.3f, 0})
          .Add(mesh::Cylinder(0.08f, 0.9f, 4, dark), {0.5f, 2.4f, -0.4f})
          .Add(mesh::Cone(0.5f, 0.35f, 8, Hex(0xd0d4da)), {0.5f, 3.3f, -0.4f});
      // Laid along +z, the barrel with its ring ends at 2.6, and the table's muzzle follows at
      // 2.75.
      barrel.Add(mesh::Cylinder(0.42f, 2.5f, 10, dark), TiltX(90))
          .Add(mesh::Cylinder(0.55f, 0.4f, 10, accent), TiltX(90) * At({0, 2.2f, 0}));
      break;
    case 4:  // Obelisk: a stone spire with glowing runes; the crystal floats above.
      head.Add(mesh::Box({1.4f, 4.2f, 1.4f}, main), {0, 2.1f, 0})
          .Add(mesh::Cone(1.0f, 1.0f, 4, main), {0, 4.2f, 0}, 45)
          .Add(mesh::Box({1.8f, 0.35f, 1.8f}, Hex(0x55525e)), {0, 0.2f, 0});
      // Three runes on each of the four faces, at heights 1.2, 2.1 and 3.0. The spire's face is at
      // 0.7 and a rune spans 0.68 to 0.74, so it stands out by 0.04.
      for (int side = 0; side < 4; ++side)
        for (int r = 0; r < 3; ++r)
          head.Add(mesh::Box({0.5f, 0.18f, 0.06f}, accent),
                   glm::rotate(glm::mat4(1), glm::radians(90.0f * side), glm::vec3(0, 1, 0)) *
                       At({0, 1.2f + r * 0.9f, 0.71f}));
      barrel.Add(mesh::Sphere(0.8f, 2, 4, accent), glm::vec3(0), 0, {1, 1.5f, 1})
          .Add(mesh::Sphere(0.45f, 2, 4, Hex(0xf2e0ff)), glm::vec3(0), 45, {1, 1.5f, 1});
      break;
    // Kind 5 arrives here by default, so a further kind needs a case of its own or it would look
    // like a catapult.
    default:  // Catapult: a wooden cart with an arm that throws toward its left.
      head.Add(mesh::Box({3.4f, 0.45f, 2.6f}, main), {0, 0.25f, 0});
      for (float z : {-1.0f, 1.0f}) {
        head.Add(mesh::Box({0.35f, 2.7f, 0.35f}, main), {0.5f, 1.6f, z}, 0)
            .Add(mesh::Box({0.3f, 2.9f, 0.3f}, accent), TiltZ(-28) * At({-0.2f, 1.5f, z}))
            .Add(mesh::Cylinder(0.55f, 0.25f, 10, Hex(0x3a2a18)), At({1.2f, 0.3f, z * 1.35f}) * TiltX(90))
            .Add(mesh::Cylinder(0.55f, 0.25f, 10, Hex(0x3a2a18)), At({-1.2f, 0.3f, z * 1.35f}) * TiltX(90));
      }
      head.Add(mesh::Box({0.3f, 0.3f, 2.4f}, Hex(0x3a2a18)), {0.5f, 2.9f, 0});
      // The arm at rest: cocked back and down toward +x, the bucket at its end.
      barrel.Add(mesh::Box({3.4f, 0.3f, 0.3f}, Hex(0xa87a48)), TiltZ(-25) * At({1.3f, 0, 0}))
          .Add(mesh::Cylinder(0.5f, 0.45f, 8, Hex(0x3a2a18)), TiltZ(-25) * At({2.9f, 0.1f, 0}))
          .Add(mesh::Sphere(0.42f, 3, 6, Hex(0x8a8a8a)), TiltZ(-25) * At({2.9f, 0.55f, 0}))
          .Add(mesh::Box({0.8f, 0.9f, 0.8f}, Hex(0x55524e)), TiltZ(-25) * At({-0.6f, -0.3f, 0}));
      break;
  }
  m.head = head.Build();
  m.barrel = barrel.Build();
  return m;
}

const BodyMeshes& Meshes(int kind) {
  static std::array<BodyMeshes, kTurretKinds> cache;
  BodyMeshes& m = cache[kind];
  // The five meshes of a kind are built together, so a missing base means that none of them exists
  // yet.
  if (!m.base) m = BuildMeshes(kind);
  return m;
}

GameObject* Part(const char* name, Transform* parent, const MeshRef& mesh, glm::vec3 at = glm::vec3(0)) {
  GameObject* o = NewObject(name, parent);
  o->transform.localPosition = at;
  // Without a mesh the part gets no renderer. Muzzle and the upgrade marker pass nullptr for this
  // reason and add one they set up themselves.
  if (mesh) o->AddComponent<MeshRenderer>()->mesh = mesh;
  return o;
}

GameObject* Muzzle(Transform* parent, glm::vec3 at, const MeshRef& flash) {
  GameObject* o = Part("Muzzle", parent, nullptr, at);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = flash;
  r->unlit = true;
  // With the renderer hidden and playOnAwake off, a new muzzle neither shows nor plays until it is
  // told to.
  r->visible = false;
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->playOnAwake = false;
  ps->duration = 0.1f;
  ps->fade = true;
  ps->flashGrow = 0.8f;
  return o;
}

// ---- Sounds -------------------------------------------------------------

// A thump or crack: a pitched body falling in pitch plus filtered noise.
ClipRef Burst(const char* name, float seconds, float freq, float drop, float noise, float brightness, float gain) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->sampleRate = 22050;
  const int n = static_cast<int>(seconds * clip->sampleRate);
  // The seed comes from the pitch, so clips of different pitch get different noise while each one
  // comes out the same on every run.
  WhiteNoise noiseSource(0x9e3779b9u ^ static_cast<uint32_t>(freq * 131));
  float phase = 0, low = 0;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    // Rises to full over the first sixtieth of the clip, then dies away to zero; both ends are
    // near silence, which avoids clicks.
    const float env = std::min(1.0f, t * 60.0f) * std::pow(1.0f - t, 2.5f);
    // The phase is summed step by step because the pitch changes on the way; working it out from t
    // alone would bend the pitch wrongly. With freq 90 and drop 0.5 the tone slides from 90 to 45
    // Hz; with 300 and -0.8 it climbs to 540.
    phase += 6.2831853f * freq * (1.0f - drop * t) / clip->sampleRate;
    const float white = noiseSource.Next();
    // A one-pole low-pass filter: each sample moves this fraction of the way toward the white
    // noise. At 0.08 a dull rumble is left, at 0.8 most of the hiss passes.
    low += brightness * (white - low);
    const float s = std::sin(phase) * (1 - noise) + low * noise * 2.0f;
    // Filtering weakens the noise, which is why it is doubled above. The sum can then pass 1, so
    // the sample is clamped to the valid range.
    clip->samples.push_back(std::clamp(s * env * gain, -1.0f, 1.0f));
  }
  return clip;
}

ClipRef Burst(const ClipSpec& c) { return Burst(c.name, c.seconds, c.freq, c.drop, c.noise, c.brightness, c.gain); }

// Each kind's clips, made together the first time one is asked for.
ClipRef ShotClip(int kind) {
  static const std::array<ClipRef, kTurretKinds> clips = [] {
    std::array<ClipRef, kTurretKinds> all;
    for (int k = 0; k < kTurretKinds; ++k) all[k] = Burst(Kinds()[k].shot);
    return all;
  }();
  return clips[kind];
}

ClipRef ImpactClip(int kind) {
  static const std::array<ClipRef, kTurretKinds> clips = [] {
    std::array<ClipRef, kTurretKinds> all;
    for (int k = 0; k < kTurretKinds; ++k) all[k] = Burst(Kinds()[k].hit);
    return all;
  }();
  return clips[kind];
}

// ---- Shots and hits -------------------------------------------------------

MeshRef ShotMesh(int kind) {
  const Look& k = LookOf(kind);
  switch (kind) {
    case 0:
      return mesh::Builder()
          .Add(mesh::Sphere(0.5f, 3, 8, Hex(0x2a2d33)), glm::vec3(0))
          .Add(mesh::Box({0.15f, 0.35f, 0.15f}, Hex(k.fire)), {0, 0.5f, 0})
          .Build();
    case 1: return mesh::Box({0.22f, 0.22f, 1.3f}, Hex(k.fire));
    case 2:
      // Shots are modelled nose toward +z. The hull spans z from -0.6 to 0.6, the tip starts where
      // it ends, and the glowing ball sits behind the tail.
      return mesh::Builder()
          .Add(mesh::Cylinder(0.22f, 1.2f, 8, Hex(0xe8eef4)), TiltX(90) * At({0, -0.6f, 0}))
          .Add(mesh::Cone(0.22f, 0.45f, 8, Hex(k.accent)), TiltX(90) * At({0, 0.6f, 0}))
          .Add(mesh::Box({0.7f, 0.05f, 0.3f}, Hex(k.accent)), {0, 0, -0.5f})
          .Add(mesh::Sphere(0.25f, 2, 6, Hex(0xffd080)), {0, 0, -0.75f})
          .Build();
    case 3: return mesh::Sphere(0.38f, 3, 8, Hex(k.fire));
    // Reached by kind 5 alone: TurretShot turns kind 4 away before a mesh is asked for.
    default:
      return mesh::Builder()
          .Add(mesh::Sphere(0.75f, 3, 7, Hex(0x8e8a84)), glm::vec3(0))
          .Add(mesh::Sphere(0.35f, 2, 5, Hex(0x6e6a64)), {0.45f, 0.3f, 0.1f})
          .Build();
  }
}

MeshRef ImpactFlash(int kind) {
  const Burst3& b = Kinds()[kind].impact;
  mesh::Builder m;
  // Raised by 0.6 of its radius, so most of the ball shows above the point of impact: a radius of
  // 1.3 puts the centre at 0.78.
  m.Add(mesh::Sphere(b.flashRadius, 3, 8, Hex(b.flashColor)), {0, b.flashRadius * 0.6f, 0});
  if (kind == 4) {
    // A bolt from above, in zig-zag pieces.
    const glm::vec3 pts[] = {{0, 0, 0}, {0.5f, 2.2f, 0.2f}, {-0.4f, 4.0f, -0.2f}, {0.3f, 6.0f, 0.1f}, {0, 8.0f, 0}};
    for (int i = 0; i + 1 < 5; ++i) {
      glm::vec3 a = pts[i], c = pts[i + 1], d = c - a;
      float len = glm::length(d);
      // The box is long along z, so it is pitched up and then turned toward the next point. The
      // first piece, (0.5, 2.2, 0.2), is 2.27 long and gets a pitch of about -76 degrees, which
      // makes it nearly upright.
      float yaw = std::atan2(d.x, d.z), pitch = -std::asin(d.y / len);
      glm::mat4 place = At((a + c) * 0.5f) * glm::rotate(glm::mat4(1), yaw, glm::vec3(0, 1, 0)) *
                        glm::rotate(glm::mat4(1), pitch, glm::vec3(1, 0, 0));
      m.Add(mesh::Box({0.22f, 0.22f, len + 0.1f}, Hex(0xf2e0ff)), place);
    }
  }
  return m.Build();
}

GameObject* ImpactObject(int kind, Transform* parent) {
  static std::array<MeshRef, kTurretKinds> flashes;
  if (!flashes[kind]) flashes[kind] = ImpactFlash(kind);
  const Burst3& b = Kinds()[kind].impact;
  GameObject* o = NewObject("Impact", parent);
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = flashes[kind];
  r->unlit = true;
  r->tint.a = 0.9f;
  auto* audio = o->AddComponent<AudioSource>();
  audio->clip = ImpactClip(kind);
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->duration = b.duration;
  ps->fade = true;
  ps->flashGrow = b.grow;
  ps->pieceMesh = PieceMesh(b.pieceColor);
  ps->burstCount = b.pieces;
  ps->pieceSpeed = b.speed;
  ps->pieceSize = b.size;
  ps->gravity = b.gravity;
  ps->upward = b.upward;
  return o;
}

// ---- Icons ----------------------------------------------------------------

struct Canvas {
  // A square RGBA picture that starts fully transparent. Shapes write opaque pixels without
  // blending, so a later shape covers an earlier one and the order of the calls is the order of
  // the layers.
  int n;
  std::vector<uint8_t> px;
  explicit Canvas(int size) : n(size), px(static_cast<size_t>(size) * size * 4, 0) {}
  void Set(int x, int y, unsigned c) {
    if (x < 0 || y < 0 || x >= n || y >= n) return;
    uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
    p[0] = (c >> 16) & 255;
    p[1] = (c >> 8) & 255;
    p[2] = c & 255;
    p[3] = 255;
  }
  // Shapes in a 0..1 square, y down.
  template <class Inside>
  void Fill(unsigned c, Inside inside) {
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Tests the middle of the pixel: at size 96 the first one is at 0.0052. Each shape visits
        // the whole canvas, which suits small icons drawn once.
        const float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
        if (inside(u, v)) Set(x, y, c);
      }
  }
  void Rect(float x0, float y0, float x1, float y1, unsigned c) {
    Fill(c, [=](float u, float v) { return u >= x0 && u <= x1 && v >= y0 && v <= y1; });
  }
  void Circle(float cx, float cy, float r, unsigned c) {
    Fill(c, [=](float u, float v) { return (u - cx) * (u - cx) + (v - cy) * (v - cy) <= r * r; });
  }
  void Line(float x0, float y0, float x1, float y1, float w, unsigned c) {
    Fill(c, [=](float u, float v) {
      const float dx = x1 - x0, dy = y1 - y0;
      // How far along the segment the nearest point lies, from 0 to 1. The clamp gives the line
      // round ends. The two end points must differ, since the squared length is the divisor.
      float t = ((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy);
      t = std::clamp(t, 0.0f, 1.0f);
      const float ex = u - (x0 + t * dx), ey = v - (y0 + t * dy);
      // w is the full width, so the limit is half of it squared: w * w / 4.
      return ex * ex + ey * ey <= w * w * 0.25f;
    });
  }
  void Triangle(float ax, float ay, float bx, float by, float cx, float cy, unsigned c) {
    Fill(c, [=](float u, float v) {
      auto side = [](float px, float py, float qx, float qy, float rx, float ry) {
        return (qx - px) * (ry - py) - (qy - py) * (rx - px);
      };
      // Each value tells on which side of an edge the point lies. A point is outside when it has
      // both signs, so the corners may be given in either turning direction, and points on an edge
      // count as inside.
      const float d1 = side(ax, ay, bx, by, u, v), d2 = side(bx, by, cx, cy, u, v), d3 = side(cx, cy, ax, ay, u, v);
      const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
      return !(neg && pos);
    });
  }
};

}  // namespace

void RegisterTurretIcon(int kind, const char* spriteName) {
  // A bad kind or an empty name registers no sprite at all, unlike TurretBody, which clamps the
  // kind.
  if (kind < 0 || kind >= kTurretKinds || !spriteName || !*spriteName) return;
  // The battle body's three parts, placed as TurretBody places them; drawn
  // the first time a picture shows it.
  const BodyMeshes& m = Meshes(kind);
  const Layout& lay = Kinds()[kind].layout;
  // Must stay equal to the root scale in TurretBody, or the picture and the turret would differ in
  // size.
  const glm::mat4 root = glm::scale(glm::mat4(1), glm::vec3(1.3f));
  // Translating the scaled matrix scales the offset as well: the Mortar's head lands at 0.75 * 1.3
  // = 0.975, and its barrel, added to that, at 2.34.
  const glm::mat4 head = glm::translate(root, lay.head);
  ui::IconSource source;
  source.parts.push_back({m.base, root, glm::vec4(1)});
  source.parts.push_back({m.head, head, glm::vec4(1)});
  source.parts.push_back({m.barrel, glm::translate(head, lay.barrel), glm::vec4(1)});
  source.view.width = source.view.height = 256;
  source.view.yawDegrees = 35;
  source.view.pitchDegrees = 22;
  ui::RegisterIconSprite(spriteName, std::move(source));
}

void RegisterMenuIcons() {
  // A sprite that already has this name is kept, and calling the function again doesn't draw the
  // icon twice.
  if (!ui::FindSprite("BuildIcon")) {
    Canvas c(96);
    c.Rect(0.18f, 0.74f, 0.82f, 0.84f, kStone);
    c.Circle(0.5f, 0.62f, 0.2f, LookOf(0).main);
    c.Line(0.5f, 0.6f, 0.7f, 0.36f, 0.14f, LookOf(0).main);
    c.Rect(0.3f, 0.6f, 0.7f, 0.64f, LookOf(0).accent);
    // Drawn after the turret and before the two white bars, which cross on top of it as a plus
    // sign.
    c.Circle(0.24f, 0.26f, 0.17f, 0x5ad15a);
    c.Rect(0.22f, 0.14f, 0.26f, 0.38f, 0xffffff);
    c.Rect(0.12f, 0.24f, 0.36f, 0.28f, 0xffffff);
    ui::RegisterSprite("BuildIcon", c.n, c.n, std::move(c.px));
  }
  if (!ui::FindSprite("RopeIcon")) {
    Canvas c(96);
    c.Rect(0.14f, 0.3f, 0.22f, 0.86f, 0x6b4a2a);
    c.Rect(0.78f, 0.3f, 0.86f, 0.86f, 0x6b4a2a);
    c.Circle(0.18f, 0.27f, 0.06f, 0x7fd4ff);
    c.Circle(0.82f, 0.27f, 0.06f, 0x7fd4ff);
    // The rope is twelve short lines along half a sine wave. y points down, so adding to it makes
    // the rope sag: 0.32 at the posts, 0.60 in the middle. The round line ends hide the joints.
    for (int i = 0; i < 12; ++i) {
      const float a = i / 12.0f, b = (i + 1) / 12.0f;
      auto y = [](float t) { return 0.32f + 0.28f * std::sin(t * 3.14159f); };
      c.Line(0.18f + a * 0.64f, y(a), 0.18f + b * 0.64f, y(b), 0.07f, 0xe8c060);
    }
    // This triangle and the next share an edge and together make one spark on the rope.
    c.Triangle(0.5f, 0.42f, 0.56f, 0.58f, 0.46f, 0.56f, 0x9fe8ff);
    c.Triangle(0.46f, 0.56f, 0.56f, 0.58f, 0.5f, 0.72f, 0x9fe8ff);
    ui::RegisterSprite("RopeIcon", c.n, c.n, std::move(c.px));
  }
}

Prefab TurretBody(int kind) {
  // Clamped before the capture, so the prefab can index the tables freely: -1 gives the first
  // kind, a number too large the last.
  kind = std::clamp(kind, 0, kTurretKinds - 1);
  return [kind](Transform* parent) {
    const Look& look = LookOf(kind);
    const BodyMeshes& m = Meshes(kind);
    const Layout& lay = Kinds()[kind].layout;
    GameObject* root = NewObject(Kinds()[kind].name, parent);
    // Modelled about four units tall; a little larger reads better from the battle camera.
    root->transform.localScale = glm::vec3(1.3f);
    root->AddComponent<Animator>();
    Part("Base", &root->transform, m.base);
    GameObject* head = Part("Head", &root->transform, m.head, lay.head);
    // A child of the head, so turning the head carries the barrel, and the muzzles under it,
    // along.
    GameObject* barrel = Part("Barrel", &head->transform, m.barrel, lay.barrel);
    auto* anim = root->AddComponent<TurretAnimation>();
    if (kind == 4) {
      // The crystal has no muzzle: the obelisk strikes directly.
      anim->pulse = &barrel->transform;
      // The same transform as pulse. This doesn't clash: pulse writes the scale, bob the position
      // and rotation.
      anim->bob = &barrel->transform;
      GameObject* aura = NewObject("Aura", &barrel->transform);
      auto* ps = aura->AddComponent<ParticleSystem>();
      ps->loop = true;
      ps->duration = 1.4f;
      ps->pieceMesh = PieceMesh(look.fire);
      ps->burstCount = 6;
      ps->pieceSpeed = 1.6f;
      ps->pieceSize = 0.25f;
      ps->gravity = -0.6f;
      ps->upward = 0.6f;
      aura->SetActive(false);  // idle effects start with the battle
    } else if (kind == 5) {
      anim->swing = &barrel->transform;
      // The arm rests 25 degrees below +x, so a full swing of 150 brings it up and over to 125
      // degrees, leaning toward -x.
      anim->swingDegrees = 150;
      // Hung on the root rather than the arm, so the flash stays on the throwing side while the
      // arm swings back.
      Muzzle(&root->transform, {-1.6f, 5.0f, 0}, m.flash);
    } else {
      anim->recoil = &barrel->transform;
      anim->recoilOffset = lay.recoil;
      // Table positions are in the barrel's space, so the muzzles recoil together with it.
      for (const glm::vec3& at : lay.muzzles) Muzzle(&barrel->transform, at, m.flash);
    }
    // Placed 1.6 above the top of the body in root units: 3.9 + 1.6 = 5.5 for the Mortar, 7.15
    // once the root's scale applies. It stays inactive until an upgrade is to be announced.
    GameObject* marker = Part("Upgrade Ready", &root->transform, nullptr, {0, look.height + 1.6f, 0});
    marker->transform.localScale = glm::vec3(1.3f);
    auto* mr = marker->AddComponent<MeshRenderer>();
    mr->mesh = m.marker;
    mr->unlit = true;
    mr->tint.a = 0.5f;
    marker->SetActive(false);
    // What a tap hits. It moves as a body of its own so the range sphere's
    // owner never hears about monsters touching it.
    GameObject* tap = NewObject("TurretBody", &root->transform);
    tap->tag = "Turret";
    auto* box = tap->AddComponent<BoxCollider>();
    box->size = {4.2f, look.height, 4.2f};
    // Raised by half its height, so the box stands on the ground instead of reaching below it.
    box->center = {0, look.height * 0.5f, 0};
    auto* body = tap->AddComponent<Rigidbody>();
    // A turret never moves on its own; the engine reads neither flag (no gravity, no simulation).
    body->isKinematic = true;
    body->useGravity = false;
    return root;
  };
}

Prefab TurretShot(int kind) {
  // The Obelisk strikes without a projectile, so it gets an empty prefab, as does a kind out of
  // range. Callers must check for that before using the result.
  if (kind == 4 || kind < 0 || kind >= kTurretKinds) return {};
  return [kind](Transform* parent) {
    // The lambda has one type whichever kind it captured, so this array is shared by all shot
    // prefabs and has to be indexed by kind.
    static std::array<MeshRef, kTurretKinds> meshes;
    if (!meshes[kind]) meshes[kind] = ShotMesh(kind);
    GameObject* o = NewObject("Shot", parent);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = meshes[kind];
    // These two shots are made wholly in the fire colour and glow; the others have solid parts
    // that take the scene's light.
    r->unlit = kind == 1 || kind == 3;
    auto* audio = o->AddComponent<AudioSource>();
    audio->clip = ShotClip(kind);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->loop = true;
    ps->duration = 0.3f;
    ps->playOnAwake = false;  // hidden until its flight starts
    // Other kinds keep the particle system but are given no pieces, so they fly without this
    // trail.
    if (kind == 0 || kind == 2) {
      // A puff trail of sparks for the big shells.
      ps->pieceMesh = PieceMesh(LookOf(kind).fire);
      ps->burstCount = 3;
      ps->pieceSpeed = 1.0f;
      ps->pieceSize = 0.22f;
      ps->upward = 0.3f;
    }
    return o;
  };
}

Prefab TurretImpact(int kind) {
  kind = std::clamp(kind, 0, kTurretKinds - 1);
  return [kind](Transform* parent) { return ImpactObject(kind, parent); };
}

// ---- Animation -------------------------------------------------------------

void TurretAnimation::Start() {
  // The resting poses are read once here, and Update always sets a part to rest plus an offset, so
  // errors can't add up over time. The part pointers must be set before this runs, as TurretBody
  // does while building. Without an animator the turret counts as not attacking.
  animator_ = gameObject->GetComponent<Animator>();
  if (recoil) recoilBase_ = recoil->localPosition;
  if (swing) swingBase_ = swing->localRotation;
  if (pulse) pulseBase_ = pulse->localScale;
  if (bob) bobBase_ = bob->localPosition;
}

void TurretAnimation::Update() {
  const float dt = Time::deltaTime;
  // Runs on whether or not the turret attacks, so the floating crystal never jumps when a fight
  // begins or ends.
  clock_ += dt;
  const bool attacking = animator_ && animator_->GetBool("Attack");
  // Counts attack cycles: the animator's speed is how many pass per second. Losing the target sets
  // it back to zero, so the next fight begins with a full cycle.
  phase_ = attacking ? phase_ + dt * animator_->speed : 0.0f;
  // Attacks fall on whole cycles from the first target on: kick right after each.
  const float since = phase_ - std::floor(phase_);
  // Jumps to 1 as a cycle completes and is back at 0 after 35% of the next: phase 2.07 gives 1 -
  // 0.07 / 0.35 = 0.8, and 2.5 gives 0. Below phase 1 no attack has happened yet, so there is no
  // kick.
  const float kick = attacking && phase_ >= 1 ? std::max(0.0f, 1 - since / 0.35f) : 0.0f;
  if (recoil) recoil->localPosition = recoilBase_ + recoilOffset * kick;
  if (swing) {
    // The root holds the arm up longer and lets it fall back late: at kick 0.25 it is still half
    // way, 75 of 150 degrees.
    const float throwShape = kick > 0 ? std::sqrt(kick) : 0.0f;
    // Multiplied on the right, so the arm turns about its own z axis, starting from its resting
    // pose.
    swing->localRotation = swingBase_ * glm::angleAxis(glm::radians(swingDegrees * throwShape), glm::vec3(0, 0, 1));
  }
  // Swells to 1.45 times its resting size at the moment of the strike, then shrinks back with the
  // kick.
  if (pulse) pulse->localScale = pulseBase_ * (1 + 0.45f * kick);
  if (bob) {
    // Drifts 0.3 up and down about its resting place, once in about 2.9 seconds.
    bob->localPosition = bobBase_ + glm::vec3(0, 0.3f * std::sin(clock_ * 2.2f), 0);
    // Sets the rotation outright, one turn in about 4.8 seconds; no resting rotation is kept for
    // this part.
    bob->localRotation = glm::angleAxis(clock_ * 1.3f, glm::vec3(0, 1, 0));
  }
}

}  // namespace gh::content
