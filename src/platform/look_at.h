#pragma once
#include "platform/behaviour.h"

namespace gh {

class Camera;

// Keeps its object turned toward a source transform (one source slot). With a
// camera as the source the object is laid parallel to the view, as bars should be.
class LookAtConstraint : public Behaviour {
 public:
  Ref<GameObject> source;
  float weight = 1;
  void LateUpdate() override;

 private:
  // The source's camera as last found: a component never changes object, so
  // while it lives and the source is the same, the source still has it.
  Ref<Camera> sourceCamera_;
};

}  // namespace gh
