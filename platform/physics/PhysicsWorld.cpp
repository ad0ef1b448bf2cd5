#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace engine {
namespace {

constexpr int kColliderTag = 1;
constexpr int kBodyTag = 2;
constexpr float kMaxRayLength = 1.0e5f;
constexpr float kMinHalfExtent = 0.0005f;
constexpr float kFriction = 0.6f;
constexpr float kAngularDamping = 0.05f;
// A dynamic body slower than these for Bullet's deactivation time (2 s) sleeps until something wakes it:
// a push, a move, a change of its own, another body or a kinematic one touching it, a solid collider
// moved or a collider or body coming or going near it.
constexpr float kSleepLinear = 0.2f;   // metres per second
constexpr float kSleepAngular = 0.6f;  // radians per second
// Steps in a row that must find the same contacts, with nothing awake and nothing changed, before the
// next such steps are left out (their contacts repeat exactly).
constexpr int kSteadySteps = 2;
// A dynamic body this far below the lowest thing in the world that is not a dynamic body itself (a
// collider, a trigger, a kinematic body) can meet nothing there but other fallen bodies: it sleeps where
// it is instead of falling for ever, so that the world can settle. The usual wakes still reach it.
constexpr float kFallenDepth = 50.0f;  // metres

btVector3 Bt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
btQuaternion Bt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
Quat FromBt(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}
btTransform Bt(const Vec3& p, const Quat& q) {
  return btTransform(Bt(q), Bt(p));
}

// Changes whenever the transform or one of its ancestors changes (or the chain itself does).
uint64_t PoseStamp(const Transform& t) {
  uint64_t h = 1469598103934665603ull;
  for (const Transform* p = &t; p; p = p->parent()) {
    h ^= p->version() + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
    h *= 1099511628211ull;
  }
  return h;
}

bool SameVec(const Vec3& a, const Vec3& b) {
  return glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(1e-6f)));
}
bool SameQuat(const Quat& a, const Quat& b) {
  return std::fabs(glm::dot(a, b)) > 1.0f - 1e-7f;
}

std::string Who(const Collider& c) {
  return std::string(c.typeName()) + " on '" + c.name() + "'";
}

// The triangles of a mesh collider in the mesh's own space, and what a ray hit needs to map back.
struct MeshData {
  std::vector<btScalar> positions;  // x y z per vertex
  std::vector<int> indices;         // three per kept triangle
  std::vector<int> meshTriangle;    // kept triangle -> triangle index in the mesh
  std::vector<Vec3> vertices;
  std::vector<Vec2> uv, uv2;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> bvh;
  Vec3 boundsMin{0.0f}, boundsMax{0.0f};  // of the kept triangles, a little larger
};

// The part [t0, t1] of the segment from `a` to `b` (as fractions) inside the box; false when it misses.
bool ClipToBox(const Vec3& a, const Vec3& b, const Vec3& lo, const Vec3& hi, float& t0, float& t1) {
  t0 = 0.0f;
  t1 = 1.0f;
  Vec3 d = b - a;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0.0f) {
      if (a[i] < lo[i] || a[i] > hi[i]) return false;
      continue;
    }
    float u = (lo[i] - a[i]) / d[i], v = (hi[i] - a[i]) / d[i];
    if (u > v) std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    if (t0 > t1) return false;
  }
  return true;
}

struct BodyRec;

struct ColliderRec {
  Collider* c = nullptr;
  Ref<Collider> ref;
  uint64_t serial = 0;
  Rigidbody* body = nullptr;  // attached body, when registered
  bool child = false;         // part of the body's compound shape
  int childIndex = -1;
  // Shape as built.
  bool built = false;
  uint64_t builtRevision = 0;
  Vec3 builtScale{0.0f};
  const Mesh* builtMesh = nullptr;
  uint64_t builtMeshVersion = 0;
  bool usable = false;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<MeshData> mesh;
  std::unique_ptr<btCollisionObject> object;  // when not a compound child
  uint64_t stamp = 0;
  bool placed = false;
  bool poseRefused = false;
  Vec3 relPos{0.0f};
  Quat relRot{1.0f, 0.0f, 0.0f, 0.0f};
};

struct BodyRec {
  Rigidbody* rb = nullptr;
  Ref<Rigidbody> ref;
  uint64_t serial = 0;
  bool dirty = true;
  uint64_t builtRevision = 0;
  bool kinematic = false;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderRec*> children;
  // One child: its shape is the body's own, and the body sits at the shape's pose (offset from the object).
  bool direct = false;
  btTransform offset = btTransform::getIdentity();
  uint64_t stamp = 0;
  bool poseRefused = false;
  Vec3 preVelocity{0.0f};
};

struct Point {
  Vec3 point;
  Vec3 normalTowardA;
  float separation;
  bool operator==(const Point&) const = default;
};

