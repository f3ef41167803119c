#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "platform/behaviour.h"

namespace gh {

class LineRenderer;

// The rope of a trap: a chain of points pinned to two posts, moved by Verlet
// steps on the physics clock and drawn through its line drawer. It settles
// for `timer` seconds after it is finished, then freezes as it hangs.
class RopeBridge : public Behaviour {
 public:
  struct RopeSegment {
    glm::vec3 posNow{0};
    glm::vec3 posOld{0};
    explicit RopeSegment(glm::vec3 pos) : posNow(pos), posOld(pos) {}
  };
  static constexpr int kConstraintPasses = 50;
  static constexpr float kGravity = -1.5f;

  LineRenderer* lineRenderer = nullptr;
  std::vector<RopeSegment> ropeSegments;
  float ropeSegLen = 0.25f;
  int segmentLength = 35;
  float lineWidth = 0.1f;
  Ref<GameObject> firstPoint, secondPoint;
  float timer = 5;
  bool turnOffNow = false;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

  void Simulate(float step);
  void ApplyConstraint();
  void DrawRope();
  // Rest length of the whole rope.
  float restLength() const { return ropeSegLen * static_cast<float>(segmentLength - 1); }
};

}  // namespace gh
