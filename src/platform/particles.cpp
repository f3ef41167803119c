/*
 * Runs a mesh effect from a single clock, time_. Begin zeroes the clock and creates any piece
 * objects still lacking, Update advances it, and flash scale, flash alpha and piece placement are
 * worked out afresh from it, so no error builds up from frame to frame. Those results start from
 * the scale and alphas Prepare stored, so Awake, Begin and Stop run Prepare first if it has not
 * run. Piece objects are kept between plays and only hidden by Stop.
 */
#include "platform/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/time.h"

namespace gh {
namespace {
constexpr float kGoldenAngle = 2.39996323f;

float Fraction(float v) { return v - std::floor(v); }
}  // namespace

// Must run before any growth or fading, or an animated value would become the base. Alphas are
// stored by position, so this renderer order has to match the one in ForEachRenderer.
void ParticleSystem::Prepare() {
  baseScale_ = transform().localScale;
  baseAlpha_.clear();
  for (MeshRenderer* r : gameObject->GetComponents<MeshRenderer>()) baseAlpha_.push_back(r->tint.a);
  prepared_ = true;
}

void ParticleSystem::Awake() {
  if (!prepared_) Prepare();
  if (playOnAwake) {
    Begin();
  } else if (hideWhenStopped) {
    Show(false);
  }
}

void ParticleSystem::Begin() {
  if (!prepared_) Prepare();
  playing_ = true;
  time_ = 0;
  // The sound starts on the effect's next frame, so whoever created it can
  // still set its volume.
  soundPending_ = true;
  // Only the shortfall is created: with 8 pieces and a burstCount of 12, four are added. Mesh,
  // tint and layer are taken at creation.
  if (burstCount > 0 && pieceMesh && static_cast<int>(pieces_.size()) < burstCount) {
    for (int i = static_cast<int>(pieces_.size()); i < burstCount; ++i) {
      GameObject* p = NewObject("Piece", &transform());
      p->layer = gameObject->layer;
      auto* r = p->AddComponent<MeshRenderer>();
      r->mesh = pieceMesh;
      r->tint = pieceTint;
      pieces_.push_back(p);
    }
  }
  // Show turns every piece on, so it comes before PlacePieces, which hides those whose life is
  // already over.
  Show(true);
  PlacePieces();
}

void ParticleSystem::Play(bool withChildren) {
  Begin();
  if (!withChildren) return;
  for (Transform* c : transform().children())
    for (ParticleSystem* ps : c->gameObject->GetComponentsInChildren<ParticleSystem>(true))
      if (ps != this) ps->Begin();
}

void ParticleSystem::Stop(bool withChildren) {
  if (!prepared_) Prepare();
  playing_ = false;
  soundPending_ = false;
  time_ = 0;
  transform().localScale = baseScale_;
  Show(false);
  if (!withChildren) return;
  for (Transform* c : transform().children())
    for (ParticleSystem* ps : c->gameObject->GetComponentsInChildren<ParticleSystem>(true))
      if (ps != this) {
        ps->playing_ = false;
        ps->soundPending_ = false;
        ps->time_ = 0;
        ps->Show(false);
      }
}

// The object's renderers in their order, found again only when its components change.
template <class Fn>
void ParticleSystem::ForEachRenderer(Fn&& fn) {
  const GameObject& o = *gameObject;
  // The version starts at 0, which could equal the object's real one, so renderersKnown_ forces
  // the first search.
  if (renderersVersion_ != o.componentsVersion() || !renderersKnown_) {
    renderers_.clear();
    for (const auto& c : o.components())
      if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) renderers_.push_back(r);
    renderersVersion_ = o.componentsVersion();
    renderersKnown_ = true;
  }
  for (size_t i = 0; i < renderers_.size(); ++i) fn(i, *renderers_[i]);
}

void ParticleSystem::Show(bool on) {
  ForEachRenderer([&](size_t i, MeshRenderer& r) {
    if (hideWhenStopped) r.visible = on;
    if (on && i < baseAlpha_.size()) r.tint.a = baseAlpha_[i];
  });
  for (auto& p : pieces_)
    if (GameObject* o = p.get())
      if (auto* r = o->GetComponent<MeshRenderer>()) r->visible = on;
}

