#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"

namespace engine {

class Collider;
class Rigidbody;

// The physics of one engine, on Bullet. Each fixed step (after the behaviours' FixedUpdate) it takes the
// colliders' and bodies' current state and poses from their components, advances the bodies by the
// fixed step, writes the dynamic bodies' poses back to their transforms, and then sends the trigger and
// collision messages of the step: enter and stay for the touching pairs, then exit for the pairs that
// parted. A pair touches when a trigger overlaps another collider (any two, moving or not) or when two
// solid colliders, at least one on a dynamic body, are within the contact offset. Queries see the
// transforms as they are at the moment of the query.
//
// A dynamic body that has come to rest sleeps (still, velocities zero, its contacts kept) until something
// changes its situation: a push, a move or a change of its own, a body touching it, a solid collider moved
// against it or coming or going. A body that has fallen far below everything else in the world sleeps
// there too, where it can meet nothing but other fallen bodies. A step in which nothing is awake and nothing has
// changed since steps that found the same contacts sends those contacts again without simulating.
class PhysicsWorld final : public EngineSystem {
 public:
  // Solid contacts count from this separation on.
  static constexpr float kContactOffset = 0.01f;

  PhysicsWorld();
  ~PhysicsWorld() override;

  void FixedStep(float dt) override;

  const Vec3& gravity() const { return _gravity; }
  void SetGravity(const Vec3& gravity);
  bool queriesHitTriggers() const { return _queriesHitTriggers; }
  void SetQueriesHitTriggers(bool hit) { _queriesHitTriggers = hit; }

  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction triggers);
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                     QueryTriggerInteraction triggers);
  bool RaycastCollider(const Collider& collider, const Ray& ray, RaycastHit& hit, float maxDistance);
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask,
                                       QueryTriggerInteraction triggers);

  // Components join while they are enabled on an active object.
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);

 private:
  struct Impl;

  std::unique_ptr<Impl> _impl;
  Vec3 _gravity{0.0f, -9.81f, 0.0f};
  bool _queriesHitTriggers = true;
};

}  // namespace engine
