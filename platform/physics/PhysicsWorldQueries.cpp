// Ray casts and overlap tests against the world's colliders.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>

#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

// The part [t0, t1] of the segment from `a` to `b` (as fractions) inside the box; false when it misses.
bool ClipToBox(const Vec3& a, const Vec3& b, const Vec3& lo, const Vec3& hi, float& t0, float& t1) {
  // Each axis narrows the range in turn. Going from x = 0 to x = 10 through a box spanning 2 to 6
  // gives u = 0.2 and v = 0.6, and the other axes can only shrink that.
  t0 = 0.0f;
  t1 = 1.0f;
  Vec3 d = b - a;
  for (int i = 0; i < 3; ++i) {
    // A segment parallel to this pair of faces would divide by zero, so it only has to start
    // between them.
    if (d[i] == 0.0f) {
      if (a[i] < lo[i] || a[i] > hi[i]) return false;
      continue;
    }
    float u = (lo[i] - a[i]) / d[i], v = (hi[i] - a[i]) / d[i];
    if (u > v) std::swap(u, v);
    t0 = std::max(t0, u);
    t1 = std::min(t1, v);
    // Equal ends are kept: a segment that just touches the box still counts as inside at that
    // point.
    if (t0 > t1) return false;
  }
  return true;
}

// Keeps the nearest front-facing triangle reported during a walk of the mesh's tree. The triangle
// stays -1 when nothing is hit, and the starting fraction of 2 lies beyond any real hit, which is
// at most 1.
struct ClosestTriangle final : btTriangleRaycastCallback {
  ClosestTriangle(const btVector3& from, const btVector3& to)
      : btTriangleRaycastCallback(from, to, kF_FilterBackfaces) {}
  btScalar reportHit(const btVector3& normal, btScalar fraction, int /*partId*/, int triangleIndex) override {
    if (fraction < best) {
      best = fraction;
      hitNormal = normal;
      triangle = triangleIndex;
    }
    // Bullet takes the returned value as its new limit, so triangles farther along are dropped
    // early.
    return fraction;
  }
  btScalar best = 2.0f;
  btVector3 hitNormal{0, 0, 0};
  int triangle = -1;
};

// Gathers the objects whose boxes the ray meets into a vector owned by the caller. Clearing it on
// construction keeps its capacity, so repeated queries seldom allocate.
struct RayCandidates final : btBroadphaseRayCallback {
  explicit RayCandidates(std::vector<const btCollisionObject*>& out) : found(out) { found.clear(); }
  bool process(const btBroadphaseProxy* proxy) override {
    found.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
  std::vector<const btCollisionObject*>& found;
};

// The comparison with zero also turns away a NaN distance. Infinity passes, which is why later
// code caps the length before computing an end point.
bool UsableRay(const Ray& ray, float maxDistance) {
  return math::IsFinite(ray.origin) && math::IsFinite(ray.direction) && glm::length(ray.direction) != 0.0f &&
         maxDistance > 0.0f;
}

}  // namespace

// A body stands for all its children in the broadphase, so one found object may yield several
// colliders, some of them far from the query. Callers must still test each one.
void PhysicsWorld::Impl::Collect(const btCollisionObject* o, std::vector<ColliderRec*>& out) {
  if (const ColliderRec* c = AsCollider(o)) {
    out.push_back(const_cast<ColliderRec*>(c));
  } else if (const BodyRec* b = AsBody(o)) {
    out.insert(out.end(), b->children.begin(), b->children.end());
  }
}

