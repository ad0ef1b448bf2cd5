#pragma once

#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;

// One point where two colliders touch; the normal points from the other collider toward this one.
struct ContactPoint {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float separation = 0.0f;  // negative while they overlap
  Ref<Collider> thisCollider;
  Ref<Collider> otherCollider;
};

// What OnCollisionEnter/Stay/Exit receive: the other collider, the contact points (none on exit) and the
// velocity of the other body relative to this one, taken before the step resolved the contact.
// Valid for the length of the call.
class Collision final : public Object {
 public:
  Ref<Collider> collider;
  std::vector<ContactPoint> contacts;
  Vec3 relativeVelocity{0.0f};

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
  GameObject* gameObject() const;
  Rigidbody* rigidbody() const;
};

}  // namespace engine
