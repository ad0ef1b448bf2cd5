#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class PhysicsWorld;

enum class ForceMode { Force, Impulse, VelocityChange };

// Bits of Rigidbody::constraints: axes along which the body does not move or about which it does not turn.
namespace RigidbodyConstraints {
inline constexpr int None = 0;
inline constexpr int FreezePositionX = 1 << 1;
inline constexpr int FreezePositionY = 1 << 2;
inline constexpr int FreezePositionZ = 1 << 3;
inline constexpr int FreezeRotationX = 1 << 4;
inline constexpr int FreezeRotationY = 1 << 5;
inline constexpr int FreezeRotationZ = 1 << 6;
inline constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
inline constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
inline constexpr int FreezeAll = FreezePosition | FreezeRotation;
}  // namespace RigidbodyConstraints

// Makes its object move under physics: the solid colliders on the object and under it (down to the next
// Rigidbody) form its shape. A kinematic body is moved only by its transform (each set is a teleport) and
// pushes dynamic bodies; a dynamic one is moved by gravity, forces and contacts and writes its pose back to
// the transform after every fixed step. Forces and velocity changes take effect at the next fixed step.
class Rigidbody final : public Component {
 public:
  ~Rigidbody() override;
  void Bind(Fields& f) override;
  bool IsBehaviour() const override { return false; }
  void OnEnable() override;
  void OnDisable() override;

  float mass() const { return _mass; }
  // Refused with a log line unless positive and finite.
  bool SetMass(float mass);
  bool isKinematic() const { return _isKinematic; }
  void SetIsKinematic(bool kinematic);
  bool useGravity() const { return _useGravity; }
  void SetUseGravity(bool use);
  int constraints() const { return _constraints; }
  void SetConstraints(int constraints);

  const Vec3& velocity() const { return _velocity; }
  bool SetVelocity(const Vec3& velocity);
  const Vec3& angularVelocity() const { return _angularVelocity; }  // radians per second
  bool SetAngularVelocity(const Vec3& velocity);

  // Force: newtons over the next step; Impulse: newton-seconds at once; VelocityChange: metres per second
  // regardless of mass. Ignored on a kinematic body; a non-finite vector is refused with a log line.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  // Pushes the body away from `position` with `force` falling off linearly to 0 at `radius` (radius 0:
  // no falloff); nothing beyond the radius. The direction starts `upwardsModifier` below the position,
  // which lifts the push.
  void AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  // --- Used by the physics world ---
  struct Pending {
    Vec3 force{0.0f};
    Vec3 impulse{0.0f};
    Vec3 velocityChange{0.0f};
    bool velocitySet = false;
    bool angularVelocitySet = false;
  };
  Pending& pending() { return _pending; }
  void StoreVelocities(const Vec3& linear, const Vec3& angular) {
    _velocity = linear;
    _angularVelocity = angular;
  }
  uint64_t revision() const { return _revision; }
  void SetWorld(PhysicsWorld* world) { _world = world; }

 private:
  void Touch();

  float _mass = 1.0f;
  bool _isKinematic = false;
  bool _useGravity = true;
  int _constraints = RigidbodyConstraints::None;
  Vec3 _velocity{0.0f};
  Vec3 _angularVelocity{0.0f};
  Pending _pending;
  uint64_t _revision = 1;
  PhysicsWorld* _world = nullptr;
};

}  // namespace engine
