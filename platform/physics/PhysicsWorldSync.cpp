// Keeping the Bullet world in step with the components: where colliders and bodies are, which bodies
// are built how, what they were pushed with, and who sleeps.

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {

// Detaches the collider from wherever it is now: its own object leaves the world, or the body
// carrying it is marked for a rebuild. It reads the record's current body and child, so call it
// before changing either.
void PhysicsWorld::Impl::Unplace(ColliderRec& r) {
  const bool solid = !r.c->isTrigger();
  if (r.object) {
    world.removeCollisionObject(r.object.get());
    r.object.reset();
    ++changes;
    wakeAll = wakeAll || solid;  // what rested on it must fall
  }
  if (r.child && r.body)
    if (BodyRec* b = Find(*r.body)) b->dirty = true;
  r.placed = false;
}

// Creates the collider's own static object when it is missing and moves it when its transform has
// changed. Children return at once, since their body's shape carries them.
void PhysicsWorld::Impl::Place(ColliderRec& r) {
  if (r.child) return;
  if (!r.object && r.usable) {
    r.object = std::make_unique<btCollisionObject>();
    r.object->setCollisionShape(r.shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (r.c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.object->setCollisionFlags(flags);
    r.object->setFriction(kFriction);
    // A trigger is always awake, so that it meets any collider; a solid one only meets what is awake (it
    // never moves by itself, and whatever sleeps beside it wakes when it is moved).
    r.object->setActivationState(r.c->isTrigger() ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    r.object->setUserIndex(kColliderTag);
    // Queries and contacts get back to the record through this pointer, so the record must keep
    // its address while the object exists.
    r.object->setUserPointer(&r);
    r.placed = false;
  }
  if (!r.object) return;
  uint64_t stamp = PoseStamp(r.c->transform());
  // Bullet hands out a broadphase handle when an object is added, so a null handle means it is not
  // in the world yet.
  bool added = r.object->getBroadphaseHandle() != nullptr;
  if (added && r.placed && stamp == r.stamp) return;
  shapes::Pose pose = shapes::PoseOf(r.c->transform());
  // A bad pose leaves the object where it last was, or out of the world if it was never added.
  // poseRefused keeps the log to one line until a finite pose arrives.
  if (!pose.finite) {
    if (!r.poseRefused) Log::Error("[Physics] " + Who(*r.c) + " refused: its position is not a finite number");
    r.poseRefused = true;
    r.stamp = stamp;
    return;
  }
  r.poseRefused = false;
  Vec3 p;
  Quat q;
  ShapePose(*r.c, pose, p, q);
  const bool solid = !r.c->isTrigger();
  // WakeAround reads the box stored in the broadphase, which is the old place until
  // updateSingleAabb runs below. Without this call, bodies resting on the collider would stay
  // asleep in mid-air.
  if (added && solid) WakeAround(*r.object);  // where it was
  r.object->setWorldTransform(Bt(p, q));
  r.object->setInterpolationWorldTransform(Bt(p, q));
  if (!added) {
    world.addCollisionObject(r.object.get());
  } else {
    world.updateSingleAabb(r.object.get());
  }
  if (solid) WakeAround(*r.object);  // where it is now
  ++changes;
  r.placedStep = step;
  r.stamp = stamp;
  r.placed = true;
}

// Replaces the Bullet body with a new one made from the component's settings and its usable child
// colliders. Their shapes must be built already, which Sync sees to. Motion carries over from the
// old Bullet body, or from the component when there is none.
void PhysicsWorld::Impl::RebuildBody(BodyRec& b) {
  Rigidbody& rb = *b.rb;
  Vec3 linear = rb.velocity(), angular = rb.angularVelocity();
  ++changes;
  if (b.body) {
    wakeAll = true;
    // Read before the old body is destroyed. A velocity set since the last step is not lost,
    // because it is still pending and ApplyPending sets it later.
    linear = FromBt(b.body->getLinearVelocity());
    angular = FromBt(b.body->getAngularVelocity());
    world.removeRigidBody(b.body.get());
    b.body.reset();
  }
  b.compound = std::make_unique<btCompoundShape>();
  if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
  b.children.clear();
  // Colliders that are left out below, such as triggers, meshes and refused ones, keep -1.
  for (auto& r : colliders)
    if (r->body == &rb) r->childIndex = -1;
  b.stamp = PoseStamp(rb.transform());
  shapes::Pose bodyPose = shapes::PoseOf(rb.transform());
  if (!bodyPose.finite) {
    // Stays out of the world until its transform is a real pose again.
    if (!b.poseRefused)
      Log::Error("[Physics] Rigidbody on '" + rb.name() + "' refused: its position is not a finite number");
    b.poseRefused = true;
    // Staying dirty makes later syncs try again; until then there is no Bullet body, and PlaceBody
    // and WriteBack pass over the record.
    b.dirty = true;
    b.builtRevision = rb.revision();
    return;
  }
  b.poseRefused = false;
  Quat inv = glm::inverse(bodyPose.rotation);
  for (auto& r : colliders) {
    if (!r->child || r->body != &rb || !r->usable) continue;
    shapes::Pose pose = shapes::PoseOf(r->c->transform());
    if (!pose.finite) {
      Log::Error("[Physics] " + Who(*r->c) + " refused: its position is not a finite number");
      continue;
    }
    Vec3 p;
    Quat q;
    ShapePose(*r->c, pose, p, q);
    // The collider's centre seen from the body: with an unrotated body at (5, 0, 0) and a centre
    // at (5, 1, 0), relPos is (0, 1, 0).
    r->relPos = inv * (p - bodyPose.position);
    r->relRot = glm::normalize(inv * q);
    // The list and the compound grow together, so this index names the same child in both;
    // PlaceBody relies on it to move children.
    r->childIndex = static_cast<int>(b.children.size());
    b.compound->addChildShape(Bt(r->relPos, r->relRot), r->shape.get());
    b.children.push_back(r.get());
  }
  b.kinematic = rb.isKinematic();
  // Mass 0 is Bullet's infinite mass: contacts cannot push the body.
  float mass = b.kinematic ? 0.0f : rb.mass();
  // A single collider is used without a compound around it. The Bullet body then sits at the
  // collider's centre instead of the transform, and offset holds the difference, which WriteBack
  // takes out again.
  b.direct = b.children.size() == 1;
  b.offset = b.direct ? Bt(b.children[0]->relPos, b.children[0]->relRot) : btTransform::getIdentity();
  btCollisionShape* shape = b.children.empty() ? static_cast<btCollisionShape*>(b.empty.get())
                            : b.direct         ? b.children[0]->shape.get()
                                               : static_cast<btCollisionShape*>(b.compound.get());
  btVector3 inertia(0, 0, 0);
  if (!b.kinematic) {
    if (b.children.empty()) {
      // Bullet reads zero inertia as "cannot turn", so a body without colliders gets a small one:
      // mass 2 gives 0.2 about each axis.
      inertia = btVector3(1, 1, 1) * (0.1f * mass);
    } else {
      shape->calculateLocalInertia(mass, inertia);
    }
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
  info.m_friction = kFriction;
  info.m_restitution = 0.0f;
  info.m_linearDamping = 0.0f;
  info.m_angularDamping = kAngularDamping;
  b.body = std::make_unique<btRigidBody>(info);
  btTransform start = Bt(bodyPose.position, bodyPose.rotation) * b.offset;
  b.body->setWorldTransform(start);
  b.body->setInterpolationWorldTransform(start);
  int flags = b.body->getCollisionFlags();
  if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  if (b.children.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  // The flags must be set before addRigidBody, which chooses the collision group by whether the
  // body is kinematic.
  b.body->setCollisionFlags(flags);
  if (b.kinematic)
    b.body->setActivationState(DISABLE_DEACTIVATION);  // moved by its transform, it wakes what it meets
  else
    b.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
  b.body->setUserIndex(kBodyTag);
  b.body->setUserPointer(&b);
  int k = rb.constraints();
  using namespace RigidbodyConstraints;
  // A factor of 0 cancels motion along that axis: FreezePositionY alone gives (1, 0, 1).
  b.body->setLinearFactor(
      btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1, k & FreezePositionZ ? 0 : 1));
  b.body->setAngularFactor(
      btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1, k & FreezeRotationZ ? 0 : 1));
  // addRigidBody gives a dynamic body the world's gravity unless this flag is already set.
  if (!rb.useGravity()) b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  world.addRigidBody(b.body.get());
  if (!rb.useGravity()) b.body->setGravity(btVector3(0, 0, 0));
  if (!b.kinematic) {
    b.body->setLinearVelocity(Bt(linear));
    b.body->setAngularVelocity(Bt(angular));
  }
  b.builtRevision = rb.revision();
  b.dirty = false;
}

// Carries transform changes made outside the simulation into the Bullet body, first for the body
// itself, then for its child colliders.
void PhysicsWorld::Impl::PlaceBody(BodyRec& b) {
  if (!b.body) return;
  Rigidbody& rb = *b.rb;
  uint64_t stamp = PoseStamp(rb.transform());
  if (stamp != b.stamp) {
    shapes::Pose pose = shapes::PoseOf(rb.transform());
    if (!pose.finite) {
      if (!b.poseRefused)
        Log::Error("[Physics] Rigidbody on '" + rb.name() + "' refused: its position is not a finite number");
      b.poseRefused = true;
    } else {
      b.poseRefused = false;
      btTransform t = Bt(pose.position, pose.rotation) * b.offset;
      b.body->setWorldTransform(t);
      // With both transforms equal the move is a teleport: Bullet takes a kinematic body's
      // velocity from the difference between them.
      b.body->setInterpolationWorldTransform(t);
      b.body->activate(true);
      world.updateSingleAabb(b.body.get());
      ++changes;
    }
    // Stored for a refused pose too, so the same bad pose is not examined again.
    b.stamp = stamp;
  }
  // Colliders on other objects under the body may have moved relative to it.
  if (b.children.empty()) return;
  shapes::Pose bodyPose = shapes::PoseOf(rb.transform());
  Quat inv = glm::inverse(bodyPose.rotation);
  bool moved = false;
  for (ColliderRec* r : b.children) {
    // A collider on the body's own object shares its transform and cannot move relative to it.
    if (&r->c->gameObject() == &rb.gameObject()) continue;
    shapes::Pose pose = shapes::PoseOf(r->c->transform());
    if (!pose.finite) continue;
    Vec3 p;
    Quat q;
    ShapePose(*r->c, pose, p, q);
    Vec3 relPos = inv * (p - bodyPose.position);
    Quat relRot = glm::normalize(inv * q);
    if (SameVec(relPos, r->relPos) && SameQuat(relRot, r->relRot)) continue;
    r->relPos = relPos;
    r->relRot = relRot;
    // There is no compound child to move here, so the body itself shifts: at (5, 0, 0), a relPos
    // going from (0, 1, 0) to (0, 2, 0) puts it at (5, 2, 0).
    if (b.direct) {
      b.offset = Bt(relPos, relRot);
      btTransform t = Bt(bodyPose.position, bodyPose.rotation) * b.offset;
      b.body->setWorldTransform(t);
      b.body->setInterpolationWorldTransform(t);
    } else {
      // False puts off recomputing the compound's bounds, which is done once after the loop.
      b.compound->updateChildTransform(r->childIndex, Bt(relPos, relRot), false);
    }
    moved = true;
  }
  if (moved) {
    if (!b.direct) b.compound->recalculateLocalAabb();
    b.body->activate(true);
    world.updateSingleAabb(b.body.get());
    ++changes;
  }
}

// Hands the requests gathered since the last step to Bullet. Set velocities go first, because they
// overwrite; changes, impulses and forces add to them. Requests for a kinematic or absent body are
// dropped.
void PhysicsWorld::Impl::ApplyPending(BodyRec& b) {
  auto& p = b.rb->pending();
  const bool any = p.velocitySet || p.angularVelocitySet || p.velocityChange != Vec3(0.0f) || p.impulse != Vec3(0.0f) ||
                   p.force != Vec3(0.0f);
  if (!any) return;
  ++changes;
  if (b.body && !b.kinematic) {
    b.body->activate(true);
    if (p.velocitySet) b.body->setLinearVelocity(Bt(b.rb->velocity()));
    if (p.angularVelocitySet) b.body->setAngularVelocity(Bt(b.rb->angularVelocity()));
    // setLinearVelocity ignores frozen axes, so the factor is applied by hand: (3, 4, 0) with y
    // frozen becomes (3, 0, 0). The impulse and force calls apply it themselves.
    btVector3 dv = Bt(p.velocityChange) * b.body->getLinearFactor();
    b.body->setLinearVelocity(b.body->getLinearVelocity() + dv);
    b.body->applyCentralImpulse(Bt(p.impulse));
    b.body->applyCentralForce(Bt(p.force));
  }
  p = Rigidbody::Pending();
}

// Brings Bullet up to date in a fixed order: where colliders belong, their shapes, the bodies made
// of those shapes, then poses. Pending forces are applied only when stepping, so a query leaves
// them waiting.
void PhysicsWorld::Impl::Sync(bool stepping) {
  // A query needs no sync when nothing physics reads has changed anywhere since the last one.
  Epochs now{Transform::poseChanges(), Collider::changes(), Mesh::changes(), Engine::hierarchyRevision()};
  if (!stepping && !membershipChanged && now == synced) return;
  if (membershipChanged) {
    ++changes;
    wakeAll = true;
  }
  membershipChanged = false;
  // Where each collider belongs: a body's compound, or an object of its own.
  for (auto& r : colliders) {
    Rigidbody* rb = AttachedBody(*r->c);
    // Triggers and meshes keep an object of their own even under a body. r->body is recorded for
    // them all the same, and SettleFallen uses it.
    bool child = rb && !r->c->isTrigger() && r->c->kind() != Collider::Kind::Mesh;
    if (rb != r->body || child != r->child) {
      // Must run before the two assignments below, as it marks the old body dirty; the new one is
      // marked after them.
      Unplace(*r);
      r->body = rb;
      r->child = child;
      if (child) Find(*rb)->dirty = true;
    }
  }
  // Shapes that changed.
  for (auto& r : colliders) {
    Collider& c = *r->c;
    // Scale is baked into the shape but belongs to the transform, so it is compared separately
    // from the collider's revision.
    bool changed = !r->built || c.revision() != r->builtRevision || !SameVec(c.transform().lossyScale(), r->builtScale);
    if (!changed && c.kind() == Collider::Kind::Mesh) {
      const auto& mesh = static_cast<MeshCollider&>(c).sharedMesh();
      // The pointer catches a swapped mesh, the version one edited in place.
      changed = mesh.get() != r->builtMesh || (mesh && mesh->version() != r->builtMeshVersion);
    }
    if (!changed) continue;
    Unplace(*r);
    BuildShape(*r);
    if (r->child) Find(*r->body)->dirty = true;
  }
  for (auto& b : bodies)
    if (b->dirty || b->rb->revision() != b->builtRevision) RebuildBody(*b);
  for (auto& r : colliders) Place(*r);
  for (auto& b : bodies) {
    PlaceBody(*b);
    if (stepping) ApplyPending(*b);
  }
  if (wakeAll) WakeAll();
  // Dirty bodies have been rebuilt and separate objects recreated by now, so the Bullet world no
  // longer uses the retired shapes. Clearing them earlier would leave bodies with dangling
  // pointers.
  retiredShapes.clear();
  retiredMeshes.clear();
  // Placing and writing back may have moved transforms themselves.
  synced = {Transform::poseChanges(), Collider::changes(), Mesh::changes(), Engine::hierarchyRevision()};
}

// Copies simulated poses and velocities back to the components after a step. Kinematic bodies are
// skipped, since their transform is the source.
void PhysicsWorld::Impl::WriteBack() {
  for (auto& b : bodies) {
    if (!b->body || b->kinematic) continue;
    if (!b->body->isActive()) {  // asleep: where the last step left it, and still
      b->rb->StoreVelocities(FromBt(b->body->getLinearVelocity()), FromBt(b->body->getAngularVelocity()));
      continue;
    }
    // Undoes the offset applied at placement: a Bullet body at (5, 1, 0) with offset (0, 1, 0)
    // puts the transform at (5, 0, 0).
    btTransform t = b->body->getWorldTransform() * b->offset.inverse();
    Transform& tr = b->rb->transform();
    tr.SetPosition(FromBt(t.getOrigin()));
    tr.SetRotation(FromBt(t.getRotation()));
    // Taken after both setters, so that the next PlaceBody does not mistake this write for a
    // teleport.
    b->stamp = PoseStamp(tr);
    b->rb->StoreVelocities(FromBt(b->body->getLinearVelocity()), FromBt(b->body->getAngularVelocity()));
    world.updateSingleAabb(b->body.get());
  }
}

// Puts to sleep dynamic bodies that fell far below everything that could stop them; otherwise they
// would fall on and AllAsleep would stay false.
void PhysicsWorld::Impl::SettleFallen() {
  for (auto& b : bodies) {
    if (!b->body || b->kinematic || !b->body->isActive()) continue;
    // The floor is the lowest box bottom among static and kinematic objects. It is computed only
    // if some dynamic body is awake, and again only after the change counter has moved.
    if (floorChanges != changes) {
      floorChanges = changes;
      hasFloor = false;
      auto lower = [this](const btCollisionObject& o) {
        const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
        if (!proxy) return;
        floorY = hasFloor ? std::min(floorY, proxy->m_aabbMin.y()) : proxy->m_aabbMin.y();
        hasFloor = true;
      };
      for (const auto& r : colliders) {
        const BodyRec* carrier = r->body ? Find(*r->body) : nullptr;  // a trigger rides along with its body
        if (r->object && !(carrier && !carrier->kinematic)) lower(*r->object);
      }
      for (const auto& k : bodies)
        if (k->body && k->kinematic) lower(*k->body);
    }
    if (!hasFloor) return;  // nothing to fall past
    const btBroadphaseProxy* proxy = b->body->getBroadphaseHandle();
    // The top of the body's box is tested, so the whole body must be below the limit.
    if (!proxy || !(proxy->m_aabbMax.y() < floorY - kFallenDepth)) continue;
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->setActivationState(ISLAND_SLEEPING);
    b->rb->StoreVelocities(Vec3(0.0f), Vec3(0.0f));
  }
}

// Kinematic bodies never deactivate, so they are left out. True when there are no bodies.
bool PhysicsWorld::Impl::AllAsleep() const {
  for (const auto& b : bodies)
    if (b->body && !b->kinematic && b->body->isActive()) return false;
  return true;
}

void PhysicsWorld::Impl::WakeAll() {
  wakeAll = false;
  for (auto& b : bodies)
    if (b->body && !b->kinematic) b->body->activate(true);
}

// Wakes sleeping dynamic bodies in or near the box. The reach also finds those that only touch it;
// bodies already awake are left alone, which keeps their sleep timer running.
void PhysicsWorld::Impl::WakeAround(const btVector3& lo, const btVector3& hi) {
  const btVector3 reach(kContactOffset, kContactOffset, kContactOffset);
  AabbCandidates near;
  broadphase.aabbTest(lo - reach, hi + reach, near);
  for (const btCollisionObject* o : near.found)
    if (const BodyRec* b = AsBody(o); b && b->body && !b->kinematic && !b->body->isActive()) b->body->activate(true);
}

void PhysicsWorld::Impl::WakeAround(const btCollisionObject& o) {
  if (const btBroadphaseProxy* proxy = o.getBroadphaseHandle()) WakeAround(proxy->m_aabbMin, proxy->m_aabbMax);
}

}  // namespace engine
