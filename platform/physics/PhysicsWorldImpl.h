#pragma once

// The physics world's records and its Bullet side, shared by the world's source files (not part of the
// library's interface).

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderShapes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {
namespace physics_world {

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

inline btVector3 Bt(const Vec3& v) {
  return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion Bt(const Quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform Bt(const Vec3& p, const Quat& q) {
  return btTransform(Bt(q), Bt(p));
}

// Changes whenever the transform or one of its ancestors changes (or the chain itself does).
inline uint64_t PoseStamp(const Transform& t) {
  uint64_t h = 1469598103934665603ull;
  for (const Transform* p = &t; p; p = p->parent()) {
    h ^= p->version() + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
    h *= 1099511628211ull;
  }
  return h;
}

inline bool SameVec(const Vec3& a, const Vec3& b) {
  return glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(1e-6f)));
}
inline bool SameQuat(const Quat& a, const Quat& b) {
  return std::fabs(glm::dot(a, b)) > 1.0f - 1e-7f;
}

inline std::string Who(const Collider& c) {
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
  uint64_t placedStep = 0;  // the first step that saw its present pose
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
  int stillSteps = 0;  // steps begun in a row with the body asleep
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

using PairKey = std::pair<uint64_t, uint64_t>;

struct AabbCandidates final : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
  std::vector<const btCollisionObject*> found;
};

// Bullet clears and links every pool slot when a world is made, in the frame whose first collider joins:
// its default pools (4096 contact manifolds of 880 bytes and as many pair algorithms) take milliseconds,
// and even 256 of each cost over 100 us. Scenes keep a few dozen pairs at most; past the pool Bullet
// takes each new pair from the heap, so a crowd of bodies only pays as its pairs appear.
inline btDefaultCollisionConstructionInfo SmallPools() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 32;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 32;
  return info;
}

// The pose of a collider's shape: the object's pose moved to the shape's centre (meshes carry their
// scale in the shape, primitives in their sizes).
void ShapePose(const Collider& c, const shapes::Pose& pose, Vec3& position, Quat& rotation);

}  // namespace physics_world

// The world's own sources see the records as the one file they came from did.
using namespace physics_world;

// --- The Bullet side ----------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
  struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return ShouldPair(static_cast<const btCollisionObject*>(p0->m_clientObject),
                        static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
  };

  // A trigger is always awake, so Bullet would test it against a sleeping body on every step. When the
  // body has slept since before the last step and the trigger has not moved since then either, that test
  // was made with both where they are now and its contacts stand: it is left out.
  struct Dispatcher final : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* o0, const btCollisionObject* o1) override {
      return btCollisionDispatcher::needsCollision(o0, o1) && !Standing(o0, o1) && !Standing(o1, o0);
    }
    bool Standing(const btCollisionObject* t, const btCollisionObject* o) const {
      const ColliderRec* trigger = AsCollider(t);
      const BodyRec* body = AsBody(o);
      return trigger && body && trigger->c->isTrigger() && body->stillSteps >= 2 && trigger->placedStep < *step;
    }
    const uint64_t* step = nullptr;
  };

  Impl() {
    dispatcher.step = &step;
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
  Dispatcher dispatcher{&config};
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
  uint64_t step = 0;  // the step under way, or the next one between steps
  // The lowest point of what is not a dynamic body, as of `changes` == floorChanges.
  float floorY = 0.0f;
  bool hasFloor = false;
  uint64_t floorChanges = ~uint64_t{0};
  // Reused by every query.
  std::vector<const btCollisionObject*> rayFound;
  std::vector<ColliderRec*> rayCandidates;
};

}  // namespace engine
