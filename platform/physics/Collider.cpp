/*
 * Keeps each collider's settings and its place in the physics world, and answers geometric
 * questions about its current shape. Enabling adds the collider to the current engine's
 * PhysicsWorld; disabling or destroying it takes it out through the stored world pointer. A
 * changed setting ends in Touch(), which raises both the collider's own revision and the count
 * shared by all colliders. bounds() and ClosestPoint() need no world: they build the shape afresh
 * from the transform on each call, while Raycast() goes through the world.
 */
#include "platform/physics/Collider.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Log.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {
namespace {

// The position of a name is the value of _direction, and WorldCapsule uses that number as a vector
// index, so the order must stay X, Y, Z.
constexpr std::string_view kDirectionNames[] = {"X", "Y", "Z"};

// Setters call this before they write, so a refused NaN or infinity leaves both the old value and
// the revision as they were.
bool FiniteVec(const Vec3& v, const Collider& c, const char* what) {
  if (math::IsFinite(v)) return true;
  Log::Error(std::string("[Physics] ") + c.typeName() + " on '" + c.name() + "': " + what + " refused: not finite");
  return false;
}
bool FiniteFloat(float v, const Collider& c, const char* what) {
  if (std::isfinite(v)) return true;
  Log::Error(std::string("[Physics] ") + c.typeName() + " on '" + c.name() + "': " + what + " refused: not finite");
  return false;
}

}  // namespace

Collider::~Collider() {
  if (_world) _world->Remove(*this);
}

// Derived Bind methods call this first and read their own fields afterwards without another
// Touch(), so this one count stands for the whole read.
void Collider::Bind(Fields& f) {
  f("isTrigger", _isTrigger);
  if (f.IsReading()) Touch();
}

void Collider::OnEnable() {
  Engine::Current().System<PhysicsWorld>().Add(*this);
}

void Collider::OnDisable() {
  if (_world) _world->Remove(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  // An equal value leaves the revision alone and so asks for no rebuild. The other setters count
  // each accepted call, even with the same value.
  if (_isTrigger == trigger) return;
  _isTrigger = trigger;
  Touch();
}

Rigidbody* Collider::attachedRigidbody() const {
  if (!HasGameObject()) return nullptr;
  for (GameObject* o = &gameObject(); o; o = o->parent()) {
    // The search ends at the nearest body even when that one is inactive: a disabled body on the
    // parent gives null although the grandparent has an enabled one.
    if (auto* rb = o->GetComponent<Rigidbody>()) return rb->isActiveAndEnabled() ? rb : nullptr;
  }
  return nullptr;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  if (!_world) return false;
  return _world->RaycastCollider(*this, ray, hit, maxDistance);
}

Bounds Collider::bounds() const {
  shapes::Pose pose = shapes::PoseOf(transform());
  switch (kind()) {
    case Kind::Box:
      return shapes::BoundsOf(shapes::WorldBox(static_cast<const BoxCollider&>(*this), pose));
    case Kind::Sphere:
      return shapes::BoundsOf(shapes::WorldSphere(static_cast<const SphereCollider&>(*this), pose));
    case Kind::Capsule:
      return shapes::BoundsOf(shapes::WorldCapsule(static_cast<const CapsuleCollider&>(*this), pose));
    case Kind::Mesh: {
      const auto& mesh = static_cast<const MeshCollider&>(*this).sharedMesh();
      // Without a mesh the box shrinks to the object's position, which ClosestPoint() then returns
      // for every finite point.
      if (!mesh) return Bounds(pose.position, Vec3(0.0f));
      return shapes::Transformed(mesh->bounds(), transform().localToWorldMatrix());
    }
  }
  return Bounds();
}

Vec3 Collider::ClosestPoint(const Vec3& point) const {
  shapes::Pose pose = shapes::PoseOf(transform());
  switch (kind()) {
    case Kind::Box:
      return shapes::ClosestPoint(shapes::WorldBox(static_cast<const BoxCollider&>(*this), pose), point);
    case Kind::Sphere:
      return shapes::ClosestPoint(shapes::WorldSphere(static_cast<const SphereCollider&>(*this), pose), point);
    case Kind::Capsule:
      return shapes::ClosestPoint(shapes::WorldCapsule(static_cast<const CapsuleCollider&>(*this), pose), point);
    case Kind::Mesh: {
      // The mesh's bounds stand in for its triangles.
      Bounds b = bounds();
      // A point inside this box comes back unchanged, even when it lies off the triangles.
      return glm::clamp(point, b.min(), b.max());
    }
  }
  return point;
}

void BoxCollider::Bind(Fields& f) {
  Collider::Bind(f);
  f("center", _center);
  f("size", _size);
}
void BoxCollider::SetCenter(const Vec3& center) {
  if (!FiniteVec(center, *this, "center")) return;
  _center = center;
  Touch();
}
// A negative size is accepted, since WorldBox takes absolute values: -2 at scale 1 gives a half
// extent of 1.
void BoxCollider::SetSize(const Vec3& size) {
  if (!FiniteVec(size, *this, "size")) return;
  _size = size;
  Touch();
}

void SphereCollider::Bind(Fields& f) {
  Collider::Bind(f);
  f("center", _center);
  f("radius", _radius);
}
void SphereCollider::SetCenter(const Vec3& center) {
  if (!FiniteVec(center, *this, "center")) return;
  _center = center;
  Touch();
}
void SphereCollider::SetRadius(float radius) {
  if (!FiniteFloat(radius, *this, "radius")) return;
  _radius = radius;
  Touch();
}

void CapsuleCollider::Bind(Fields& f) {
  Collider::Bind(f);
  f("center", _center);
  f("radius", _radius);
  f("height", _height);
  f.Enum("direction", _direction, kDirectionNames);
}
void CapsuleCollider::SetCenter(const Vec3& center) {
  if (!FiniteVec(center, *this, "center")) return;
  _center = center;
  Touch();
}
void CapsuleCollider::SetRadius(float radius) {
  if (!FiniteFloat(radius, *this, "radius")) return;
  _radius = radius;
  Touch();
}
void CapsuleCollider::SetHeight(float height) {
  if (!FiniteFloat(height, *this, "height")) return;
  _height = height;
  Touch();
}
void CapsuleCollider::SetDirection(int direction) {
  if (direction < 0 || direction > 2) {
    Log::Error("[Physics] CapsuleCollider on '" + name() + "': direction " + std::to_string(direction) +
               " refused (0 = X, 1 = Y, 2 = Z)");
    return;
  }
  _direction = direction;
  Touch();
}

void MeshCollider::Bind(Fields& f) {
  Collider::Bind(f);
  f("sharedMesh", _mesh);
}
// Null is allowed and leaves the collider without a shape.
void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
  _mesh = std::move(mesh);
  Touch();
}

}  // namespace engine
