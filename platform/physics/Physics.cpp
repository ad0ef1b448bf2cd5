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
}  // namespace

Rigidbody* RaycastHit::rigidbody() const {
  return collider ? collider->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
  return collider ? &collider->transform() : nullptr;
}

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
  return World().Raycast(ray, hit, maxDistance, layerMask, triggers);
}
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  return World().Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}
bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  RaycastHit hit;
  return World().Raycast(ray, hit, maxDistance, layerMask, triggers);
}
std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
  return World().RaycastAll(ray, maxDistance, layerMask, triggers);
}
std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                              QueryTriggerInteraction triggers) {
  return World().OverlapSphere(center, radius, layerMask, triggers);
}

}  // namespace engine
