#pragma once
#include "platform/behaviour.h"

namespace gh {

// Keeps its object turned toward a source transform (one source slot). With a
// camera as the source the object is laid parallel to the view, as bars should be.
class LookAtConstraint : public Behaviour {
 public:
  Ref<GameObject> source;
  float weight = 1;
  void LateUpdate() override;
};

}  // namespace gh
