/*
 * Turns collider settings and a pose into world-space shapes, then does ray, closest-point and
 * bounds maths on those shapes alone. The World functions apply scale, rotation and position, so
 * the later functions need no transform. Ray tests expect a unit direction, because their results
 * are compared with distances. Callers should read t and the normal only after a true result, as a
 * miss may already have written t.
 */
#include "platform/physics/ColliderShapes.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"

namespace engine::shapes {
namespace {

// Stands for "no hit yet". It is finite, so an infinite maxDistance does not exclude it and the
// capsule test must check for it separately.
constexpr float kHuge = 1e30f;

Vec3 Abs(const Vec3& v) {
  return glm::abs(v);
}
bool Finite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

Vec3 ClosestOnSegment(const Vec3& a, const Vec3& b, const Vec3& p) {
  Vec3 ab = b - a;
  float len2 = glm::dot(ab, ab);
  // A capsule no taller than its two caps has a equal to b; dividing by its zero length would give
  // NaN.
  if (len2 <= 0.0f) return a;
  float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
  return a + ab * t;
}

// Solves the quadratic for a unit d, taking the nearer root only. With r = 1 at the origin, o =
// (-3, 0, 0) and d = (1, 0, 0): b = -3, k = 8, disc = 1, so t = 2.
bool RaySphereAt(const Vec3& c, float r, const Vec3& o, const Vec3& d, float& t) {
  Vec3 oc = o - c;
  float b = glm::dot(oc, d);
  float k = glm::dot(oc, oc) - r * r;
  float disc = b * b - k;
  if (disc < 0.0f) return false;
  t = -b - std::sqrt(disc);
  return t >= 0.0f;
}

}  // namespace

Pose PoseOf(const Transform& t) {
  Pose p{t.position(), t.rotation(), t.lossyScale(), true};
  p.finite = math::IsFinite(p.position) && Finite(p.rotation) && math::IsFinite(p.scale);
  return p;
}

Box WorldBox(const BoxCollider& c, const Pose& pose) {
  // The centre keeps the sign of the scale, so mirroring moves it to the other side; the half
  // extents drop it, because the slab test and the clamp need them non-negative.
  return {pose.position + pose.rotation * (c.center() * pose.scale), pose.rotation, Abs(c.size() * pose.scale) * 0.5f};
}

Sphere WorldSphere(const SphereCollider& c, const Pose& pose) {
  Vec3 s = Abs(pose.scale);
  // A sphere cannot become an ellipsoid, so the largest axis scale wins: radius 0.5 at scale (1,
  // 2, -4) gives 2.
  return {pose.position + pose.rotation * (c.center() * pose.scale), c.radius() * std::max({s.x, s.y, s.z})};
}

Capsule WorldCapsule(const CapsuleCollider& c, const Pose& pose) {
  int axis = std::clamp(c.direction(), 0, 2);
  Vec3 s = Abs(pose.scale);
  float along = s[axis];
  float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  float r = c.radius() * across;
  // The half height never falls below the radius, which keeps a short capsule a sphere. Radius
  // 0.5, height 2 along Y at scale (1, 3, 2) gives r = 1 and half = 3, so the segment ends lie 2
  // from the centre.
  float half = std::max(c.height() * along * 0.5f, r);
  Vec3 unit(0.0f);
  unit[axis] = 1.0f;
  Vec3 centre = pose.position + pose.rotation * (c.center() * pose.scale);
  Vec3 dir = pose.rotation * unit;
  return {centre - dir * (half - r), centre + dir * (half - r), r};
}

bool Raycast(const Box& s, const Vec3& origin, const Vec3& dir, float maxDistance, float& t, Vec3& normal) {
  Quat inv = glm::inverse(s.rotation);
  Vec3 o = inv * (origin - s.center);
  Vec3 d = inv * dir;
  float tmin = -kHuge, tmax = kHuge;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to a slab never crosses its planes: it misses if it starts outside them,
    // otherwise this axis sets no limit.
    if (std::fabs(d[i]) < 1e-12f) {
      if (o[i] < -s.half[i] || o[i] > s.half[i]) return false;
      continue;
    }
    float t1 = (-s.half[i] - o[i]) / d[i];
    float t2 = (s.half[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  // A negative entry distance means that the origin is inside the box or the box is behind it.
  if (axis < 0 || tmin < 0.0f || tmin > maxDistance) return false;
  Vec3 n(0.0f);
  n[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
  t = tmin;
  normal = s.rotation * n;
  return true;
}

bool Raycast(const Sphere& s, const Vec3& origin, const Vec3& dir, float maxDistance, float& t, Vec3& normal) {
  if (glm::dot(origin - s.center, origin - s.center) <= s.radius * s.radius) return false;
  if (!RaySphereAt(s.center, s.radius, origin, dir, t) || t > maxDistance) return false;
  normal = glm::normalize(origin + dir * t - s.center);
  return true;
}

bool Raycast(const Capsule& s, const Vec3& origin, const Vec3& dir, float maxDistance, float& t, Vec3& normal) {
  Vec3 onAxis = ClosestOnSegment(s.a, s.b, origin);
  if (glm::dot(origin - onAxis, origin - onAxis) <= s.radius * s.radius) return false;
  float best = kHuge;
  Vec3 ab = s.b - s.a;
  float len2 = glm::dot(ab, ab);
  // The side: a ray against the infinite cylinder, kept where it lands between the caps.
  if (len2 > 0.0f) {
    Vec3 axis = ab / std::sqrt(len2);
    Vec3 oa = origin - s.a;
    // Removing the part along the axis leaves a flat ray-against-circle problem. When qa is almost
    // zero the ray runs along the axis and only the caps can be hit.
    Vec3 dp = dir - axis * glm::dot(dir, axis);
    Vec3 op = oa - axis * glm::dot(oa, axis);
    float qa = glm::dot(dp, dp), qb = 2.0f * glm::dot(dp, op), qc = glm::dot(op, op) - s.radius * s.radius;
    float disc = qb * qb - 4.0f * qa * qc;
    if (qa > 1e-12f && disc >= 0.0f) {
      float ts = (-qb - std::sqrt(disc)) / (2.0f * qa);
      float along = glm::dot(oa + dir * ts, axis);
      if (ts >= 0.0f && along >= 0.0f && along * along <= len2) best = ts;
    }
  }
  float tc;
  // Whole spheres serve as caps: their inner halves lie within the capsule, so from an outside
  // origin the smallest entry is still the true surface.
  if (RaySphereAt(s.a, s.radius, origin, dir, tc)) best = std::min(best, tc);
  if (RaySphereAt(s.b, s.radius, origin, dir, tc)) best = std::min(best, tc);
  if (best > maxDistance || best >= kHuge) return false;
  t = best;
  Vec3 p = origin + dir * t;
  normal = glm::normalize(p - ClosestOnSegment(s.a, s.b, p));
  return true;
}

Vec3 ClosestPoint(const Box& s, const Vec3& p) {
  Quat inv = glm::inverse(s.rotation);
  Vec3 local = glm::clamp(inv * (p - s.center), -s.half, s.half);
  return s.center + s.rotation * local;
}

Vec3 ClosestPoint(const Sphere& s, const Vec3& p) {
  Vec3 d = p - s.center;
  float len = glm::length(d);
  // This also covers a point at the centre, where the division below would be by zero.
  if (len <= s.radius) return p;
  return s.center + d / len * s.radius;
}

Vec3 ClosestPoint(const Capsule& s, const Vec3& p) {
  Vec3 c = ClosestOnSegment(s.a, s.b, p);
  Vec3 d = p - c;
  float len = glm::length(d);
  if (len <= s.radius) return p;
  return c + d / len * s.radius;
}

Bounds BoundsOf(const Box& s) {
  Mat4 m = glm::mat4_cast(s.rotation);
  Vec3 e(0.0f);
  // Each matrix column is a box axis in world space, and the absolute sums give the reach per
  // world axis. A half extent of 1 turned 45 degrees about Z reaches about 1.414 in X.
  for (int i = 0; i < 3; ++i) e += Abs(Vec3(m[i]) * s.half[i]);
  return Bounds(s.center, e * 2.0f);
}

Bounds BoundsOf(const Sphere& s) {
  return Bounds(s.center, Vec3(s.radius * 2.0f));
}

Bounds BoundsOf(const Capsule& s) {
  Bounds b;
  b.SetMinMax(glm::min(s.a, s.b) - Vec3(s.radius), glm::max(s.a, s.b) + Vec3(s.radius));
  return b;
}

Bounds Transformed(const Bounds& local, const Mat4& m) {
  // w = 1 lets the translation act on the centre; the extents below use only the columns that
  // carry rotation and scale.
  Vec3 c = Vec3(m * Vec4(local.center, 1.0f));
  Vec3 e(0.0f);
  for (int i = 0; i < 3; ++i) e += Abs(Vec3(m[i]) * local.extents[i]);
  return Bounds(c, e * 2.0f);
}

}  // namespace engine::shapes