// Tests one collider exactly and fills the hit only on success, so a miss leaves the caller's
// value untouched.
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
      // Both end points are transformed, not the direction. An affine map keeps fractions along a
      // segment, so a local fraction holds in the world even under uneven scale.
      Vec3 start = tr.InverseTransformPoint(ray.origin);
      Vec3 end = tr.InverseTransformPoint(ray.GetPoint(length));
      // Only the part of the ray inside the mesh's box can hit it: the tree is walked along that part.
      float enter = 0.0f, leave = 1.0f;
      if (!ClipToBox(start, end, m.boundsMin, m.boundsMax, enter, leave)) return false;
      Vec3 from = start + (end - start) * enter, to = start + (end - start) * leave;
      ClosestTriangle cb(Bt(from), Bt(to));
      m.bvh->performRaycast(&cb, Bt(from), Bt(to));
      if (cb.triangle < 0 || cb.best > 1.0f) return false;
      // The hit fraction belongs to the clipped part and is mapped back to the whole ray. With
      // enter 0.2, leave 0.6, best 0.5 and length 100, t is (0.2 + 0.5 * 0.4) * 100 = 40.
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
      // Zero means a triangle without area. Both weights then become 0 and the first vertex
      // supplies the coordinates, avoiding a division by zero.
      float denom = d11 * d22 - d12 * d12;
      // With perpendicular unit edges and ep = 0.25 e1 + 0.5 e2, the dot products give wb = 0.25
      // and wc = 0.5, leaving wa = 0.25.
      float wb = denom != 0.0f ? (d22 * dp1 - d12 * dp2) / denom : 0.0f;
      float wc = denom != 0.0f ? (d11 * dp2 - d12 * dp1) / denom : 0.0f;
      float wa = 1.0f - wb - wc;
      // The tree numbers only the kept triangles, so the index is translated back to the mesh's
      // own numbering.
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

// The result is a buffer shared by all ray queries: it is valid until the next call, so no other
// ray query may run while a caller loops over it.
std::vector<ColliderRec*>& PhysicsWorld::Impl::RayCandidatesOf(const Ray& ray, float maxDistance) {
  float length = std::min(maxDistance, kMaxRayLength);
  btVector3 from = Bt(ray.origin), to = Bt(ray.GetPoint(length));
  RayCandidates cb(rayFound);
  btVector3 dir = Bt(ray.direction);
  for (int i = 0; i < 3; ++i) {
    // Bullet expects a huge number in place of the inverse of a zero component. The signs tell its
    // box test which face the ray meets first on each axis.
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
  // Moved transforms and new members must reach the broadphase first, or the candidates would come
  // from old poses.
  m.Sync(false);
  bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                     (triggers == QueryTriggerInteraction::UseGlobal && _queriesHitTriggers);
  bool found = false;
  float best = maxDistance;
  for (ColliderRec* r : m.RayCandidatesOf(ray, maxDistance)) {
    if (!LayerInMask(r->c->gameObject().layer(), layerMask)) continue;
    if (r->c->isTrigger() && !hitTriggers) continue;
    RaycastHit candidate;
    // The reach shrinks with each hit: after one at 5, later colliders are cast only to 5. An
    // equal distance does not replace the earlier hit.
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
    // Every collider is cast over the full distance and gives at most one hit, a mesh included.
    if (m.Cast(*r, ray, maxDistance, hit)) hits.push_back(hit);
  }
  // The stable sort leaves hits at equal distances in candidate order.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return hits;
}

// Goes straight to the one collider, past the broadphase, layer mask and trigger setting. A
// collider that has not joined this world gives false.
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
  // The negated comparison also rejects NaN. A radius of zero is allowed and tests a single point.
  if (!math::IsFinite(center) || !(radius >= 0.0f) || !std::isfinite(radius)) return out;
  Impl& m = *_impl;
  m.Sync(false);
  AabbCandidates cb;
  // The box around the sphere is only a coarse filter. With radius 1, something at offset (0.9,
  // 0.9, 0) passes here but is about 1.27 away and fails the distance test below.
  m.broadphase.aabbTest(Bt(center - Vec3(radius)), Bt(center + Vec3(radius)), cb);
  bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                     (triggers == QueryTriggerInteraction::UseGlobal && _queriesHitTriggers);
  std::vector<ColliderRec*> candidates;
  for (const btCollisionObject* o : cb.found) m.Collect(o, candidates);
  // The broadphase's order depends on its tree; sorting by serial returns colliders in the order
  // they joined.
  std::sort(candidates.begin(), candidates.end(), [](auto* a, auto* b) { return a->serial < b->serial; });
  for (ColliderRec* r : candidates) {
    if (!r->usable || !LayerInMask(r->c->gameObject().layer(), layerMask)) continue;
    if (r->c->isTrigger() && !hitTriggers) continue;
    // A collider that exactly touches the sphere's surface is included.
    if (glm::length(r->c->ClosestPoint(center) - center) <= radius) out.push_back(r->c);
  }
  return out;
}

}  // namespace engine
