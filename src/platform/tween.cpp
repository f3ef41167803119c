/*
 * Animates values over time: the factories wrap a getter and setter around one property, Custom
 * stores them in a Tween owned by the service, and Update moves each live tween one step. A tween
 * ends by having its finished flag raised, and the storage is freed at the end of Update, so
 * callbacks run from there may cancel or add tweens while the loop is going. Owned tweens also
 * hold a weak token of their object; Update tests it before get and set, because those lambdas use
 * the raw pointer.
 */
#include "platform/tween.h"

#include <cmath>

#include "platform/engine.h"

namespace gh {

float Evaluate(Ease ease, float t) {
  constexpr float kPi = 3.14159265f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
    // Dips below 0 before rising: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088, so the
    // value first backs away from its target.
    case Ease::InBack: {
      const float s = 1.70158f;
      return t * t * ((s + 1) * t - s);
    }
    // Mirror of InBack: it overshoots and comes back, with about 1.088 at t = 0.5.
    case Ease::OutBack: {
      const float s = 1.70158f;
      float u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InOutElastic: {
      // The formula only comes close to 0 and 1 at the ends, so both are returned exactly.
      if (t <= 0) return 0;
      if (t >= 1) return 1;
      const float c = (2 * kPi) / 4.5f;
      return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                      : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
    }
    // Makes four full waves and returns 0 at both ends, so `to` sets the size of the swing and not
    // where the value comes to rest.
    case Ease::Shake:
      // Oscillates around the start and settles back on it.
      return std::sin(t * kPi * 8) * (1 - t);
  }
  return t;
}

Tween& TweenService::Add(std::unique_ptr<Tween> t) {
  // Ids count up from 1. The returned reference survives growth of the vector because each Tween
  // has its own heap allocation.
  t->id = nextId_++;
  tweens_.push_back(std::move(t));
  return *tweens_.back();
}

Tween& TweenService::Custom(GameObject* owner, std::function<glm::vec4()> get,
                            std::function<void(const glm::vec4&)> set, const glm::vec4& to, float time) {
  // The start value is not read here: Update calls get when the delay has run out, so the tween
  // starts from whatever the property holds then.
  auto t = std::make_unique<Tween>();
  t->owner = owner;
  if (owner) {
    t->ownerToken = owner->token();
    t->hasOwner = true;
  }
  t->get = std::move(get);
  t->set = std::move(set);
  t->to = to;
  t->duration = time;
  return Add(std::move(t));
}

Tween& TweenService::Value(GameObject* owner, float from, float to, float time) {
  // Both lambdas share this float, which lives as long as the tween does; callers follow it
  // through setOnUpdate.
  auto value = std::make_shared<float>(from);
  Tween& t = Custom(
      owner, [value] { return glm::vec4(*value); }, [value](const glm::vec4& v) { *value = v.x; }, glm::vec4(to), time);
  t.setFrom(from);
  return t;
}

Tween& TweenService::Move(GameObject* obj, const glm::vec3& to, float time) {
  return Custom(
      obj, [obj] { return glm::vec4(obj->transform.position(), 0); },
      [obj](const glm::vec4& v) { obj->transform.SetPosition(glm::vec3(v)); }, glm::vec4(to, 0), time);
}

Tween& TweenService::MoveLocal(GameObject* obj, const glm::vec3& to, float time) {
  return Custom(
      obj, [obj] { return glm::vec4(obj->transform.localPosition, 0); },
      [obj](const glm::vec4& v) { obj->transform.localPosition = glm::vec3(v); }, glm::vec4(to, 0), time);
}

Tween& TweenService::MoveLocalY(GameObject* obj, float to, float time) {
  // The single float is copied into all four components, and x is the one written back.
  return Custom(
      obj, [obj] { return glm::vec4(obj->transform.localPosition.y); },
      [obj](const glm::vec4& v) { obj->transform.localPosition.y = v.x; }, glm::vec4(to), time);
}

Tween& TweenService::Scale(GameObject* obj, const glm::vec3& to, float time) {
  return Custom(
      obj, [obj] { return glm::vec4(obj->transform.localScale, 0); },
      [obj](const glm::vec4& v) { obj->transform.localScale = glm::vec3(v); }, glm::vec4(to, 0), time);
}

// Interpolates the plain number, not the shortest turn: from a y of 350, a target of 10 goes back
// down through 180.
Tween& TweenService::RotateY(GameObject* obj, float toDegrees, float time) {
  return Custom(
      obj, [obj] { return glm::vec4(obj->transform.localEulerAngles().y); },
      [obj](const glm::vec4& v) {
        // x and z are read again at each step, so changes made to them elsewhere during the tween
        // are kept.
        glm::vec3 e = obj->transform.localEulerAngles();
        obj->transform.SetLocalEulerAngles({e.x, v.x, e.z});
      },
      glm::vec4(toDegrees), time);
}

Tween& TweenService::DelayedCall(GameObject* owner, float time, std::function<void()> fn) {
  // A 0 to 1 tween used only as a timer. With an owner, fn is dropped if the owner is gone by
  // then; with a null owner nothing ties it to an object.
  Tween& t = Value(owner, 0, 1, time);
  t.setOnComplete(std::move(fn));
  return t;
}

void TweenService::CancelOwner(GameObject* owner, bool callComplete) {
  for (auto& t : tweens_)
    if (!t->finished && t->hasOwner && t->owner == owner) {
      // Raised before the callback, so a completion that cancels the same owner again does not
      // fire twice.
      t->finished = true;
      if (callComplete && t->onComplete) t->onComplete();
    }
}

void TweenService::Cancel(int id) {
  for (auto& t : tweens_)
    if (t->id == id) t->finished = true;
}

void TweenService::CancelAll() {
  for (auto& t : tweens_) t->finished = true;
}

// An expired token counts as not tweening, since such a tween stays unfinished until the next
// Update notices it.
bool TweenService::IsTweening(GameObject* owner) const {
  for (auto& t : tweens_)
    if (!t->finished && t->hasOwner && t->owner == owner && !t->ownerToken.expired()) return true;
  return false;
}

int TweenService::Count() const {
  int n = 0;
  for (auto& t : tweens_)
    if (!t->finished && (!t->hasOwner || !t->ownerToken.expired())) ++n;
  return n;
}

void TweenService::Update(float scaledDt, float realDt) {
  // Taken before the loop, so tweens added by callbacks get their first step in the next Update.
  size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    Tween* t = tweens_[i].get();
    if (t->finished) continue;
    if (t->hasOwner && t->ownerToken.expired()) {
      t->finished = true;
      continue;
    }
    float dt = t->ignoreTimeScale ? realDt : scaledDt;
    if (t->delay > 0) {
      t->delay -= dt;
      if (t->delay > 0) continue;
      // Time beyond the delay goes into the animation: 0.05 s left and a step of 0.08 s give a
      // first step of 0.03 s.
      dt = -t->delay;
      t->delay = 0;
    }
    if (!t->begun) {
      t->begun = true;
      if (!t->hasFrom) t->from = t->get();
    }
    t->elapsed += dt;
    // A duration of zero or less jumps straight to the end.
    float k = t->duration > 0 ? std::min(1.0f, t->elapsed / t->duration) : 1.0f;
    float e = Evaluate(t->ease, t->forward ? k : 1 - k);
    glm::vec4 v = t->from + (t->to - t->from) * e;
    t->set(v);
    if (t->onUpdateFloat) t->onUpdateFloat(v.x);
    if (t->onUpdateVec) t->onUpdateVec(glm::vec3(v));
    if (t->finished) continue;  // cancelled from its own update
    if (k < 1.0f) continue;
    // loops counts down to 1, and the pass that ends at 1 is the last: 3 goes to 2, then 1, then
    // finishes. A negative count is never lowered and so repeats without end.
    if (t->loops < 0 || t->loops > 1) {
      if (t->loops > 1) --t->loops;
      t->elapsed = 0;
      if (t->pingPong) t->forward = !t->forward;
      continue;
    }
    t->finished = true;
    if (t->onComplete) t->onComplete();
    // The token is tested again because onComplete may already have destroyed the owner.
    if (t->destroyOnComplete && t->owner && !t->ownerToken.expired()) Destroy(t->owner);
  }
  tweens_.erase(
      std::remove_if(tweens_.begin(), tweens_.end(), [](const std::unique_ptr<Tween>& t) { return t->finished; }),
      tweens_.end());
}

}  // namespace gh