struct Touch {
  Ref<Collider> a, b;
  Ref<Rigidbody> bodyA, bodyB;
  Vec3 velocityA{0.0f}, velocityB{0.0f};  // before the step
  bool trigger = false;
  std::vector<Point> points;
  bool operator==(const Touch& o) const {
    return a.get() == o.a.get() && b.get() == o.b.get() && bodyA.get() == o.bodyA.get() &&
           bodyB.get() == o.bodyB.get() && velocityA == o.velocityA && velocityB == o.velocityB &&
           trigger == o.trigger && points == o.points;
  }
};

bool AnyAnswers(GameObject& g, const char* method) {
  for (const auto& c : g.components())
    if (c->Answers(method)) return true;
  return false;
}

using PairKey = std::pair<uint64_t, uint64_t>;

struct ClosestTriangle final : btTriangleRaycastCallback {
  ClosestTriangle(const btVector3& from, const btVector3& to)
      : btTriangleRaycastCallback(from, to, kF_FilterBackfaces) {}
  btScalar reportHit(const btVector3& normal, btScalar fraction, int /*partId*/, int triangleIndex) override {
    if (fraction < best) {
      best = fraction;
      hitNormal = normal;
      triangle = triangleIndex;
    }
    return fraction;
  }
  btScalar best = 2.0f;
  btVector3 hitNormal{0, 0, 0};
  int triangle = -1;
};

struct RayCandidates final : btBroadphaseRayCallback {
  explicit RayCandidates(std::vector<const btCollisionObject*>& out) : found(out) { found.clear(); }
  bool process(const btBroadphaseProxy* proxy) override {
    found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
  std::vector<const btCollisionObject*>& found;
};

struct AabbCandidates final : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
  std::vector<const btCollisionObject*> found;
};

// Bullet's default pools (4096 contact manifolds and as many pair algorithms) take milliseconds to lay
// out when a world is made, far more than any scene keeps; past the pool it allocates from the heap.
btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

}  // namespace

// --- The Bullet side ----------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
  struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return ShouldPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                        static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
  };

  Impl() {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    dispatcher.setDispatcherFlags(dispatcher.getDispatcherFlags() | btCollisionDispatcher::CD_STATIC_STATIC_REPORTED);
  }
  ~Impl() {
    for (auto& c : colliders)
      if (c->object) world.removeCollisionObject(c->object.get());
    for (auto& b : bodies)
      if (b->body) world.removeRigidBody(b->body.get());
  }

  // Who owns a Bullet object, and whether it may touch another one at all.
  static const ColliderRec* AsCollider(const btCollisionObject* o) {
    return o->getUserIndex() == kColliderTag ? static_cast<const ColliderRec*>(o->getUserPointer()) : nullptr;
  }
  static const BodyRec* AsBody(const btCollisionObject* o) {
    return o->getUserIndex() == kBodyTag ? static_cast<const BodyRec*>(o->getUserPointer()) : nullptr;
  }
  static bool ShouldPair(const btCollisionObject* o0, const btCollisionObject* o1) {
    const ColliderRec* c0 = AsCollider(o0);
    const ColliderRec* c1 = AsCollider(o1);
    const BodyRec* b0 = AsBody(o0);
    const BodyRec* b1 = AsBody(o1);
    const Rigidbody* owner0 = c0 ? c0->body : (b0 ? b0->rb : nullptr);
    const Rigidbody* owner1 = c1 ? c1->body : (b1 ? b1->rb : nullptr);
    if (owner0 && owner0 == owner1) return false;
    if ((b0 && b0->children.empty()) || (b1 && b1->children.empty())) return false;
    if ((c0 && c0->c->isTrigger()) || (c1 && c1->c->isTrigger())) return true;
    return (b0 && !b0->kinematic) || (b1 && !b1->kinematic);
  }

  ColliderRec* Find(const Collider& c) {
    auto it = colliderIndex.find(&c);
    return it == colliderIndex.end() ? nullptr : it->second;
  }
  BodyRec* Find(const Rigidbody& r) {
    auto it = bodyIndex.find(&r);
    return it == bodyIndex.end() ? nullptr : it->second;
  }
  Rigidbody* AttachedBody(const Collider& c) {
    for (GameObject* o = &c.gameObject(); o; o = o->parent())
      if (auto* rb = o->GetComponent<Rigidbody>()) return Find(*rb) ? rb : nullptr;
    return nullptr;
  }

  void Sync(bool stepping);
  void Place(ColliderRec& r);
  void Unplace(ColliderRec& r);
  void BuildShape(ColliderRec& r);
  void RebuildBody(BodyRec& b);
  void PlaceBody(BodyRec& b);
  void ApplyPending(BodyRec& b);
  void WriteBack();
  // Puts to sleep the awake bodies that have fallen kFallenDepth below the world's lowest point.
  void SettleFallen();
  // Whether every dynamic body in the world sleeps (true when there is none).
  bool AllAsleep() const;
  void WakeAll();
  // Wakes the sleeping bodies whose boxes meet the box (a solid collider moved or came there).
  void WakeAround(const btVector3& lo, const btVector3& hi);
  void WakeAround(const btCollisionObject& o);
  std::map<PairKey, Touch> Touching();
  ColliderRec* Resolve(const btCollisionObject* o, int index);
  void Collect(const btCollisionObject* o, std::vector<ColliderRec*>& out);
  // The colliders whose boxes the ray crosses (in a list the next query reuses).
  std::vector<ColliderRec*>& RayCandidatesOf(const Ray& ray, float maxDistance);
  bool Cast(ColliderRec& r, const Ray& ray, float maxDistance, RaycastHit& hit);
  Vec3 VelocityOf(const ColliderRec& r);

  btDefaultCollisionConfiguration config{SmallPools()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<std::unique_ptr<ColliderRec>> colliders;  // in the order they joined
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::unordered_map<const Collider*, ColliderRec*> colliderIndex;
  std::unordered_map<const Rigidbody*, BodyRec*> bodyIndex;
  uint64_t nextSerial = 1;
  std::map<PairKey, Touch> pairs;
  std::vector<std::unique_ptr<btCollisionShape>> retiredShapes;
  std::vector<std::unique_ptr<MeshData>> retiredMeshes;

  struct Epochs {
    uint64_t poses = 0, shapes = 0, meshes = 0, hierarchy = 0;
    bool operator==(const Epochs&) const = default;
  };
  Epochs synced;
  bool membershipChanged = true;
  // Counts every change Sync makes to the world; a step that finds it as the last step left it, with
  // every dynamic body asleep, repeats that step's contacts.
  uint64_t changes = 0;
  uint64_t changesAtLastStep = 0;
  bool wakeAll = false;
  int steadySteps = 0;
  // The lowest point of what is not a dynamic body, as of `changes` == floorChanges.
  float floorY = 0.0f;
  bool hasFloor = false;
  uint64_t floorChanges = ~uint64_t{0};
  // Reused by every query.
  std::vector<const btCollisionObject*> rayFound;
  std::vector<ColliderRec*> rayCandidates;
};

