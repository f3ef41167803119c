/*
 * Simulates a hanging chain and draws it as a line. Each fixed step moves the points by their own
 * momentum and gravity, brings the anchor to the finger, then restores the link lengths; Update
 * only hands the result to the line renderer.
 */
#include "defenders/Rope.h"

#include "defenders/VerletChain.h"

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/line_renderer.h"
#include "platform/time.h"

namespace gh {

glm::vec3 Rope::FingerPoint() const {
  Camera* cam = Camera::main();
  // Without a touch the rope stays hung from the last anchor.
  if (!cam || Input::touchCount() == 0) return anchor_;
  return cam->ScreenToWorldPoint(glm::vec3(Input::GetTouch(0).position, 10));
}

void Rope::Start() {
  lineRenderer = gameObject->GetComponent<LineRenderer>();
  anchor_ = Input::touchCount() > 0 ? FingerPoint() : transform().position();
  glm::vec3 p = anchor_;
  ropeSegments.clear();
  for (int i = 0; i < segmentLength; ++i) {
    ropeSegments.emplace_back(p);
    p.y -= ropeSegLen;
  }
}

void Rope::Update() {
  if (!lineRenderer) return;
  lineRenderer->startWidth = lineWidth;
  lineRenderer->endWidth = lineWidth;
  std::vector<glm::vec3> points;
  points.reserve(ropeSegments.size());
  for (const RopeSegment& s : ropeSegments) points.push_back(s.posNow);
  lineRenderer->SetPositions(points);
}

void Rope::FixedUpdate() {
  const float step = Time::fixedDeltaTime;
  // Starts at 1: the first point is placed by ApplyConstraint instead.
  for (size_t i = 1; i < ropeSegments.size(); ++i) {
    RopeSegment& s = ropeSegments[i];
    const glm::vec3 velocity = s.posNow - s.posOld;
    s.posOld = s.posNow;
    s.posNow += velocity + glm::vec3(0, -1.5f, 0) * step;
  }
  anchor_ = FingerPoint();
  for (int pass = 0; pass < 50; ++pass) ApplyConstraint();
}

void Rope::ApplyConstraint() {
  if (ropeSegments.empty()) return;
  // Pinned again before every pass, since the relaxation works on the whole chain.
  ropeSegments.front().posNow = anchor_;
  RelaxChain(ropeSegments, ropeSegLen);
}

}  // namespace gh
