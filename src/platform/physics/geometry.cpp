// Overlap and ray tests between placed volumes.
#include <algorithm>
#include <cmath>

#include "platform/physics.h"

namespace gh {
namespace {

using Kind = WorldShape::Kind;

// Squared distance from p to the segment ab. The result stays squared so callers compare it with a
// squared radius and need no root.
float SqDistPointSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // The projection of p onto the line is clamped to the segment, so a t of 1.4 becomes 1 and
  // measures to b. When both ends coincide, t = 0 avoids 0 / 0 and measures to a.
  float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  glm::vec3 d = p - (a + ab * t);
  return glm::dot(d, d);
}

// Closest points of two segments (after Ericson, Real-Time Collision Detection 5.1.9).
float SqDistSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2, const glm::vec3& q2) {
  constexpr float kEps = 1e-12f;
  glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s, t;
  // a and e are squared lengths, so a segment up to about 1e-6 long counts as a point. This keeps
  // the divisions by a and e below from blowing up.
  if (a <= kEps && e <= kEps) {
    s = t = 0;
  } else if (a <= kEps) {
    s = 0;
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    float c = glm::dot(d1, r);
    if (e <= kEps) {
      t = 0;
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      float b = glm::dot(d1, d2);
      float denom = a * e - b * b;
      // For nearly parallel segments denom vanishes and many s are equally good; 0 is taken and t
      // follows from it.
      s = denom > kEps ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      // Once t is pulled back to an end, s must be found again for that end. Example:
      // (0,0,0)-(4,0,0) against (1,1,0)-(3,2,0) first gives s = 0, t = -0.6; with t = 0, s becomes
      // 4 / 16 = 0.25 and the squared distance 1, where the old s would give 2.
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  glm::vec3 d = (p1 + d1 * s) - (p2 + d2 * t);
  return glm::dot(d, d);
}

// World point in the box's own frame. The axes are unit length, so distances survive and world
// radii can be compared directly.
glm::vec3 ToBox(const WorldShape& box, const glm::vec3& p) {
  glm::vec3 d = p - box.center;
  return {glm::dot(d, box.axes[0]), glm::dot(d, box.axes[1]), glm::dot(d, box.axes[2])};
}

// Only the part beyond a face counts, so a point inside or on the box gives 0. With h = (1,1,1), p
// = (3, 0.5, 0) gives 2 * 2 = 4.
float SqDistLocalPointBox(const glm::vec3& p, const glm::vec3& h) {
  float s = 0;
  for (int k = 0; k < 3; ++k) {
    float excess = std::fabs(p[k]) - h[k];
    if (excess > 0) s += excess * excess;
  }
  return s;
}

// Squared distance from the segment a + t (b - a), t in [0, 1], to the box [-h, h]
// (box-local coordinates). The distance is a piecewise quadratic in t whose pieces
// change where a coordinate crosses a face plane; each piece is minimised exactly.
float SqDistLocalSegmentBox(const glm::vec3& a, const glm::vec3& b, const glm::vec3& h) {
  glm::vec3 d = b - a;
  // Room for the two ends plus at most two face crossings on each of three axes.
  float ts[8];
  int n = 0;
  ts[n++] = 0;
  ts[n++] = 1;
  for (int k = 0; k < 3; ++k) {
    // Parallel to this pair of faces: there is no crossing, and dividing would fail.
    if (d[k] == 0) continue;
    for (float face : {-h[k], h[k]}) {
      float t = (face - a[k]) / d[k];
      if (t > 0 && t < 1) ts[n++] = t;
    }
  }
  std::sort(ts, ts + n);
  float best = std::min(SqDistLocalPointBox(a, h), SqDistLocalPointBox(b, h));
  for (int i = 0; i + 1 < n; ++i) {
    float t0 = ts[i], t1 = ts[i + 1];
    if (t1 <= t0) continue;
    // No face is crossed inside a piece, so its midpoint tells which side of each face the whole
    // piece is on.
    float mid = 0.5f * (t0 + t1);
    // f(t) = A t^2 + B t + C over this piece.
    float A = 0, B = 0;
    for (int k = 0; k < 3; ++k) {
      float x = a[k] + d[k] * mid;
      float off;
      if (x > h[k]) off = a[k] - h[k];
      else if (x < -h[k]) off = a[k] + h[k];
      else continue;
      // Each outside axis adds (off + d t)^2 to the squared distance. C is not needed to find the
      // minimum at -B / 2A.
      A += d[k] * d[k];
      B += 2 * d[k] * off;
    }
    if (A <= 0) continue;  // constant piece: its ends were already tried
    float t = std::clamp(-B / (2 * A), t0, t1);
    best = std::min(best, SqDistLocalPointBox(a + d * t, h));
  }
  return best;
}

// Separating axis test of two oriented boxes (after Ericson 4.4.1); touching overlaps.
bool BoxBox(const WorldShape& a, const WorldShape& b) {
  constexpr float kEps = 1e-6f;
  float R[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(a.axes[i], b.axes[j]);
      // When two edges are parallel their cross product is nearly zero, and rounding alone could
      // look like a gap in the edge tests. The small addition tips such cases towards overlap.
      absR[i][j] = std::fabs(R[i][j]) + kEps;
    }
  glm::vec3 tw = b.center - a.center;
  float t[3] = {glm::dot(tw, a.axes[0]), glm::dot(tw, a.axes[1]), glm::dot(tw, a.axes[2])};
  const glm::vec3 &ea = a.half, &eb = b.half;
  for (int i = 0; i < 3; ++i) {
    float ra = ea[i], rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::fabs(t[i]) > ra + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j], rb = eb[j];
    if (std::fabs(t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j]) > ra + rb) return false;
  }
  // Cross products of an edge of a with an edge of b: they catch boxes passing edge to edge, which
  // no face axis separates.
  for (int i = 0; i < 3; ++i) {
    int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      if (std::fabs(t[i2] * R[i1][j] - t[i1] * R[i2][j]) > ra + rb) return false;
    }
  }
  return true;
}