void PhysicsWorld::Impl::BuildShape(ColliderRec& r) {
  Collider& c = *r.c;
  r.built = true;
  r.builtRevision = c.revision();
  r.usable = false;
  // A body's compound may still point at the old shape until the body is rebuilt.
  if (r.shape) retiredShapes.push_back(std::move(r.shape));
  if (r.mesh) retiredMeshes.push_back(std::move(r.mesh));
  shapes::Pose pose = shapes::PoseOf(c.transform());
  r.builtScale = pose.scale;
  r.builtMesh = nullptr;
  auto refuse = [&](const std::string& why) { Log::Error("[Physics] " + Who(c) + " refused: " + why); };
  switch (c.kind()) {
    case Collider::Kind::Box: {
      Vec3 half = shapes::WorldBox(static_cast<BoxCollider&>(c), pose).half;
      int zeros = (half.x <= 0.0f) + (half.y <= 0.0f) + (half.z <= 0.0f);
      if (!math::IsFinite(half) || zeros >= 2) return refuse("its size is zero");
      half = glm::max(half, Vec3(kMinHalfExtent));
      auto box = std::make_unique<btBoxShape>(Bt(half));
      box->setMargin(std::min(0.02f, 0.5f * std::min({half.x, half.y, half.z})));
      r.shape = std::move(box);
      break;
    }
    case Collider::Kind::Sphere: {
      float radius = shapes::WorldSphere(static_cast<SphereCollider&>(c), pose).radius;
      if (!(radius > 0.0f) || !std::isfinite(radius)) return refuse("its radius is zero");
      r.shape = std::make_unique<btSphereShape>(radius);
      break;
    }
    case Collider::Kind::Capsule: {
      auto& cap = static_cast<CapsuleCollider&>(c);
      shapes::Capsule s = shapes::WorldCapsule(cap, pose);
      float cylinder = glm::length(s.b - s.a);
      if (!(s.radius > 0.0f) || !std::isfinite(s.radius) || !std::isfinite(cylinder))
        return refuse("its radius is zero");
      int axis = std::clamp(cap.direction(), 0, 2);
      if (axis == 0) r.shape = std::make_unique<btCapsuleShapeX>(s.radius, cylinder);
      if (axis == 1) r.shape = std::make_unique<btCapsuleShape>(s.radius, cylinder);
      if (axis == 2) r.shape = std::make_unique<btCapsuleShapeZ>(s.radius, cylinder);
      break;
    }
    case Collider::Kind::Mesh: {
      const auto& mesh = static_cast<MeshCollider&>(c).sharedMesh();
      if (!mesh) return;
      r.builtMesh = mesh.get();
      r.builtMeshVersion = mesh->version();
      Vec3 s = glm::abs(pose.scale);
      if (s.x <= 0.0f || s.y <= 0.0f || s.z <= 0.0f || !math::IsFinite(s)) return refuse("its scale is zero");
      auto data = std::make_unique<MeshData>();
      data->vertices = mesh->vertices();
      if (mesh->HasUv()) data->uv = mesh->uv();
      if (mesh->HasUv2()) data->uv2 = mesh->uv2();
      for (const Vec3& v : data->vertices) data->positions.insert(data->positions.end(), {v.x, v.y, v.z});
      // Triangles without area (imported models have them) can never be hit; they are left out.
      std::vector<int> all = mesh->triangles();
      for (size_t t = 0; t + 2 < all.size(); t += 3) {
        const Vec3& a = data->vertices[static_cast<size_t>(all[t])];
        Vec3 n = glm::cross(data->vertices[static_cast<size_t>(all[t + 1])] - a,
                            data->vertices[static_cast<size_t>(all[t + 2])] - a);
        if (!(glm::dot(n, n) > 0.0f)) continue;
        data->indices.insert(data->indices.end(), {all[t], all[t + 1], all[t + 2]});
        data->meshTriangle.push_back(static_cast<int>(t / 3));
      }
      if (data->indices.empty()) return refuse("mesh '" + mesh->Label() + "' has no triangles");
      data->boundsMin = data->boundsMax = data->vertices[static_cast<size_t>(data->indices.front())];
      for (int i : data->indices) {
        data->boundsMin = glm::min(data->boundsMin, data->vertices[static_cast<size_t>(i)]);
        data->boundsMax = glm::max(data->boundsMax, data->vertices[static_cast<size_t>(i)]);
      }
      Vec3 margin = (data->boundsMax - data->boundsMin) * 1e-4f + Vec3(1e-5f);
      data->boundsMin -= margin;
      data->boundsMax += margin;
      data->array = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(data->indices.size() / 3), data->indices.data(), 3 * static_cast<int>(sizeof(int)),
          static_cast<int>(data->vertices.size()), data->positions.data(), 3 * static_cast<int>(sizeof(btScalar)));
      data->bvh = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
      r.shape = std::make_unique<btScaledBvhTriangleMeshShape>(data->bvh.get(), Bt(s));
      r.mesh = std::move(data);
      break;
    }
  }
  r.usable = true;
}

