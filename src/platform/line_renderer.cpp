/*
 * Turns a list of world points into a row of stretched boxes. SetPositions stores the points,
 * matches the number of child objects to the number of segments, then tints, sizes and places each
 * child. Colour and widths are read only during that call, so changing them later shows nothing
 * until the points are set again.
 */
#include "platform/line_renderer.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/mesh.h"

namespace gh {
namespace {
// One unit cube, stretched along z to each segment's length.
const MeshRef& UnitBox() {
  static const MeshRef m = mesh::Box({1, 1, 1}, {1, 1, 1, 1});
  return m;
}

float SafeDiv(float a, float b) { return b != 0 ? a / b : 0.0f; }
}  // namespace

glm::vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return glm::vec3(0);
  return points_[index];
}

void LineRenderer::SetPositions(const std::vector<glm::vec3>& worldPoints) {
  points_ = worldPoints;
  const size_t segments = points_.size() > 1 ? points_.size() - 1 : 0;
  while (pieces_.size() > segments) {
    if (GameObject* o = pieces_.back().get()) Destroy(o);
    pieces_.pop_back();
  }
  while (pieces_.size() < segments) {
    GameObject* o = NewObject("Line Segment", &gameObject->transform);
    o->layer = gameObject->layer;
    o->AddComponent<MeshRenderer>()->mesh = UnitBox();
    pieces_.push_back(o);
  }
  // Children inherit the parent's scale, so the wanted world size is divided by it: width 0.1
  // under a parent scale of 2 becomes a local 0.05.
  const glm::vec3 parentScale = gameObject->transform.lossyScale();
  for (size_t i = 0; i < segments; ++i) {
    GameObject* o = pieces_[i].get();
    if (!o) continue;
    auto* r = o->GetComponent<MeshRenderer>();
    if (r) {
      r->tint = color;
      r->unlit = unlit;
    }
    const glm::vec3 a = points_[i], b = points_[i + 1];
    const glm::vec3 d = b - a;
    const float len = glm::length(d);
    // Three segments get t = 0, 0.5 and 1; a single one keeps startWidth.
    const float t = segments > 1 ? static_cast<float>(i) / static_cast<float>(segments - 1) : 0.0f;
    const float w = startWidth + (endWidth - startWidth) * t;
    if (r) r->visible = len > 1e-5f && std::isfinite(len);
    o->transform.SetPosition((a + b) * 0.5f);
    if (len > 1e-5f) o->transform.LookAt(b);
    // Overlap the joints a little so a bent line shows no gaps.
    o->transform.localScale = {SafeDiv(w, parentScale.x), SafeDiv(w, parentScale.y),
                               SafeDiv(len + w * 0.5f, parentScale.z)};
  }
}

}  // namespace gh