// First entry of a ray into a sphere. d must be a unit vector, since the quadratic is solved with
// a leading coefficient of 1. From 5 away straight at r = 1: b = -5, cc = 24, disc = 1, t = 4.
bool RaySphere(const glm::vec3& o, const glm::vec3& d, const glm::vec3& c, float r, float* t) {
  glm::vec3 m = o - c;
  float b = glm::dot(m, d);
  float cc = glm::dot(m, m) - r * r;
  if (cc < 0) return false;  // starts inside
  if (b > 0) return false;   // outside and pointing away
  float disc = b * b - cc;
  if (disc < 0) return false;
  *t = std::max(0.0f, -b - std::sqrt(disc));
  return true;
}

}  // namespace

bool ShapesOverlap(const WorldShape& a0, const WorldShape& b0) {
  const WorldShape* a = &a0;
  const WorldShape* b = &b0;
  // Ordering the pair by kind leaves six cases instead of nine. It relies on the enum order
  // Sphere, Capsule, Box; a box in a means b is a box too.
  if (a->kind > b->kind) std::swap(a, b);
  switch (a->kind) {
    case Kind::Sphere: {
      float r = a->radius + b->radius;
      switch (b->kind) {
        case Kind::Sphere: {
          glm::vec3 d = a->center - b->center;
          return glm::dot(d, d) <= r * r;
        }
        case Kind::Capsule: return SqDistPointSegment(a->center, b->p0, b->p1) <= r * r;
        case Kind::Box: return SqDistLocalPointBox(ToBox(*b, a->center), b->half) <= a->radius * a->radius;
      }
      break;
    }
    case Kind::Capsule: {
      if (b->kind == Kind::Capsule) {
        float r = a->radius + b->radius;
        return SqDistSegmentSegment(a->p0, a->p1, b->p0, b->p1) <= r * r;
      }
      return SqDistLocalSegmentBox(ToBox(*b, a->p0), ToBox(*b, a->p1), b->half) <= a->radius * a->radius;
    }
    case Kind::Box: return BoxBox(*a, *b);
  }
  return false;
}

