#pragma once

// Exact world-space geometry of the primitive colliders, for ray casts, closest points and bounds.

#include "platform/engine/Math.h"
#include "platform/render/Bounds.h"

namespace engine {

class BoxCollider;
class CapsuleCollider;
class SphereCollider;
class Transform;

namespace shapes {

struct Pose {
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale{1.0f};
  bool finite = true;
};
Pose PoseOf(const Transform& t);

struct Box {
  Vec3 center{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 half{0.0f};
};
struct Sphere {
  Vec3 center{0.0f};
  float radius = 0.0f;
};
// The segment a..b swept by the radius.
struct Capsule {
  Vec3 a{0.0f}, b{0.0f};
  float radius = 0.0f;
};

Box WorldBox(const BoxCollider& c, const Pose& pose);
Sphere WorldSphere(const SphereCollider& c, const Pose& pose);
Capsule WorldCapsule(const CapsuleCollider& c, const Pose& pose);

// Ray (unit direction) against a shape: the entry distance and outward normal; no hit from inside.
bool Raycast(const Box& s, const Vec3& origin, const Vec3& dir, float maxDistance, float& t, Vec3& normal);
bool Raycast(const Sphere& s, const Vec3& origin, const Vec3& dir, float maxDistance, float& t, Vec3& normal);
bool Raycast(const Capsule& s, const Vec3& origin, const Vec3& dir, float maxDistance, float& t, Vec3& normal);

Vec3 ClosestPoint(const Box& s, const Vec3& p);
Vec3 ClosestPoint(const Sphere& s, const Vec3& p);
Vec3 ClosestPoint(const Capsule& s, const Vec3& p);

Bounds BoundsOf(const Box& s);
Bounds BoundsOf(const Sphere& s);
Bounds BoundsOf(const Capsule& s);
// The box around `local` carried by the matrix.
Bounds Transformed(const Bounds& local, const Mat4& m);

}  // namespace shapes
}  // namespace engine