// The pose of a collider's shape: the object's pose moved to the shape's centre (meshes carry their
// scale in the shape, primitives in their sizes).
static void ShapePose(const Collider& c, const shapes::Pose& pose, Vec3& position, Quat& rotation) {
  rotation = pose.rotation;
  switch (c.kind()) {
    case Collider::Kind::Box:
      position = shapes::WorldBox(static_cast<const BoxCollider&>(c), pose).center;
      break;
    case Collider::Kind::Sphere:
      position = shapes::WorldSphere(static_cast<const SphereCollider&>(c), pose).center;
      break;
    case Collider::Kind::Capsule: {
      auto s = shapes::WorldCapsule(static_cast<const CapsuleCollider&>(c), pose);
      position = (s.a + s.b) * 0.5f;
      break;
    }
    case Collider::Kind::Mesh:
      position = pose.position;
      break;
  }
}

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
    r.object->setUserPointer(&r);
    r.placed = false;
  }
  if (!r.object) return;
  uint64_t stamp = PoseStamp(r.c->transform());
  bool added = r.object->getBroadphaseHandle() != nullptr;
  if (added && r.placed && stamp == r.stamp) return;
  shapes::Pose pose = shapes::PoseOf(r.c->transform());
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
  r.stamp = stamp;
  r.placed = true;
}

