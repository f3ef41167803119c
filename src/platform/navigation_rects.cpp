#include "platform/navigation_rects.h"

#include <algorithm>
#include <tuple>

namespace gh::nav {
namespace {

struct Rect {
  float x0, x1, z0, z1, y;
};

// Triangles t and t + 1 as one flat, axis-aligned rectangle facing up, wound
// (a, b, c), (a, c, d) as a quad is.
bool AsRect(const std::vector<glm::vec3>& v, const std::vector<int>& tris, size_t t, Rect* r) {
  if (t + 6 > tris.size()) return false;
  const int a = tris[t], b = tris[t + 1], c = tris[t + 2];
  if (tris[t + 3] != a || tris[t + 4] != c) return false;
  const int d = tris[t + 5];
  if (a == b || a == c || a == d || b == c || b == d || c == d) return false;
  const glm::vec3 p[4] = {v[a], v[b], v[c], v[d]};
  for (const glm::vec3& q : p)
    if (q.y != p[0].y) return false;
  const float x0 = std::min({p[0].x, p[1].x, p[2].x, p[3].x}), x1 = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
  const float z0 = std::min({p[0].z, p[1].z, p[2].z, p[3].z}), z1 = std::max({p[0].z, p[1].z, p[2].z, p[3].z});
  if (!(x0 < x1) || !(z0 < z1)) return false;
  // Every corner once: each point on a corner, and no two on the same one.
  bool seen[4] = {false, false, false, false};
  for (const glm::vec3& q : p) {
    if ((q.x != x0 && q.x != x1) || (q.z != z0 && q.z != z1)) return false;
    const int k = (q.x == x1 ? 1 : 0) + (q.z == z1 ? 2 : 0);
    if (seen[k]) return false;
    seen[k] = true;
  }
  // Both halves face up.
  auto up = [](glm::vec3 o, glm::vec3 e, glm::vec3 f) { return glm::cross(e - o, f - o).y > 0; };
  if (!up(p[0], p[1], p[2]) || !up(p[0], p[2], p[3])) return false;
  *r = {x0, x1, z0, z1, p[0].y};
  return true;
}

// Joins rectangles that share a whole edge along one axis: sorted so that
// neighbours follow each other, then swept.
std::vector<Rect> JoinAlongX(std::vector<Rect> rects) {
  std::sort(rects.begin(), rects.end(), [](const Rect& a, const Rect& b) {
    return std::tie(a.y, a.z0, a.z1, a.x0, a.x1) < std::tie(b.y, b.z0, b.z1, b.x0, b.x1);
  });
  std::vector<Rect> out;
  for (const Rect& r : rects) {
    if (!out.empty()) {
      Rect& last = out.back();
      if (last.y == r.y && last.z0 == r.z0 && last.z1 == r.z1 && last.x1 == r.x0) {
        last.x1 = r.x1;
        continue;
      }
    }
    out.push_back(r);
  }
  return out;
}

std::vector<Rect> JoinAlongZ(std::vector<Rect> rects) {
  for (Rect& r : rects) std::swap(r.x0, r.z0), std::swap(r.x1, r.z1);
  rects = JoinAlongX(std::move(rects));
  for (Rect& r : rects) std::swap(r.x0, r.z0), std::swap(r.x1, r.z1);
  return rects;
}

}  // namespace

bool MergeFlatRects(const std::vector<glm::vec3>& vertices, const std::vector<int>& triangles,
                    const std::vector<bool>& walkable, MergedGround* out) {
  const size_t ntris = triangles.size() / 3;
  if (walkable.size() != ntris) return false;
  for (bool w : walkable)
    if (!w) return false;  // a span's area would then depend on which triangle came first
  std::vector<Rect> rects;
  std::vector<size_t> rest;  // first index of each triangle kept as it is
  for (size_t t = 0; t < triangles.size();) {
    Rect r;
    if (t + 6 <= triangles.size() && AsRect(vertices, triangles, t, &r)) {
      rects.push_back(r);
      t += 6;
    } else {
      rest.push_back(t);
      t += 3;
    }
  }
  const std::vector<Rect> joined = JoinAlongZ(JoinAlongX(std::move(rects)));
  if (joined.size() * 2 + rest.size() >= ntris) return false;
  MergedGround m;
  for (size_t t : rest)
    for (int k = 0; k < 3; ++k) {
      m.triangles.push_back(static_cast<int>(m.vertices.size()));
      m.vertices.push_back(vertices[triangles[t + k]]);
    }
  for (const Rect& r : joined) {
    const int base = static_cast<int>(m.vertices.size());
    m.vertices.push_back({r.x0, r.y, r.z0});
    m.vertices.push_back({r.x0, r.y, r.z1});
    m.vertices.push_back({r.x1, r.y, r.z1});
    m.vertices.push_back({r.x1, r.y, r.z0});
    for (int i : {0, 1, 2, 0, 2, 3}) m.triangles.push_back(base + i);
  }
  *out = std::move(m);
  return true;
}

}  // namespace gh::nav
