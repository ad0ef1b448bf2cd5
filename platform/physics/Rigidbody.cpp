/*
 * Keeps a body's settings and gathers what game code asks of it until the physics world collects
 * it. A changed setting raises the revision, and Sync then rebuilds the Bullet body. Velocities
 * and forces cause no rebuild: they wait in the pending record, which a stepping Sync applies and
 * clears. Enabling adds the component to the world; disabling or destroying it takes it out.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

// The revision says which body changed. Sync's early return compares no counter of bodies, so the
// change is also reported through Collider; otherwise a query could miss it.
void Rigidbody::Touch() {
  ++_revision;
  Collider::NoteChange();
}

Rigidbody::~Rigidbody() {
  if (_world) _world->Remove(*this);
}

void Rigidbody::Bind(Fields& f) {
  f("mass", _mass);
  f("isKinematic", _isKinematic);
  f("useGravity", _useGravity);
  f("constraints", _constraints);
  if (f.IsReading()) {
    // The value was read straight into the field, so there is no earlier mass to keep as SetMass
    // does; zero, negative, NaN and infinite all become 1.
    if (!(_mass > 0.0f) || !std::isfinite(_mass)) {
      Log::Error("[Physics] Rigidbody on '" + name() + "': mass " + std::to_string(_mass) + " refused; 1 is used");
      _mass = 1.0f;
    }
    Touch();
  }
}

void Rigidbody::OnEnable() {
  Engine::Current().System<PhysicsWorld>().Add(*this);
}

void Rigidbody::OnDisable() {
  if (_world) _world->Remove(*this);
}

bool Rigidbody::SetMass(float mass) {
  if (!(mass > 0.0f) || !std::isfinite(mass)) {
    Log::Error("[Physics] Rigidbody on '" + name() + "': mass " + std::to_string(mass) + " refused");
    return false;
  }
  _mass = mass;
  Touch();
  return true;
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (_isKinematic == kinematic) return;
  _isKinematic = kinematic;
  Touch();
}

void Rigidbody::SetUseGravity(bool use) {
  if (_useGravity == use) return;
  _useGravity = use;
  Touch();
}

void Rigidbody::SetConstraints(int constraints) {
  if (_constraints == constraints) return;
  _constraints = constraints;
  Touch();
}

bool Rigidbody::SetVelocity(const Vec3& velocity) {
  if (!math::IsFinite(velocity)) {
    Log::Error("[Physics] Rigidbody on '" + name() + "': velocity refused: not finite");
    return false;
  }
  _velocity = velocity;
  _pending.velocitySet = true;
  // Setting replaces what was queued before it, except forces. A VelocityChange of 2 followed by a
  // set of 5 gives 5; the other order gives 7.
  _pending.velocityChange = Vec3(0.0f);
  _pending.impulse = Vec3(0.0f);
  return true;
}

bool Rigidbody::SetAngularVelocity(const Vec3& velocity) {
  if (!math::IsFinite(velocity)) {
    Log::Error("[Physics] Rigidbody on '" + name() + "': angular velocity refused: not finite");
    return false;
  }
  _angularVelocity = velocity;
  _pending.angularVelocitySet = true;
  return true;
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (!math::IsFinite(force)) {
    Log::Error("[Physics] Rigidbody on '" + name() + "': force refused: not finite");
    return;
  }
  if (_isKinematic) return;
  switch (mode) {
    case ForceMode::Force:
      _pending.force += force;
      break;
    case ForceMode::Impulse:
      _pending.impulse += force;
      break;
    case ForceMode::VelocityChange:
      _pending.velocityChange += force;
      break;
  }
}

void Rigidbody::AddExplosionForce(float force, const Vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!std::isfinite(force) || !math::IsFinite(position) || !std::isfinite(radius) || !std::isfinite(upwardsModifier)) {
    Log::Error("[Physics] Rigidbody on '" + name() + "': explosion refused: not finite");
    return;
  }
  Vec3 at = transform().position();
  float distance = glm::length(at - position);
  // A radius of 0 or less means no limit and no falloff.
  if (radius > 0.0f && distance > radius) return;
  // Only the direction uses the lowered point; the falloff uses the true distance. Explosion at
  // the origin, body at (3, 0, 0), modifier 4, radius 6, force 10: the direction is (0.6, 0.8, 0),
  // the falloff 0.5, the push (3, 4, 0).
  Vec3 dir = at - (position - Vec3(0.0f, upwardsModifier, 0.0f));
  float len = glm::length(dir);
  // A body exactly at the lowered point has no direction to be pushed in.
  if (len <= 0.0f) return;
  float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
  AddForce(dir / len * (force * falloff), mode);
}

}  // namespace engine
