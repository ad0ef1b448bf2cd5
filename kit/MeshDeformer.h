#pragma once

// Dents or raises a mesh around a point: every vertex within a radius moves along a direction by an
// amount that falls off in fixed radius bands. Drivers deform objects tagged "DeformableMesh": by the
// held pointer (IcosphereBehaviour), by resting contacts (SphereBehaviour) or by keys (PlayerController,
// a test driver). A scene sets one up beside the mesh:
//
//   {"name": "IceCream", "tag": "DeformableMesh", "components": [
//       {"type": "MeshFilter", "fields": {"sharedMesh": "meshes/Scoop"}}, {"type": "MeshRenderer", "fields": {
//        "sharedMaterials": ["materials/Vanilla"]}}, {"type": "MeshCollider", "fields": {"sharedMesh":
//        "meshes/Scoop"}},
//       {"type": "MeshDeformer", "fields": {"recalculateNormals": true, "collisionDetection": true,
//        "otherDeformer": "Cone"}}]}

#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace kivo {

class MeshDeformer : public engine::Component {
 public:
  static constexpr std::string_view kDeformableTag = "DeformableMesh";

  MeshDeformer();
  void Bind(engine::Fields& f) override;
  void Start() override;

  // `point` and `direction` in world space; a given material other than this one's own changes nothing.
  // Band k (k >= 1, k x stepRadius below radius) moves the vertices with (k-1) x stepRadius <= d <
  // k x stepRadius by direction x (strength - k x stepStrength). The normals and the collider are
  // rebuilt before the new vertices are written, so they show the shape the previous call left.
  void Deform(const engine::Vec3& point, float radius, float stepRadius, float strength, float stepStrength,
              const engine::Vec3& direction, const std::shared_ptr<engine::Material>& mat = nullptr);
  void ResetCollider();
  void DeformColligen(const engine::Vec3& point);

  bool recalculateNormals = false;
  bool collisionDetection = false;
  std::shared_ptr<engine::Mesh> mesh;
  engine::Ref<engine::MeshCollider> meshCollider;
  std::vector<engine::Vec3> vertices;
  std::shared_ptr<engine::Material> mat;
  engine::Ref<MeshDeformer> otherDeformer;

 private:
  void RefreshCollider();
  bool _warnedStep = false;
};

// Deforms what the held pointer touches.
class IcosphereBehaviour : public engine::Component {
 public:
  void Update() override;
};

// Deforms what it rests on, at every contact point.
class SphereBehaviour : public engine::Component {
 public:
  SphereBehaviour();
  void OnCollisionStay(engine::Collision* collision);
};

// The keyboard test driver: arrows and W/S move `mainplayer`, and what lies ahead is dented once the
// driver has moved a unit farther from its last dent.
class PlayerController : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  engine::Ref<engine::Rigidbody> m_Rigidbody;
  engine::Ref<engine::Transform> mainplayer;
  float m_Speed = 0.0f;
  engine::Vec3 currentpostion{0.0f};
  engine::Vec3 lastposition{0.0f};
  float curentdistance = 0.0f;
  float lastdistance = 0.0f;
};

}  // namespace kivo
