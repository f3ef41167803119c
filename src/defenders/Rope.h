#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/behaviour.h"

namespace gh {

class LineRenderer;

// A rope that hangs from the finger: the same chain and drawing as the trap's
// rope, with only its first point pinned, 10 units in front of the camera
// under the first touch. The battle never creates one.
class Rope : public Behaviour {
 public:
  struct RopeSegment {
    glm::vec3 posNow{0};
    glm::vec3 posOld{0};
    explicit RopeSegment(glm::vec3 pos) : posNow(pos), posOld(pos) {}
  };

  LineRenderer* lineRenderer = nullptr;
  std::vector<RopeSegment> ropeSegments;
  float ropeSegLen = 0.25f;
  int segmentLength = 35;
  float lineWidth = 0.1f;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  glm::vec3 FingerPoint() const;
  void ApplyConstraint();
  glm::vec3 anchor_{0};
};

}  // namespace gh
