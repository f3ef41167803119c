#pragma once
#include <cstdint>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"

namespace gh {

// A reference a scene's builder must set before the behaviour can work.
struct RequiredRef {
  const char* field;
  bool set;
};

// Base of every scripted component. Entry points run only while the behaviour
// is enabled and its object is active in the hierarchy.
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const {
    return enabled_ && gameObject && gameObject->activeInHierarchy() && !gameObject->destroyed();
  }
  Behaviour* AsBehaviour() final { return this; }
  // Whether Start has run.
  bool started() const { return started_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  // The defaults note that the behaviour has none, so that the engine's passes
  // skip it from then on (most behaviours have one or two of the three).
  virtual void Update() { skips_ |= kSkipUpdate; }
  virtual void LateUpdate() { skips_ |= kSkipLateUpdate; }
  virtual void FixedUpdate() { skips_ |= kSkipFixedUpdate; }
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnApplicationQuit() {}
  // The application goes to the background (true) or comes back (false).
  // Phones may end a background app without a quit, so this is the last safe moment to save.
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnDestroy() {}

  // The references this behaviour cannot work without (optional ones are not
  // listed). Scene::CheckWiring names each one a builder left unset.
  virtual std::vector<RequiredRef> RequiredRefs() const { return {}; }

  // Runs the routine at once up to its first wait, then from the scheduler.
  RoutineHandle StartCoroutine(Routine routine);
  void StopAllCoroutines();

 protected:
  void OnAttached() override;
  void OnDetached() override;

 private:
  friend class Scene;
  friend class GameObject;
  friend class Engine;
  friend struct BehaviourAccess;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
  size_t registryIndex_ = static_cast<size_t>(-1);
  enum : uint8_t { kSkipStart = 1, kSkipUpdate = 2, kSkipLateUpdate = 4, kSkipFixedUpdate = 8 };
  uint8_t skips_ = 0;  // passes with nothing to run for this behaviour

 public:
  // Counts the moments a behaviour may have come to run: one registered, woken
  // or enabled, an object come active. While it stands still, behaviours found
  // unable to run are so still.
  static uint64_t mayRunEpoch() { return mayRunEpoch_; }
  static void MayRun() { ++mayRunEpoch_; }

 private:
  static inline uint64_t mayRunEpoch_ = 0;
};

}  // namespace gh
