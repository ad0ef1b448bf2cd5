/*
 * Keeps the set of colliders and bodies that take part in the simulation, and the gravity acting
 * on them. Adding a component only makes a record, indexes it by address and raises a flag; no
 * shape or Bullet body is built here. Removing undoes the links first and frees the record last,
 * because other records and Bullet hold plain pointers into it.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/engine/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {

// --- The system ---------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {
  // Bullet's world starts with its own default gravity, so the member's value has to be pushed
  // into it.
  SetGravity(_gravity);
}

PhysicsWorld::~PhysicsWorld() {
  // Components can outlive the world, so their back pointers are cleared while the records still
  // exist.
  for (auto& r : _impl->colliders) r->c->SetWorld(nullptr);
  for (auto& b : _impl->bodies) b->rb->SetWorld(nullptr);
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  if (!math::IsFinite(gravity)) {
    Log::Error("[Physics] gravity refused: it is not a finite vector");
    return;
  }
  _gravity = gravity;
  _impl->world.setGravity(Bt(gravity));
  _impl->wakeAll = true;  // applied at the next sync
  // A counted change keeps the next step from being taken as idle and repeating old contacts.
  ++_impl->changes;
}

void PhysicsWorld::Add(Collider& collider) {
  if (_impl->Find(collider)) return;
  auto r = std::make_unique<ColliderRec>();
  r->c = &collider;
  r->ref = Ref<Collider>(&collider);
  // Colliders and bodies draw from one rising counter, so a serial is not reused and can order
  // contact pairs.
  r->serial = _impl->nextSerial++;
  _impl->colliderIndex[&collider] = r.get();
  _impl->colliders.push_back(std::move(r));
  _impl->membershipChanged = true;
  collider.SetWorld(this);
}

void PhysicsWorld::Remove(Collider& collider) {
  ColliderRec* r = _impl->Find(collider);
  if (!r) return;
  _impl->Unplace(*r);
  if (r->child && r->body)
    if (BodyRec* b = _impl->Find(*r->body)) std::erase(b->children, r);
  // With its pairs gone, a removed collider causes no exit message at the next step.
  std::erase_if(_impl->pairs, [r](const auto& e) { return e.first.first == r->serial || e.first.second == r->serial; });
  // The shape outlives its record because a Bullet compound refers to its child shapes by plain
  // pointer.
  if (r->shape) _impl->retiredShapes.push_back(std::move(r->shape));
  if (r->mesh) _impl->retiredMeshes.push_back(std::move(r->mesh));
  _impl->colliderIndex.erase(&collider);
  std::erase_if(_impl->colliders, [r](const auto& p) { return p.get() == r; });
  _impl->membershipChanged = true;
  collider.SetWorld(nullptr);
}

void PhysicsWorld::Add(Rigidbody& body) {
  if (_impl->Find(body)) return;
  auto b = std::make_unique<BodyRec>();
  b->rb = &body;
  b->ref = Ref<Rigidbody>(&body);
  b->serial = _impl->nextSerial++;
  _impl->bodyIndex[&body] = b.get();
  _impl->bodies.push_back(std::move(b));
  _impl->membershipChanged = true;
  body.SetWorld(this);
}

void PhysicsWorld::Remove(Rigidbody& body) {
  BodyRec* b = _impl->Find(body);
  if (!b) return;
  // Bullet keeps a plain pointer to the body, so it must leave the world before its record is
  // destroyed below.
  if (b->body) _impl->world.removeRigidBody(b->body.get());
  // The body's colliders stay registered; they only lose their link to it and their place in its
  // compound.
  for (auto& r : _impl->colliders) {
    if (r->body != &body) continue;
    _impl->Unplace(*r);
    r->body = nullptr;
    r->child = false;
    r->childIndex = -1;
  }
  _impl->bodyIndex.erase(&body);
  std::erase_if(_impl->bodies, [b](const auto& p) { return p.get() == b; });
  _impl->membershipChanged = true;
  body.SetWorld(nullptr);
}

}  // namespace engine