void PhysicsWorld::Impl::RebuildBody(BodyRec& b) {
  Rigidbody& rb = *b.rb;
  Vec3 linear = rb.velocity(), angular = rb.angularVelocity();
  ++changes;
  if (b.body) {
    wakeAll = true;
    linear = FromBt(b.body->getLinearVelocity());
    angular = FromBt(b.body->getAngularVelocity());
    world.removeRigidBody(b.body.get());
    b.body.reset();
  }
  b.compound = std::make_unique<btCompoundShape>();
  if (!b.empty) b.empty = std::make_unique<btEmptyShape>();
  b.children.clear();
  for (auto& r : colliders)
    if (r->body == &rb) r->childIndex = -1;
  b.stamp = PoseStamp(rb.transform());
  shapes::Pose bodyPose = shapes::PoseOf(rb.transform());
  if (!bodyPose.finite) {
    // Stays out of the world until its transform is a real pose again.
    if (!b.poseRefused)
      Log::Error("[Physics] Rigidbody on '" + rb.name() + "' refused: its position is not a finite number");
    b.poseRefused = true;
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
    r->relPos = inv * (p - bodyPose.position);
    r->relRot = glm::normalize(inv * q);
    r->childIndex = static_cast<int>(b.children.size());
    b.compound->addChildShape(Bt(r->relPos, r->relRot), r->shape.get());
    b.children.push_back(r.get());
  }
  b.kinematic = rb.isKinematic();
  float mass = b.kinematic ? 0.0f : rb.mass();
  b.direct = b.children.size() == 1;
  b.offset = b.direct ? Bt(b.children[0]->relPos, b.children[0]->relRot) : btTransform::getIdentity();
  btCollisionShape* shape = b.children.empty() ? static_cast<btCollisionShape*>(b.empty.get())
                            : b.direct         ? b.children[0]->shape.get()
                                               : static_cast<btCollisionShape*>(b.compound.get());
  btVector3 inertia(0, 0, 0);
  if (!b.kinematic) {
    if (b.children.empty()) {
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
  b.body->setCollisionFlags(flags);
  if (b.kinematic)
    b.body->setActivationState(DISABLE_DEACTIVATION);  // moved by its transform, it wakes what it meets
  else
    b.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
  b.body->setUserIndex(kBodyTag);
  b.body->setUserPointer(&b);
  int k = rb.constraints();
  using namespace RigidbodyConstraints;
  b.body->setLinearFactor(
      btVector3(k & FreezePositionX ? 0 : 1, k & FreezePositionY ? 0 : 1, k & FreezePositionZ ? 0 : 1));
  b.body->setAngularFactor(
      btVector3(k & FreezeRotationX ? 0 : 1, k & FreezeRotationY ? 0 : 1, k & FreezeRotationZ ? 0 : 1));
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
      b.body->setInterpolationWorldTransform(t);
      b.body->activate(true);
      world.updateSingleAabb(b.body.get());
      ++changes;
    }
    b.stamp = stamp;
  }
  // Colliders on other objects under the body may have moved relative to it.
  if (b.children.empty()) return;
  shapes::Pose bodyPose = shapes::PoseOf(rb.transform());
  Quat inv = glm::inverse(bodyPose.rotation);
  bool moved = false;
  for (ColliderRec* r : b.children) {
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
    if (b.direct) {
      b.offset = Bt(relPos, relRot);
      btTransform t = Bt(bodyPose.position, bodyPose.rotation) * b.offset;
      b.body->setWorldTransform(t);
      b.body->setInterpolationWorldTransform(t);
    } else {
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
    btVector3 dv = Bt(p.velocityChange) * b.body->getLinearFactor();
    b.body->setLinearVelocity(b.body->getLinearVelocity() + dv);
    b.body->applyCentralImpulse(Bt(p.impulse));
    b.body->applyCentralForce(Bt(p.force));
  }
  p = Rigidbody::Pending();
}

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
    bool child = rb && !r->c->isTrigger() && r->c->kind() != Collider::Kind::Mesh;
    if (rb != r->body || child != r->child) {
      Unplace(*r);
      r->body = rb;
      r->child = child;
      if (child) Find(*rb)->dirty = true;
    }
  }
  // Shapes that changed.
  for (auto& r : colliders) {
    Collider& c = *r->c;
    bool changed = !r->built || c.revision() != r->builtRevision || !SameVec(c.transform().lossyScale(), r->builtScale);
    if (!changed && c.kind() == Collider::Kind::Mesh) {
      const auto& mesh = static_cast<MeshCollider&>(c).sharedMesh();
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
  retiredShapes.clear();
  retiredMeshes.clear();
  // Placing and writing back may have moved transforms themselves.
  synced = {Transform::poseChanges(), Collider::changes(), Mesh::changes(), Engine::hierarchyRevision()};
}

void PhysicsWorld::Impl::WriteBack() {
  for (auto& b : bodies) {
    if (!b->body || b->kinematic) continue;
    if (!b->body->isActive()) {  // asleep: where the last step left it, and still
      b->rb->StoreVelocities(FromBt(b->body->getLinearVelocity()), FromBt(b->body->getAngularVelocity()));
      continue;
    }
    btTransform t = b->body->getWorldTransform() * b->offset.inverse();
    Transform& tr = b->rb->transform();
    tr.SetPosition(FromBt(t.getOrigin()));
    tr.SetRotation(FromBt(t.getRotation()));
    b->stamp = PoseStamp(tr);
    b->rb->StoreVelocities(FromBt(b->body->getLinearVelocity()), FromBt(b->body->getAngularVelocity()));
    world.updateSingleAabb(b->body.get());
  }
}

void PhysicsWorld::Impl::SettleFallen() {
  for (auto& b : bodies) {
    if (!b->body || b->kinematic || !b->body->isActive()) continue;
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
    if (!proxy || !(proxy->m_aabbMax.y() < floorY - kFallenDepth)) continue;
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->setActivationState(ISLAND_SLEEPING);
    b->rb->StoreVelocities(Vec3(0.0f), Vec3(0.0f));
  }
}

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

ColliderRec* PhysicsWorld::Impl::Resolve(const btCollisionObject* o, int index) {
  if (const ColliderRec* c = AsCollider(o)) return const_cast<ColliderRec*>(c);
  const BodyRec* b = AsBody(o);
  if (!b || b->children.empty()) return nullptr;
  if (index >= 0 && static_cast<size_t>(index) < b->children.size()) return b->children[static_cast<size_t>(index)];
  return b->children.size() == 1 ? b->children.front() : nullptr;
}

std::map<PairKey, Touch> PhysicsWorld::Impl::Touching() {
  std::map<PairKey, Touch> now;
  int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      ColliderRec* r0 = Resolve(m->getBody0(), p.m_index0);
      ColliderRec* r1 = Resolve(m->getBody1(), p.m_index1);
      if (!r0 || !r1 || r0 == r1) continue;
      bool trigger = r0->c->isTrigger() || r1->c->isTrigger();
      if (p.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
      bool zeroFirst = r0->serial < r1->serial;
      ColliderRec* a = zeroFirst ? r0 : r1;
      ColliderRec* b = zeroFirst ? r1 : r0;
      Touch& t = now[{a->serial, b->serial}];
      if (!t.a) {
        t.a = a->ref;
        t.b = b->ref;
        t.trigger = trigger;
        t.bodyA = a->body;
        t.bodyB = b->body;
        t.velocityA = VelocityOf(*a);
        t.velocityB = VelocityOf(*b);
      }
      // Bullet's normal points from body 1 toward body 0.
      Vec3 n = FromBt(p.m_normalWorldOnB);
      t.points.push_back(
          {FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f), zeroFirst ? n : -n, p.getDistance()});
    }
  }
  return now;
}

