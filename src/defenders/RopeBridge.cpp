/*
 * Hangs a chain between two posts. Start lays it straight down from the first post, FixedUpdate
 * advances it through Simulate, and Update draws the latest step. Setting turnOffNow starts the
 * countdown that ends with the behaviour disabled, which stops both the simulation and the
 * drawing.
 */
#include "defenders/RopeBridge.h"

#include "defenders/VerletChain.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/line_renderer.h"
#include "platform/time.h"

namespace gh {

void RopeBridge::Start() {
  lineRenderer = gameObject->GetComponent<LineRenderer>();
  // The chain starts hanging from the first post: starting it anywhere else
  // (the camera's plane) would fling it across the field on the first steps.
  glm::vec3 start = transform().position();
  if (GameObject* first = firstPoint.get()) start = first->transform.position();
  ropeSegments.clear();
  for (int i = 0; i < segmentLength; ++i) {
    ropeSegments.emplace_back(start);
    start.y -= ropeSegLen;
  }
}

void RopeBridge::Update() {
  if (turnOffNow) {
    timer -= Time::deltaTime;
    if (timer <= 0) {
      turnOffNow = false;
      // DrawRope below still runs in this frame, so the line is left with the chain's last shape.
      SetEnabled(false);
    }
  }
  DrawRope();
}

void RopeBridge::DrawRope() {
  if (!lineRenderer) return;
  lineRenderer->startWidth = lineWidth;
  lineRenderer->endWidth = lineWidth;
  std::vector<glm::vec3> points;
  points.reserve(ropeSegments.size());
  for (const RopeSegment& s : ropeSegments) points.push_back(s.posNow);
  lineRenderer->SetPositions(points);
}

void RopeBridge::FixedUpdate() { Simulate(Time::fixedDeltaTime); }

void RopeBridge::Simulate(float step) {
  for (size_t i = 1; i < ropeSegments.size(); ++i) {
    RopeSegment& s = ropeSegments[i];
    const glm::vec3 velocity = s.posNow - s.posOld;
    s.posOld = s.posNow;
    // Velocity is a distance per step, not per second: with a step of 0.02 s, gravity adds 0.03
    // downward to each step's move.
    s.posNow += velocity + glm::vec3(0, kGravity, 0) * step;
  }
  for (int pass = 0; pass < kConstraintPasses; ++pass) ApplyConstraint();
}

void RopeBridge::ApplyConstraint() {
  if (ropeSegments.empty()) return;
  // A post that is gone leaves its end of the chain unpinned.
  if (GameObject* first = firstPoint.get()) ropeSegments.front().posNow = first->transform.position();
  if (GameObject* second = secondPoint.get()) ropeSegments.back().posNow = second->transform.position();
  RelaxChain(ropeSegments, ropeSegLen);
}

}  // namespace gh
