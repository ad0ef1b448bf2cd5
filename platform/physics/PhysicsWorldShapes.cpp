// The Bullet shapes of the colliders, built from their sizes, scale and meshes.

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace engine {

// Builds the collider's Bullet shape again from its current size, scale and mesh. The revision and
// scale are recorded before the checks, so a refused collider logs once and is not tried again by
// Sync until something about it changes. usable turns true only on the last line; Place and
// RebuildBody skip a record that left early.
void PhysicsWorld::Impl::BuildShape(ColliderRec& r) {
  Collider& c = *r.c;
  r.built = true;
  r.builtRevision = c.revision();
  r.usable = false;
  // A body's compound may still point at the old shape until the body is rebuilt.
  if (r.shape) retiredShapes.push_back(std::move(r.shape));
  // The retired mesh shape points into this data without owning it, so the data must outlive the
  // shape. Sync clears retiredShapes first for that reason.
  if (r.mesh) retiredMeshes.push_back(std::move(r.mesh));
  shapes::Pose pose = shapes::PoseOf(c.transform());
  r.builtScale = pose.scale;
  r.builtMesh = nullptr;
  auto refuse = [&](const std::string& why) { Log::Error("[Physics] " + Who(c) + " refused: " + why); };
  switch (c.kind()) {
    case Collider::Kind::Box: {
      Vec3 half = shapes::WorldBox(static_cast<BoxCollider&>(c), pose).half;
      // One flat axis is allowed: half extents (1, 0, 1) give one zero and are thickened to
      // kMinHalfExtent below. With two zeros only a line or a point is left, which is refused.
      int zeros = (half.x <= 0.0f) + (half.y <= 0.0f) + (half.z <= 0.0f);
      if (!math::IsFinite(half) || zeros >= 2) return refuse("its size is zero");
      half = glm::max(half, Vec3(kMinHalfExtent));
      auto box = std::make_unique<btBoxShape>(Bt(half));
      // The margin may not swallow a thin box: a smallest half extent of 0.01 gives 0.005, while
      // 0.5 is capped at 0.02.
      box->setMargin(std::min(0.02f, 0.5f * std::min({half.x, half.y, half.z})));
      r.shape = std::move(box);
      break;
    }
    case Collider::Kind::Sphere: {
      float radius = shapes::WorldSphere(static_cast<SphereCollider&>(c), pose).radius;
      // Written as a negated comparison so that NaN is refused along with zero and negative
      // values.
      if (!(radius > 0.0f) || !std::isfinite(radius)) return refuse("its radius is zero");
      r.shape = std::make_unique<btSphereShape>(radius);
      break;
    }
    case Collider::Kind::Capsule: {
      auto& cap = static_cast<CapsuleCollider&>(c);
      shapes::Capsule s = shapes::WorldCapsule(cap, pose);
      // Bullet's capsule height is the distance between the two cap centres, without the caps:
      // radius 0.5 and cylinder 1 stand 2 tall. A length of 0 is accepted and acts as a sphere.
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
      // No mesh yet is not an error, so nothing is logged. builtMesh stays null, and Sync builds
      // again once a mesh is assigned.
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
      // One or two leftover indices at the end are ignored: with 7 indices the loop runs for t = 0
      // and 3 only.
      for (size_t t = 0; t + 2 < all.size(); t += 3) {
        const Vec3& a = data->vertices[static_cast<size_t>(all[t])];
        Vec3 n = glm::cross(data->vertices[static_cast<size_t>(all[t + 1])] - a,
                            data->vertices[static_cast<size_t>(all[t + 2])] - a);
        if (!(glm::dot(n, n) > 0.0f)) continue;
        data->indices.insert(data->indices.end(), {all[t], all[t + 1], all[t + 2]});
        // Maps a kept triangle back to its number in the source mesh: if triangle 1 of three is
        // dropped, this holds {0, 2}.
        data->meshTriangle.push_back(static_cast<int>(t / 3));
      }
      if (data->indices.empty()) return refuse("mesh '" + mesh->Label() + "' has no triangles");
      // Bounds start from a vertex in use and cover only kept triangles, so stray vertices do not
      // widen them.
      data->boundsMin = data->boundsMax = data->vertices[static_cast<size_t>(data->indices.front())];
      for (int i : data->indices) {
        data->boundsMin = glm::min(data->boundsMin, data->vertices[static_cast<size_t>(i)]);
        data->boundsMax = glm::max(data->boundsMax, data->vertices[static_cast<size_t>(i)]);
      }
      // The constant part keeps a flat mesh from having bounds without thickness: a 10 by 0 by 10
      // plane grows by 0.00101 in x and z and by 0.00001 in y.
      Vec3 margin = (data->boundsMax - data->boundsMin) * 1e-4f + Vec3(1e-5f);
      data->boundsMin -= margin;
      data->boundsMax += margin;
      // Bullet reads these arrays in place and copies nothing, so indices and positions must not
      // be resized from here on.
      data->array = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(data->indices.size() / 3), data->indices.data(), 3 * static_cast<int>(sizeof(int)),
          static_cast<int>(data->vertices.size()), data->positions.data(), 3 * static_cast<int>(sizeof(btScalar)));
      data->bvh = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true);
      // The tree is built over unscaled vertices; the wrapper applies the scale on top.
      r.shape = std::make_unique<btScaledBvhTriangleMeshShape>(data->bvh.get(), Bt(s));
      r.mesh = std::move(data);
      break;
    }
  }
  r.usable = true;
}

// Gives the world pose at which the built shape has to sit. Bullet centres boxes, spheres and
// capsules on their origin, so their centre is returned; a capsule from (0, 0, 0) to (0, 2, 0)
// sits at (0, 1, 0). Mesh vertices are relative to the transform, so its own position serves.
void physics_world::ShapePose(const Collider& c, const shapes::Pose& pose, Vec3& position, Quat& rotation) {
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

}  // namespace engine
