/*
 * Vets bake and agent input before a navigation library sees it, and appends quads to a bake's
 * geometry. The two text checks stop at the first problem and return its message, so the order of
 * their tests decides what the caller reads; an empty string means usable. The checks change
 * nothing they look at; AddQuad alone writes, growing the vertex and index arrays together.
 */
#include "platform/navigation_checks.h"

#include <cmath>

namespace gh::nav {

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string CheckSettings(const BakeSettings& s) {
  // NaN already fails the comparison; isfinite is there to refuse infinity.
  auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
  auto nonNegative = [](float v) { return std::isfinite(v) && v >= 0.0f; };
  if (!positive(s.cellSize) || !positive(s.cellHeight)) return "cell size and height must be > 0";
  if (!positive(s.agentHeight)) return "agent height must be > 0";
  if (!nonNegative(s.agentRadius) || !nonNegative(s.agentMaxClimb)) return "agent radius and climb must be >= 0";
  // Stated as a negated range so that NaN, which fails both comparisons, is refused too.
  if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f)) return "agent slope must be in [0, 90) degrees";
  if (!nonNegative(s.regionMinSize) || !nonNegative(s.regionMergeSize) || !nonNegative(s.edgeMaxLength) ||
      !positive(s.edgeMaxError) || !nonNegative(s.detailSampleDistance) || !nonNegative(s.detailSampleMaxError))
    return "region, edge and detail settings must be >= 0";
  // The detail builder crashes on sample distances finer than the grid.
  if (s.detailSampleDistance < 0.9f * s.cellSize) return "detail sample distance must be at least 0.9 x cell size";
  if (!(s.snapHalfExtents.x > 0.0f && s.snapHalfExtents.y > 0.0f && s.snapHalfExtents.z > 0.0f) ||
      !Finite(s.snapHalfExtents))
    return "snap extents must be > 0";
  return {};
}

std::string CheckInput(const BakeInput& in) {
  if (in.vertices.empty() || in.triangles.empty()) return "no walkable geometry";
  if (in.triangles.size() % 3 != 0) return "triangle index count is not a multiple of 3";
  for (const glm::vec3& v : in.vertices)
    if (!Finite(v)) return "vertex is not finite";
  const int n = static_cast<int>(in.vertices.size());
  for (int i : in.triangles)
    if (i < 0 || i >= n) return "triangle index " + std::to_string(i) + " out of range";
  // A half extent of zero passes, so a box may be flat.
  for (const Box& b : in.obstacles)
    if (!Finite(b.center) || !Finite(b.halfExtents) || !std::isfinite(b.yawDegrees) || b.halfExtents.x < 0.0f ||
        b.halfExtents.y < 0.0f || b.halfExtents.z < 0.0f)
      return "obstacle box is not finite or has a negative size";
  return {};
}

bool ValidParams(const AgentParams& p) {
  auto ok = [](float v) { return std::isfinite(v) && v >= 0.0f; };
  return ok(p.speed) && std::isfinite(p.angularSpeed) && ok(p.acceleration) && ok(p.radius) && ok(p.height) &&
         ok(p.stoppingDistance);
}

void BakeInput::AddQuad(glm::vec3 c, float halfX, float halfZ) {
  halfX = std::fabs(halfX);  // a negative size would flip the triangles face down
  halfZ = std::fabs(halfZ);
  // Taken before the vertices go in, so the indices point at this quad: a second quad on an empty
  // input has base 4 and adds 4, 5, 6, 4, 6, 7.
  const int base = static_cast<int>(vertices.size());
  vertices.push_back({c.x - halfX, c.y, c.z - halfZ});
  vertices.push_back({c.x - halfX, c.y, c.z + halfZ});
  vertices.push_back({c.x + halfX, c.y, c.z + halfZ});
  vertices.push_back({c.x + halfX, c.y, c.z - halfZ});
  // With half sizes of 5 the first triangle's edges are (0, 0, 10) and (10, 0, 10); their cross
  // product has y = 100, so it faces up.
  for (int i : {0, 1, 2, 0, 2, 3}) triangles.push_back(base + i);
}

}  // namespace gh::nav