void PhysicsWorld::Impl::Collect(const btCollisionObject* o, std::vector<ColliderRec*>& out) {
  if (const ColliderRec* c = AsCollider(o)) {
    out.push_back(const_cast<ColliderRec*>(c));
  } else if (const BodyRec* b = AsBody(o)) {
    out.insert(out.end(), b->children.begin(), b->children.end());
  }
}

bool PhysicsWorld::Impl::Cast(ColliderRec& r, const Ray& ray, float maxDistance, RaycastHit& hit) {
  if (!r.usable) return false;
  Collider& c = *r.c;
  // A mesh is cast in its own space; the others need their pose in the world.
  shapes::Pose pose;
  if (c.kind() == Collider::Kind::Mesh) {
    if (!math::IsFinite(c.transform().position())) return false;
  } else {
    pose = shapes::PoseOf(c.transform());
    if (!pose.finite) return false;
  }
  float t = 0.0f;
  Vec3 normal(0.0f);
  bool found = false;
  switch (c.kind()) {
    case Collider::Kind::Box:
      found = shapes::Raycast(shapes::WorldBox(static_cast<BoxCollider&>(c), pose), ray.origin, ray.direction,
                              maxDistance, t, normal);
      break;
    case Collider::Kind::Sphere:
      found = shapes::Raycast(shapes::WorldSphere(static_cast<SphereCollider&>(c), pose), ray.origin, ray.direction,
                              maxDistance, t, normal);
      break;
    case Collider::Kind::Capsule:
      found = shapes::Raycast(shapes::WorldCapsule(static_cast<CapsuleCollider&>(c), pose), ray.origin, ray.direction,
                              maxDistance, t, normal);
      break;
    case Collider::Kind::Mesh: {
      const MeshData& m = *r.mesh;
      float length = std::min(maxDistance, kMaxRayLength);
      const Transform& tr = c.transform();
      Vec3 start = tr.InverseTransformPoint(ray.origin);
      Vec3 end = tr.InverseTransformPoint(ray.GetPoint(length));
      // Only the part of the ray inside the mesh's box can hit it: the tree is walked along that part.
      float enter = 0.0f, leave = 1.0f;
      if (!ClipToBox(start, end, m.boundsMin, m.boundsMax, enter, leave)) return false;
      Vec3 from = start + (end - start) * enter, to = start + (end - start) * leave;
      ClosestTriangle cb(Bt(from), Bt(to));
      m.bvh->performRaycast(&cb, Bt(from), Bt(to));
      if (cb.triangle < 0 || cb.best > 1.0f) return false;
      t = (enter + cb.best * (leave - enter)) * length;
      // Normals go to world space by the inverse transpose; the inverse is the transform's own.
      normal = glm::normalize(glm::transpose(glm::mat3(tr.worldToLocalMatrix())) * FromBt(cb.hitNormal));
      // Barycentric weights of the local hit point give the texture coordinates.
      auto tri = static_cast<size_t>(cb.triangle);
      auto ia = static_cast<size_t>(m.indices[tri * 3]), ib = static_cast<size_t>(m.indices[tri * 3 + 1]),
           ic = static_cast<size_t>(m.indices[tri * 3 + 2]);
      Vec3 p = from + (to - from) * cb.best;
      Vec3 a = m.vertices[ia], e1 = m.vertices[ib] - a, e2 = m.vertices[ic] - a, ep = p - a;
      float d11 = glm::dot(e1, e1), d12 = glm::dot(e1, e2), d22 = glm::dot(e2, e2);
      float dp1 = glm::dot(ep, e1), dp2 = glm::dot(ep, e2);
      float denom = d11 * d22 - d12 * d12;
      float wb = denom != 0.0f ? (d22 * dp1 - d12 * dp2) / denom : 0.0f;
      float wc = denom != 0.0f ? (d11 * dp2 - d12 * dp1) / denom : 0.0f;
      float wa = 1.0f - wb - wc;
      hit.triangleIndex = m.meshTriangle[tri];
      hit.textureCoord = m.uv.empty() ? Vec2(0.0f) : m.uv[ia] * wa + m.uv[ib] * wb + m.uv[ic] * wc;
      hit.textureCoord2 = m.uv2.empty() ? Vec2(0.0f) : m.uv2[ia] * wa + m.uv2[ib] * wb + m.uv2[ic] * wc;
      found = true;
      break;
    }
  }
  if (!found) return false;
  if (c.kind() != Collider::Kind::Mesh) {
    hit.triangleIndex = -1;
    hit.textureCoord = hit.textureCoord2 = Vec2(0.0f);
  }
  hit.point = ray.GetPoint(t);
  hit.normal = normal;
  hit.distance = t;
  hit.collider = r.ref;
  return true;
}

