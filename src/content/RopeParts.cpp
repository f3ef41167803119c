/*
 * Builds the rope trap's objects from code. RopePost and RopeLightning return prefabs that make a
 * new object on each call, while RopePointer makes its object at once. The meshes and the zap
 * sound are function-local statics, built on first use and shared by the objects made later.
 */
#include "content/RopeParts.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "content/Hex.h"
#include "content/Noise.h"
#include "defenders/RopeBridge.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/line_renderer.h"
#include "platform/mesh.h"
#include "platform/particles.h"
#include "platform/physics.h"

namespace gh::content {
namespace {

// In post units: the post stands at height 3, so its foot is 0.6 below it.
const MeshRef& PostMesh() {
  static const MeshRef m = mesh::Builder()
                               .Add(mesh::Cylinder(0.07f, 0.72f, 8, Hex(0x6b4a2a)), {0, -0.6f, 0})
                               .Add(mesh::Cylinder(0.12f, 0.06f, 8, Hex(0x3a3f46)), {0, -0.6f, 0})
                               .Add(mesh::Cylinder(0.085f, 0.05f, 8, Hex(0xe0b040)), {0, 0.0f, 0})
                               .Add(mesh::Sphere(0.09f, 3, 8, Hex(0x7fd4ff)), {0, 0.16f, 0})
                               .Build();
  return m;
}

ClipRef ZapClip() {
  static const ClipRef clip = [] {
    auto c = std::make_shared<AudioClip>();
    c->name = "rope_zap";
    c->sampleRate = 22050;
    WhiteNoise white(777);
    // A quarter of a second, 5512 samples.
    const int n = c->sampleRate / 4;
    for (int i = 0; i < n; ++i) {
      float t = static_cast<float>(i) / n;
      float noise = white.Next();
      float buzz = std::sin(6.2831853f * 120.0f * i / c->sampleRate) > 0 ? 0.5f : -0.5f;
      // The squared fade brings the sound to silence at its end, so it stops without a click.
      // Noise adds up to 0.5 and the buzz 0.25, so the peak stays within 0.375 after the last
      // factor.
      c->samples.push_back((noise * 0.5f + buzz * 0.5f) * (1 - t) * (1 - t) * 0.5f);
    }
    return c;
  }();
  return clip;
}

}  // namespace

Prefab RopePost(bool carriesRope) {
  return [carriesRope](Transform* parent) {
    GameObject* post = NewObject(carriesRope ? "RopePost1" : "RopePost2", parent);
    // Pointer and touch rays pass through posts and the trap volume.
    post->layer = LayerMask::IgnoreRaycast;
    post->transform.localScale = glm::vec3(kRopePostScale);
    post->AddComponent<MeshRenderer>()->mesh = PostMesh();
    // Just one post of the pair gets the line and the RopeBridge, so a trap has a single rope.
    if (carriesRope) {
      auto* line = post->AddComponent<LineRenderer>();
      line->color = Hex(0xe8c060);
      auto* rope = post->AddComponent<RopeBridge>();
      rope->lineWidth = 0.4f;  // world units: thick enough to read from the battle camera
    }
    return post;
  };
}

Prefab RopeLightning() {
  return [](Transform* parent) {
    static const MeshRef bolt = [] {
      mesh::Builder b;
      // Modelled along +z: the trap creates it turned so +z points up.
      const glm::vec3 pts[] = {{0, 0, 0}, {0.4f, 0.2f, 1.6f}, {-0.3f, -0.2f, 3.0f}, {0.2f, 0.1f, 4.6f}};
      for (int i = 0; i + 1 < 4; ++i) {
        glm::vec3 a = pts[i], c = pts[i + 1], d = c - a;
        float len = glm::length(d);
        // The box is long along z: it is pitched, then turned about y, then moved to the middle of
        // its segment. The first segment, (0.4, 0.2, 1.6), is 1.66 long and gets a yaw of 14
        // degrees and a pitch of -6.9, which lifts its far end.
        glm::mat4 place = glm::translate(glm::mat4(1), (a + c) * 0.5f) *
                          glm::rotate(glm::mat4(1), std::atan2(d.x, d.z), glm::vec3(0, 1, 0)) *
                          glm::rotate(glm::mat4(1), -std::asin(d.y / len), glm::vec3(1, 0, 0));
        // The extra 0.1 of length makes neighbouring pieces overlap, closing the gaps at the
        // bends.
        b.Add(mesh::Box({0.18f, 0.18f, len + 0.1f}, Hex(0xd8f4ff)), place);
      }
      b.Add(mesh::Sphere(0.5f, 2, 6, Hex(0x7fd4ff)), glm::vec3(0));
      return b.Build();
    }();
    static const MeshRef spark = mesh::Box({1, 1, 1}, Hex(0x9fe8ff));
    GameObject* o = NewObject("RopeLightning", parent);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = bolt;
    r->unlit = true;
    o->AddComponent<AudioSource>()->clip = ZapClip();
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->duration = 0.5f;
    ps->fade = true;
    ps->pieceMesh = spark;
    ps->burstCount = 8;
    ps->pieceSpeed = 6;
    ps->pieceSize = 0.25f;
    ps->gravity = 8;
    ps->upward = 0.8f;
    return o;
  };
}

GameObject* RopePointer(Transform* parent) {
  static const MeshRef ring = [] {
    mesh::Builder b;
    // Twelve marks 30 degrees (0.5236 radians) apart at radius 1.1. The added 90 degrees points
    // each long side outward, so they form spokes from 0.85 to 1.35.
    for (int i = 0; i < 12; ++i)
      b.Add(mesh::Box({0.5f, 0.08f, 0.18f}, Hex(0xffd24a)),
            {1.1f * std::sin(i * 0.5236f), 0.1f, 1.1f * std::cos(i * 0.5236f)}, i * 30.0f + 90);
    b.Add(mesh::Cylinder(0.25f, 1.4f, 8, Hex(0xffd24a)), glm::vec3(0));
    return b.Build();
  }();
  GameObject* o = NewObject("RopePointer", parent);
  o->layer = LayerMask::IgnoreRaycast;
  auto* r = o->AddComponent<MeshRenderer>();
  r->mesh = ring;
  r->unlit = true;
  // Hidden through the renderer, so the object itself stays active.
  r->visible = false;
  return o;
}

}  // namespace gh::content
