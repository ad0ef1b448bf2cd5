/*
 * Forwards the static physics calls to the PhysicsWorld of the current engine, and resolves the
 * object, transform and body behind a hit or a collision. Settings go through World(), since they
 * need a world to hold them. Queries go through ExistingWorld() and report no hits when there is
 * none.
 */
#include "platform/physics/Physics.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {
namespace {
PhysicsWorld& World() {
  return Engine::Current().System<PhysicsWorld>();
}
// Queries need no world made for them: before a collider joins one there is nothing to hit.
PhysicsWorld* ExistingWorld() {
  return Engine::Current().FindSystem<PhysicsWorld>();
}
}  // namespace

Rigidbody* RaycastHit::rigidbody() const {
  // The body may sit on an ancestor of the collider's object, and is null when that body is
  // inactive; transform() below is the collider's own.
  return collider ? collider->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
  return collider ? &collider->transform() : nullptr;
}

// Defined here because Collision.h only forward-declares Collider and cannot call into it.
GameObject* Collision::gameObject() const {
  return collider ? &collider->gameObject() : nullptr;
}
Rigidbody* Collision::rigidbody() const {
  return collider ? collider->attachedRigidbody() : nullptr;
}

Vec3 Physics::gravity() {
  return World().gravity();
}
void Physics::SetGravity(const Vec3& gravity) {
  World().SetGravity(gravity);
}
bool Physics::queriesHitTriggers() {
  return World().queriesHitTriggers();
}
void Physics::SetQueriesHitTriggers(bool hit) {
  World().SetQueriesHitTriggers(hit);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  auto* world = ExistingWorld();
  // Without a world the result is false and hit keeps what the caller had in it.
  return world && world->Raycast(ray, hit, maxDistance, layerMask, triggers);
}
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}
bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  RaycastHit hit;
  // The hit is thrown away, but the shared path keeps the yes-or-no answer in step with the full
  // query.
  return Raycast(ray, hit, maxDistance, layerMask, triggers);
}
std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
  auto* world = ExistingWorld();
  return world ? world->RaycastAll(ray, maxDistance, layerMask, triggers) : std::vector<RaycastHit>{};
}
std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  auto* world = ExistingWorld();
  // With no world the list is empty, so callers can loop over it without a check.
  return world ? world->OverlapSphere(center, radius, layerMask, triggers) : std::vector<Collider*>{};
}

}  // namespace engine
