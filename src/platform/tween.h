/*
 * Holds the state of running tweens and the service that steps them. A factory call on
 * TweenService creates a tween and returns a reference for chained setters, which only store
 * options; values change when Update runs and applies delay, easing and loops. The service frees a
 * tween at the end of the Update in which it is found finished, so the reference must not be kept
 * beyond that; keep the id and use Cancel(int) instead.
 */
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/object.h"

namespace gh {

// Curves take progress from 0 to 1. InBack, OutBack and InOutElastic leave that range on the way,
// and Shake ends at 0 instead of 1.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InBack, OutBack, InOutElastic, Shake };
float Evaluate(Ease ease, float t);

// One running tween. Setters chain: tweens.Move(obj, p, 1).setDelay(0.5f).setEase(Ease::InBack);
class Tween {
 public:
  // Stays 0 until the service adds the tween.
  int id = 0;
  Tween& setDelay(float d) {
    delay = d;
    return *this;
  }
  // Fills all four components, which suits the tweens that carry one float.
  Tween& setFrom(float v) {
    from = glm::vec4(v);
    hasFrom = true;
    return *this;
  }
  Tween& setFrom(const glm::vec3& v) {
    from = glm::vec4(v, 0);
    hasFrom = true;
    return *this;
  }
  Tween& setEase(Ease e) {
    ease = e;
    return *this;
  }
  // Number of passes; -1 repeats forever.
  Tween& setLoopCount(int n) {
    loops = n;
    return *this;
  }
  // Replaces an earlier loop count with endless. Calling setLoopCount(2) afterwards gives one trip
  // there and back, as each direction is a pass.
  Tween& setLoopPingPong() {
    pingPong = true;
    loops = -1;
    return *this;
  }
  Tween& setIgnoreTimeScale(bool b = true) {
    ignoreTimeScale = b;
    return *this;
  }
  Tween& setOnUpdate(std::function<void(float)> fn) {
    onUpdateFloat = std::move(fn);
    return *this;
  }
  Tween& setOnUpdateVec(std::function<void(glm::vec3)> fn) {
    onUpdateVec = std::move(fn);
    return *this;
  }
  Tween& setOnComplete(std::function<void()> fn) {
    onComplete = std::move(fn);
    return *this;
  }
  // Needs an owner and a tween that runs to its end; cancelling does not destroy anything.
  Tween& setDestroyOnComplete(bool b = true) {
    destroyOnComplete = b;
    return *this;
  }

 private:
  friend class TweenService;
  GameObject* owner = nullptr;
  std::weak_ptr<void> ownerToken;
  // Tells a tween made without an owner from one whose owner has died, as the token is expired in
  // both cases.
  bool hasOwner = false;
  std::function<glm::vec4()> get;
  std::function<void(const glm::vec4&)> set;
  glm::vec4 from{0}, to{0};
  // Set by setFrom; otherwise `from` is filled by get at the first step after the delay.
  bool hasFrom = false;
  bool begun = false;
  // Seconds on the clock that ignoreTimeScale picks; delay runs down to 0 before elapsed starts to
  // grow.
  float duration = 0, delay = 0, elapsed = 0;
  Ease ease = Ease::Linear;
  int loops = 1;
  bool pingPong = false, forward = true;
  bool ignoreTimeScale = false;
  bool destroyOnComplete = false;
  bool finished = false;
  std::function<void(float)> onUpdateFloat;
  std::function<void(glm::vec3)> onUpdateVec;
  std::function<void()> onComplete;
};

class TweenService {
 public:
  // Generic tween of up to four floats read by get and written by set.
  Tween& Custom(GameObject* owner, std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set,
                const glm::vec4& to, float time);
  Tween& Value(GameObject* owner, float from, float to, float time);
  Tween& Move(GameObject* obj, const glm::vec3& to, float time);
  Tween& MoveLocal(GameObject* obj, const glm::vec3& to, float time);
  Tween& MoveLocalY(GameObject* obj, float to, float time);
  Tween& Scale(GameObject* obj, const glm::vec3& to, float time);
  Tween& RotateY(GameObject* obj, float toDegrees, float time);
  Tween& DelayedCall(GameObject* owner, float time, std::function<void()> fn);

  // Cancels the tweens of owner (optionally firing their completion).
  void Cancel(GameObject* owner, bool callComplete = false) { CancelOwner(owner, callComplete); }
  void CancelOwner(GameObject* owner, bool callComplete);
  void Cancel(int id);
  void CancelAll();
  bool IsTweening(GameObject* owner) const;
  int Count() const;

  // realDt drives the tweens that ignore the time scale, so they keep moving while scaledDt is 0.
  void Update(float scaledDt, float realDt);

 private:
  Tween& Add(std::unique_ptr<Tween> t);
  std::vector<std::unique_ptr<Tween>> tweens_;
  int nextId_ = 1;
};

}  // namespace gh