// distance and normal are written only on a hit.
bool RaycastShape(const WorldShape& s, const glm::vec3& o, const glm::vec3& d, float maxDistance, float* distance,
                  glm::vec3* normal) {
  float t = 0;
  glm::vec3 n{0.0f};
  switch (s.kind) {
    case Kind::Sphere:
      if (!RaySphere(o, d, s.center, s.radius, &t)) return false;
      n = (o + d * t - s.center) / s.radius;
      break;
    case Kind::Capsule: {
      float r2 = s.radius * s.radius;
      if (SqDistPointSegment(o, s.p0, s.p1) < r2) return false;  // starts inside
      bool found = false;
      float best = 0;
      glm::vec3 axis = s.p1 - s.p0;
      float len = glm::length(axis);
      // With no usable axis the capsule is just a sphere, which the end tests below cover.
      if (len > 1e-6f) {
        glm::vec3 u = axis / len;
        glm::vec3 m = o - s.p0;
        // Removing the part along the axis turns the infinite cylinder into a circle in the plane
        // across it.
        glm::vec3 dp = d - u * glm::dot(d, u), mp = m - u * glm::dot(m, u);
        float a = glm::dot(dp, dp), b = glm::dot(mp, dp), c = glm::dot(mp, mp) - r2;
        // A ray along the axis can enter only through an end.
        if (a > 1e-12f) {
          float disc = b * b - a * c;
          if (disc >= 0) {
            float tc = (-b - std::sqrt(disc)) / a;
            // Hits on the infinite cylinder outside the core segment's span are dropped; the end
            // spheres decide there.
            float along = glm::dot(m + d * tc, u);
            if (tc >= 0 && along >= 0 && along <= len) {
              found = true;
              best = tc;
              n = (mp + dp * tc) / s.radius;
            }
          }
        }
      }
      for (const glm::vec3& end : {s.p0, s.p1}) {
        float te;
        // The capsule is the union of the cylinder and both spheres, so the smallest entry is its
        // surface.
        if (RaySphere(o, d, end, s.radius, &te) && (!found || te < best)) {
          found = true;
          best = te;
          n = (o + d * te - end) / s.radius;
        }
      }
      if (!found) return false;
      t = best;
      break;
    }
    case Kind::Box: {
      glm::vec3 lo = ToBox(s, o);
      glm::vec3 ld{glm::dot(d, s.axes[0]), glm::dot(d, s.axes[1]), glm::dot(d, s.axes[2])};
      // Strict on every axis: an origin exactly on a face goes on and can hit at distance 0.
      if (std::fabs(lo.x) < s.half.x && std::fabs(lo.y) < s.half.y && std::fabs(lo.z) < s.half.z) return false;
      float tmin = -Physics::kInfinity, tmax = Physics::kInfinity;
      int axis = -1;
      float sign = 0;
      for (int k = 0; k < 3; ++k) {
        // Parallel to this slab: outside it the ray can't hit, inside it the slab sets no limit.
        if (std::fabs(ld[k]) < 1e-12f) {
          if (std::fabs(lo[k]) > s.half[k]) return false;
          continue;
        }
        float t1 = (-s.half[k] - lo[k]) / ld[k], t2 = (s.half[k] - lo[k]) / ld[k];
        float enterSign = -1;  // entering through the -k face
        if (t1 > t2) {
          std::swap(t1, t2);
          enterSign = 1;
        }
        // The ray is in the box only once it has entered all slabs, so the latest entry gives both
        // the distance and the face. From x = -5 along +x with half 1: t1 = 4, t2 = 6, normal -x.
        if (t1 > tmin) {
          tmin = t1;
          axis = k;
          sign = enterSign;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
      }
      // A negative entry means the box lies behind or the ray is leaving it.
      if (axis < 0 || tmin < 0 || tmax < 0) return false;
      t = tmin;
      n = s.axes[axis] * sign;
      break;
    }
  }
  // Written as a negation so that a NaN distance counts as a miss.
  if (!(t <= maxDistance)) return false;
  *distance = t;
  *normal = n;
  return true;
}

}  // namespace gh
