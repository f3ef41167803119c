#pragma once
#include "platform/object.h"
#include "platform/routine.h"

namespace gh {

// Base of every scripted component. Entry points run only while the behaviour
// is enabled and its object is active in the hierarchy.
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnTriggerExit(Collider& other) {}
  virtual void OnApplicationQuit() {}
  // The application goes to the background (true) or comes back (false).
  // Phones may end a background app without a quit, so this is the last safe moment to save.
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnDestroy() {}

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
};

}  // namespace gh
