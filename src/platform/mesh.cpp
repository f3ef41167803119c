/*
 * Builds flat-shaded triangle meshes. The shape functions compute corner points and pass them
 * through Tri, directly or as quads; Finish then computes the bounds and moves the data behind a
 * shared pointer to const. Builder copies such finished parts into its own arrays, each through a
 * placement matrix.
 */
#include "platform/mesh.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace gh {

void MeshData::ComputeBounds() {
  // An empty mesh keeps the bounds it had, since there is no first point to start from.
  if (positions.empty()) return;
  boundsMin = boundsMax = positions[0];
  for (auto& p : positions) {
    boundsMin = glm::min(boundsMin, p);
    boundsMax = glm::max(boundsMax, p);
  }
}

namespace mesh {
namespace {
constexpr float kPi = 3.14159265358979f;

// Adds a flat triangle with its own vertices (flat shading needs unshared normals).
void Tri(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 color) {
  glm::vec3 n = glm::cross(b - a, c - a);
  float len = glm::length(n);
  // A triangle without area has no direction of its own; it gets an upward normal instead of a
  // division by zero.
  n = len > 0 ? n / len : glm::vec3(0, 1, 0);
  uint32_t base = static_cast<uint32_t>(m.positions.size());
  for (auto& p : {a, b, c}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.colors.push_back(color);
  }
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

// Quad a-b-c-d, counter-clockwise seen from the side it faces.
void QuadFace(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 color) {
  Tri(m, a, b, c, color);
  Tri(m, a, c, d, color);
}

MeshRef Finish(MeshData m) {
  m.ComputeBounds();
  return std::make_shared<const MeshData>(std::move(m));
}
}  // namespace

// Faces are wound so that cross(b - a, c - a) points out of the body.
MeshRef Box(glm::vec3 size, glm::vec4 color) {
  MeshData m;
  glm::vec3 h = size * 0.5f;
  glm::vec3 p[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
                    {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
  QuadFace(m, p[0], p[3], p[2], p[1], color);  // -z
  QuadFace(m, p[5], p[6], p[7], p[4], color);  // +z
  QuadFace(m, p[4], p[7], p[3], p[0], color);  // -x
  QuadFace(m, p[1], p[2], p[6], p[5], color);  // +x
  QuadFace(m, p[3], p[7], p[6], p[2], color);  // +y
  QuadFace(m, p[0], p[1], p[5], p[4], color);  // -y
  return Finish(std::move(m));
}

// Sweeps a side line around the y axis, from radius r0 at y = 0 to r1 at `height`. With r1 = 0 the
// top edge shrinks to a point, so each slice's side is one triangle instead of a quad.
static MeshRef Revolve(float r0, float r1, float height, int segments, glm::vec4 color, bool capTop) {
  MeshData m;
  segments = std::max(3, segments);
  for (int i = 0; i < segments; ++i) {
    // One slice's end angle is the next one's start angle by the same formula, so no cracks open
    // between them. Four segments start at 0, 90, 180 and 270 degrees, counted from +z.
    float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    glm::vec3 b0(std::sin(a0) * r0, 0, std::cos(a0) * r0), b1(std::sin(a1) * r0, 0, std::cos(a1) * r0);
    glm::vec3 t0(std::sin(a0) * r1, height, std::cos(a0) * r1), t1(std::sin(a1) * r1, height, std::cos(a1) * r1);
    if (r1 > 0) QuadFace(m, b0, b1, t1, t0, color);
    else Tri(m, b0, b1, glm::vec3(0, height, 0), color);
    // b1 comes before b0 so that this face points down; the cap below keeps the t0, t1 order and
    // points up.
    Tri(m, glm::vec3(0), b1, b0, color);  // bottom
    if (capTop && r1 > 0) Tri(m, glm::vec3(0, height, 0), t0, t1, color);
  }
  return Finish(std::move(m));
}

MeshRef Cylinder(float radius, float height, int segments, glm::vec4 color) {
  return Revolve(radius, radius, height, segments, color, true);
}

MeshRef Cone(float radius, float height, int segments, glm::vec4 color) {
  return Revolve(radius, 0, height, segments, color, false);
}

MeshRef Sphere(float radius, int rings, int segments, glm::vec4 color) {
  MeshData m;
  rings = std::max(2, rings);
  segments = std::max(3, segments);
  // Ring 0 is the top pole and ring `rings` the bottom pole.
  auto at = [&](int r, int s) {
    float th = kPi * r / rings, ph = 2 * kPi * s / segments;
    return glm::vec3(std::sin(th) * std::sin(ph), std::cos(th), std::sin(th) * std::cos(ph)) * radius;
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      glm::vec3 a = at(r, s), b = at(r, s + 1), c = at(r + 1, s + 1), d = at(r + 1, s);
      // In the first row a and b meet at the top pole, in the last c and d meet at the bottom one,
      // so one triangle fills the cell. At least two rings are needed for these rows to differ.
      if (r == 0) Tri(m, a, d, c, color);
      else if (r == rings - 1) Tri(m, a, d, b, color);
      else QuadFace(m, a, d, c, b, color);
    }
  return Finish(std::move(m));
}

MeshRef Quad(float sizeX, float sizeZ, glm::vec4 color) {
  MeshData m;
  float hx = sizeX / 2, hz = sizeZ / 2;
  QuadFace(m, {-hx, 0, -hz}, {-hx, 0, hz}, {hx, 0, hz}, {hx, 0, -hz}, color);
  return Finish(std::move(m));
}

MeshRef Disc(float radius, int segments, glm::vec4 color) {
  MeshData m;
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    Tri(m, glm::vec3(0), glm::vec3(std::sin(a0) * radius, 0, std::cos(a0) * radius),
        glm::vec3(std::sin(a1) * radius, 0, std::cos(a1) * radius), color);
  }
  return Finish(std::move(m));
}

Builder& Builder::Add(const MeshRef& part, const glm::mat4& placement) {
  if (!part) return *this;
  // The inverse transpose keeps normals perpendicular to their faces under uneven scale. The
  // placement must be invertible, so no axis may be scaled to 0.
  glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(placement)));
  uint32_t base = static_cast<uint32_t>(data_.positions.size());
  for (size_t i = 0; i < part->positions.size(); ++i) {
    data_.positions.push_back(glm::vec3(placement * glm::vec4(part->positions[i], 1)));
    data_.normals.push_back(glm::normalize(normalMat * part->normals[i]));
    data_.colors.push_back(part->colors[i]);
  }
  // Part indices count from 0 and are shifted past the vertices already held: after one Box (36
  // vertices) the next part's index 0 becomes 36.
  for (uint32_t idx : part->indices) data_.indices.push_back(base + idx);
  return *this;
}

Builder& Builder::Add(const MeshRef& part, glm::vec3 offset, float yawDegrees, glm::vec3 scale) {
  // Each call multiplies on the right, so a point is scaled first, then turned, then moved:
  // (1,0,0) with scale 2, yaw 90 and offset (0,1,0) lands at (0,1,-2).
  glm::mat4 m = glm::translate(glm::mat4(1), offset);
  m = glm::rotate(m, glm::radians(yawDegrees), glm::vec3(0, 1, 0));
  m = glm::scale(m, scale);
  return Add(part, m);
}

MeshRef Builder::Build() const {
  // Finishing a copy leaves the builder intact, so more parts can be added and Build called again.
  MeshData copy = data_;
  return Finish(std::move(copy));
}

}  // namespace mesh
}  // namespace gh