Vec3 PhysicsWorld::Impl::VelocityOf(const ColliderRec& r) {
  if (!r.body) return Vec3(0.0f);
  BodyRec* b = Find(*r.body);
  return b && !b->kinematic ? b->preVelocity : Vec3(0.0f);
}

// --- The system ---------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {
  SetGravity(_gravity);
}

PhysicsWorld::~PhysicsWorld() {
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
  ++_impl->changes;
}

void PhysicsWorld::Add(Collider& collider) {
  if (_impl->Find(collider)) return;
  auto r = std::make_unique<ColliderRec>();
  r->c = &collider;
  r->ref = Ref<Collider>(&collider);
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
  std::erase_if(_impl->pairs, [r](const auto& e) { return e.first.first == r->serial || e.first.second == r->serial; });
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
  if (b->body) _impl->world.removeRigidBody(b->body.get());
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

void PhysicsWorld::FixedStep(float dt) {
  Impl& m = *_impl;
  m.Sync(true);
  for (auto& b : m.bodies)
    b->preVelocity = b->body && !b->kinematic ? FromBt(b->body->getLinearVelocity()) : Vec3(0.0f);
  // Nothing awake and nothing changed since a run of steps that found the same contacts: this step would
  // find them again, so it is left out and they are sent as they were.
  const bool idle = m.changes == m.changesAtLastStep && m.AllAsleep();
  const bool repeat = idle && m.steadySteps >= kSteadySteps;
  std::map<PairKey, Touch> now;
  if (repeat) {
    // The broadphase reorganises itself a little on every step, and the order it finds later pairs in
    // depends on that: it takes its step as ever.
    m.world.updateAabbs();
    m.world.computeOverlappingPairs();
  } else {
    m.world.stepSimulation(dt, 0);
    m.WriteBack();
    m.SettleFallen();
    now = m.Touching();
    m.steadySteps = idle && m.AllAsleep() && now == m.pairs ? m.steadySteps + 1 : 0;
  }
  m.changesAtLastStep = m.changes;

  enum class Phase { Enter, Stay, Exit };
  struct Event {
    Phase phase;
    Touch touch;
  };
  std::vector<Event> events;
  if (repeat) {  // the same contacts as the last step: each one stays
    events.reserve(m.pairs.size());
    for (const auto& [key, t] : m.pairs) events.push_back({Phase::Stay, t});
  } else {
    events.reserve(now.size() + m.pairs.size());
    for (auto& [key, t] : now) {
      auto old = m.pairs.find(key);
      bool continuing = old != m.pairs.end() && old->second.trigger == t.trigger;
      events.push_back({continuing ? Phase::Stay : Phase::Enter, t});
    }
    for (auto& [key, t] : m.pairs) {
      auto still = now.find(key);
      if (still != now.end() && still->second.trigger == t.trigger) continue;
      if (t.a && t.b && m.Find(*t.a) && m.Find(*t.b)) {
        Touch parted = t;
        parted.points.clear();
        events.push_back({Phase::Exit, std::move(parted)});
      }
    }
    m.pairs = std::move(now);
  }

  // Everything a message needs was taken above: the callbacks below may change the world.
  static const char* const kTrigger[] = {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"};
  static const char* const kCollision[] = {"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"};
  auto live = [](GameObject* g) { return g && g->activeInHierarchy() && !(g->scene() && g->scene()->frozen()); };
  for (auto& e : events) {
    const Touch& t = e.touch;
    auto phase = static_cast<size_t>(e.phase);
    const char* message = t.trigger ? kTrigger[phase] : kCollision[phase];
    for (int side = 0; side < 2; ++side) {
      const Ref<Collider>& self = side == 0 ? t.a : t.b;
      const Ref<Collider>& other = side == 0 ? t.b : t.a;
      const Ref<Rigidbody>& body = side == 0 ? t.bodyA : t.bodyB;
      if (!self || !other) break;
      // The collider's object, then its body's object when that is another one.
      std::array<Ref<GameObject>, 2> receivers{Ref<GameObject>(&self->gameObject()), Ref<GameObject>()};
      if (body && &body->gameObject() != &self->gameObject()) receivers[1] = Ref<GameObject>(&body->gameObject());
      for (auto& g : receivers) {
        if (!self || !other || !live(g.get()) || !AnyAnswers(*g, message)) continue;
        if (t.trigger) {
          g->SendMessage(message, MessageArg(static_cast<Object*>(other.get())));
          continue;
        }
        Collision collision;
        collision.collider = other;
        collision.relativeVelocity = side == 0 ? t.velocityB - t.velocityA : t.velocityA - t.velocityB;
        for (const auto& p : t.points)
          collision.contacts.push_back(
              {p.point, side == 0 ? p.normalTowardA : -p.normalTowardA, p.separation, self, other});
        g->SendMessage(message, MessageArg(static_cast<Object*>(&collision)));
      }
    }
  }
}

namespace {
bool UsableRay(const Ray& ray, float maxDistance) {
  return math::IsFinite(ray.origin) && math::IsFinite(ray.direction) && glm::length(ray.direction) != 0.0f &&
         maxDistance > 0.0f;
}
}  // namespace

std::vector<ColliderRec*>& PhysicsWorld::Impl::RayCandidatesOf(const Ray& ray, float maxDistance) {
  float length = std::min(maxDistance, kMaxRayLength);
  btVector3 from = Bt(ray.origin), to = Bt(ray.GetPoint(length));
  RayCandidates cb(rayFound);
  btVector3 dir = Bt(ray.direction);
  for (int i = 0; i < 3; ++i) {
    cb.m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
    cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0.0f;
  }
  cb.m_lambda_max = length;
  broadphase.rayTest(from, to, cb);
  rayCandidates.clear();
  for (const btCollisionObject* o : rayFound) Collect(o, rayCandidates);
  return rayCandidates;
}

// The closest hit without collecting the others: each collider is cast only as far as the best so far.
bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) {
  if (!UsableRay(ray, maxDistance)) return false;
  Impl& m = *_impl;
  m.Sync(false);
  bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                     (triggers == QueryTriggerInteraction::UseGlobal && _queriesHitTriggers);
  bool found = false;
  float best = maxDistance;
  for (ColliderRec* r : m.RayCandidatesOf(ray, maxDistance)) {
    if (!LayerInMask(r->c->gameObject().layer(), layerMask)) continue;
    if (r->c->isTrigger() && !hitTriggers) continue;
    RaycastHit candidate;
    if (!m.Cast(*r, ray, best, candidate) || (found && !(candidate.distance < hit.distance))) continue;
    hit = std::move(candidate);
    best = hit.distance;
    found = true;
  }
  return found;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits;
  if (!UsableRay(ray, maxDistance)) return hits;
  Impl& m = *_impl;
  m.Sync(false);
  bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                     (triggers == QueryTriggerInteraction::UseGlobal && _queriesHitTriggers);
  for (ColliderRec* r : m.RayCandidatesOf(ray, maxDistance)) {
    if (!LayerInMask(r->c->gameObject().layer(), layerMask)) continue;
    if (r->c->isTrigger() && !hitTriggers) continue;
    RaycastHit hit;
    if (m.Cast(*r, ray, maxDistance, hit)) hits.push_back(hit);
  }
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

bool PhysicsWorld::RaycastCollider(const Collider& collider, const Ray& ray, RaycastHit& hit, float maxDistance) {
  if (!math::IsFinite(ray.origin) || !math::IsFinite(ray.direction) || glm::length(ray.direction) == 0.0f ||
      !(maxDistance > 0.0f))
    return false;
  _impl->Sync(false);
  ColliderRec* r = _impl->Find(collider);
  return r && _impl->Cast(*r, ray, maxDistance, hit);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
  std::vector<Collider*> out;
  if (!math::IsFinite(center) || !(radius >= 0.0f) || !std::isfinite(radius)) return out;
  Impl& m = *_impl;
  m.Sync(false);
  AabbCandidates cb;
  m.broadphase.aabbTest(Bt(center - Vec3(radius)), Bt(center + Vec3(radius)), cb);
  bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                     (triggers == QueryTriggerInteraction::UseGlobal && _queriesHitTriggers);
  std::vector<ColliderRec*> candidates;
  for (const btCollisionObject* o : cb.found) m.Collect(o, candidates);
  std::sort(candidates.begin(), candidates.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
  for (ColliderRec* r : candidates) {
    if (!r->usable || !LayerInMask(r->c->gameObject().layer(), layerMask)) continue;
    if (r->c->isTrigger() && !hitTriggers) continue;
    if (glm::length(r->c->ClosestPoint(center) - center) <= radius) out.push_back(r->c);
  }
  return out;
}

}  // namespace engine