void ParticleSystem::PlacePieces() {
  const float life = pieceLifetime > 0 ? pieceLifetime : duration;
  const int n = static_cast<int>(pieces_.size());
  if (n == 0) return;
  if (static_cast<int>(motion_.size()) != n || motionUpward_ != upward || motionSpeed_ != pieceSpeed) {
    motion_.resize(n);
    motionUpward_ = upward;
    motionSpeed_ = pieceSpeed;
    for (int i = 0; i < n; ++i) {
      // Heights are taken at the middle of n equal bands: 4 pieces with upward 0.5 get y of
      // 0.0625, 0.1875, 0.3125 and 0.4375. The across factor then keeps each direction at unit
      // length.
      const float frac = (i + 0.5f) / static_cast<float>(n);
      const float y = std::clamp(upward, 0.0f, 1.0f) * frac;
      const float across = std::sqrt(std::max(0.0f, 1 - y * y));
      const float phi = kGoldenAngle * static_cast<float>(i);
      const glm::vec3 dir(across * std::cos(phi), y, across * std::sin(phi));
      // Speed varies from 0.7 to 1.3 times pieceSpeed without random draws: at 5, the first three
      // pieces get about 3.5, 5.35 and 4.21.
      const float speed = pieceSpeed * (0.7f + 0.6f * Fraction(static_cast<float>(i) * 0.618034f));
      motion_[i].velocity = dir * speed;
      motion_[i].heading = glm::angleAxis(glm::radians(phi * 57.3f), glm::vec3(0, 1, 0));
    }
  }
  const glm::quat unturn = glm::inverse(transform().rotation());
  const glm::vec3 s = transform().lossyScale();
  // Tumble about x under each piece's fixed heading.
  const glm::quat tumble = glm::angleAxis(glm::radians(time_ * 360.0f), glm::vec3(1, 0, 0));
  // What every piece shares this frame, worked out once.
  const float t = time_;
  const bool over = t >= life;
  const glm::vec3 fall(0, -0.5f * gravity * t * t, 0);
  // A life of 0 makes this 0/0 at time 0, but over is then true and the loop skips the result.
  const float size = pieceSize * (1 - t / life);
  const glm::vec3 scale{s.x != 0 ? size / s.x : 0, s.y != 0 ? size / s.y : 0, s.z != 0 ? size / s.z : 0};
  for (int i = 0; i < n; ++i) {
    GameObject* o = pieces_[i].get();
    if (!o) continue;
    if (over) {
      if (auto* r = o->GetComponent<MeshRenderer>()) r->visible = false;
      continue;
    }
    // Pieces fly in world directions and units, whatever the effect's own
    // rotation and scale: up is up and gravity pulls down.
    const glm::vec3 world = motion_[i].velocity * t + fall;
    const glm::vec3 pos = unturn * world;
    o->transform.localPosition = {s.x != 0 ? pos.x / s.x : 0, s.y != 0 ? pos.y / s.y : 0, s.z != 0 ? pos.z / s.z : 0};
    o->transform.localScale = scale;
    o->transform.localRotation = motion_[i].heading * tumble;
  }
}

void ParticleSystem::Update() {
  if (!playing_) return;
  if (soundPending_) {
    soundPending_ = false;
    if (auto* audio = gameObject->GetComponent<AudioSource>()) audio->Play();
  }
  time_ += Time::deltaTime;
  if (time_ >= duration) {
    if (loop && duration > 0) {
      // Keeps the overshoot: with a duration of 1, a clock at 1.25 goes on from 0.25.
      time_ = std::fmod(time_, duration);
    } else {
      Stop(false);
      return;
    }
  }
  const float t = duration > 0 ? time_ / duration : 1.0f;
  // Grows from the stored scale, so it never compounds: flashGrow 0.5 at t 0.5 gives 1.25 times
  // the base. It is set before PlacePieces, which divides by the object's scale to keep pieces in
  // world units.
  if (flashGrow != 0) transform().localScale = baseScale_ * (1 + flashGrow * t);
  if (fade) {
    ForEachRenderer([&](size_t i, MeshRenderer& r) {
      if (i < baseAlpha_.size()) r.tint.a = baseAlpha_[i] * (1 - t);
    });
  }
  PlacePieces();
}

}  // namespace gh
