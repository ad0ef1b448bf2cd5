/*
 * Moves mesh vertices near a world-space point and holds the drivers that decide when and where
 * that happens. Each driver finds a hit or contact, checks through DeformerOf that the object can
 * be deformed, and calls Deform with its own radius and strength. Deform edits a local-space
 * vertex list taken in Start and writes the whole list back to the mesh, so dents add up from call
 * to call. Start must therefore have run before a deformer can be used.
 */
#include "kit/MeshDeformer.h"

#include "kit/PointerRay.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

namespace kivo {
namespace {

using engine::Vec3;

// The deformer of an object tagged as deformable that has a mesh to deform.
MeshDeformer* DeformerOf(engine::GameObject* o) {
  if (!o || !o->CompareTag(MeshDeformer::kDeformableTag)) return nullptr;
  auto* deformer = o->GetComponent<MeshDeformer>();
  // The mesh is fetched in Start, so a deformer that has not started yet is passed over here.
  return deformer && deformer->mesh ? deformer : nullptr;
}

}  // namespace

// --- MeshDeformer ---------------------------------------------------------------------------------

MeshDeformer::MeshDeformer() {
  Expose("ResetCollider", &MeshDeformer::ResetCollider);
}

void MeshDeformer::Bind(engine::Fields& f) {
  f("recalculateNormals", recalculateNormals);
  f("collisionDetection", collisionDetection);
  f("otherDeformer", otherDeformer);
}

void MeshDeformer::Start() {
  if (auto* filter = gameObject().GetComponent<engine::MeshFilter>()) mesh = filter->mesh();
  meshCollider = gameObject().GetComponent<engine::MeshCollider>();
  if (auto* renderer = gameObject().GetComponent<engine::Renderer>()) mat = renderer->material();
  // This list is the working copy. Vertices written to the mesh by other code are overwritten by
  // the next Deform.
  vertices = mesh ? mesh->vertices() : std::vector<Vec3>{};
}

void MeshDeformer::Deform(const Vec3& point, float radius, float stepRadius, float strength, float stepStrength,
                          const Vec3& direction, const std::shared_ptr<engine::Material>& filter) {
  // Compares the material objects themselves, not their contents: an identical copy does not
  // match. A null filter lets every deformer through.
  if (filter && filter != mat) return;
  if (!mesh) return;
  // Without this check a step of zero would leave s at 0 below and the loop would never end. The
  // warning is logged once per deformer.
  if (radius > 0.0f && stepRadius <= 0.0f) {
    // The bands would never reach the radius.
    if (!_warnedStep)
      engine::Log::Warning("[MeshDeformer] '" + name() + "': a step radius of " + std::to_string(stepRadius) +
                           " deforms nothing");
    _warnedStep = true;
    return;
  }
  auto& t = transform();
  for (Vec3& vertex : vertices) {
    // Distance and direction are in world space, so each vertex is converted out and, if moved,
    // back again.
    Vec3 world = t.TransformPoint(vertex);
    float d = engine::math::Distance(point, world);
    if (radius <= 0.0f) continue;
    float s = 0.0f, a = strength;
    // Walks outward band by band until one contains the vertex. With radius 0.5, step 0.05,
    // strength -0.1 and step strength -0.01, a vertex at d = 0.12 fails at s = 0, 0.05 and 0.10,
    // then matches at s = 0.15 with a = -0.07, so it moves 0.07 against the direction. The first
    // pass never matches, because d is not below 0.
    do {
      if (d < s) {
        vertex = t.InverseTransformPoint(world + direction * a);
        break;
      }
      s += stepRadius;
      a -= stepStrength;
    } while (s < radius);
  }
  if (recalculateNormals) mesh->RecalculateNormals();
  if (collisionDetection) RefreshCollider();
  mesh->SetVertices(vertices);
}

// The collider takes the mesh as it is now; later writes to the mesh do not reach it.
void MeshDeformer::RefreshCollider() {
  if (!meshCollider || !mesh) return;
  meshCollider->SetSharedMesh(nullptr);
  meshCollider->SetSharedMesh(mesh->Copy());
}

void MeshDeformer::ResetCollider() {
  if (collisionDetection) RefreshCollider();
  MeshDeformer* other = otherDeformer.get();
  // Acts only while the other deformer is disabled, so repeated calls switch it and its collider
  // on once.
  if (!other || other->enabled()) return;
  other->SetEnabled(true);
  if (auto* collider = other->gameObject().GetComponent<engine::Collider>()) collider->SetEnabled(true);
}

void MeshDeformer::DeformColligen(const Vec3& point) {
  engine::Log::Error("Fromcolligendeform");
  // Negative strength along the up vector pushes vertices down; the negative step strength weakens
  // the push from band to band.
  Deform(point, 0.5f, 0.05f, -0.5f, -0.05f, engine::kUp);
}

// --- Drivers --------------------------------------------------------------------------------------

void IcosphereBehaviour::Update() {
  if (!engine::Input::GetMouseButton(0)) return;
  auto ray = MainCameraPointerRay();
  engine::RaycastHit hit;
  if (!ray || !engine::Physics::Raycast(*ray, hit) || !hit.collider) return;
  if (MeshDeformer* deformer = DeformerOf(&hit.collider->gameObject()))
    deformer->Deform(hit.point, 0.5f, 0.05f, -0.1f, -0.01f, hit.normal);
}

SphereBehaviour::SphereBehaviour() {
  Expose("OnCollisionStay", &SphereBehaviour::OnCollisionStay);
}

void SphereBehaviour::OnCollisionStay(engine::Collision* collision) {
  engine::GameObject* other = collision ? collision->gameObject() : nullptr;
  if (!other || !other->CompareTag(MeshDeformer::kDeformableTag)) return;
  engine::Log::Info("deform");
  MeshDeformer* deformer = DeformerOf(other);
  if (!deformer) return;
  // Contacts are applied in turn, so a vertex within reach of several is moved by each, starting
  // from where the last one left it.
  for (const auto& contact : collision->contacts)
    deformer->Deform(contact.point, 0.5f, 0.05f, -0.5f, -0.05f, engine::kUp);
}

void PlayerController::Bind(engine::Fields& f) {
  f("mainplayer", mainplayer);
  f("m_Speed", m_Speed);
}

void PlayerController::Start() {
  m_Rigidbody = gameObject().GetComponent<engine::Rigidbody>();
}

void PlayerController::Update() {
  using engine::Input;
  using engine::KeyCode;
  auto& self = transform();
  if (mainplayer) {
    // Moves along this driver's axes, read in the player's own space.
    auto move = [&](KeyCode plus, KeyCode minus, const Vec3& axis) {
      if (Input::GetKey(plus)) mainplayer->Translate(axis);
      if (Input::GetKey(minus)) mainplayer->Translate(-axis);
    };
    move(KeyCode::RightArrow, KeyCode::LeftArrow, self.right() * m_Speed);
    move(KeyCode::UpArrow, KeyCode::DownArrow, self.up() * m_Speed);
    move(KeyCode::W, KeyCode::S, self.forward());
  }
  currentpostion = self.position();
  curentdistance = engine::math::Distance(currentpostion, lastposition);
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(self.position(), self.forward(), hit) || !hit.collider) return;
  engine::Log::Info(hit.collider->gameObject().name());
  // The driver must be at least lastdistance + 1 from where it last dented. If that hit was 2
  // units ahead, the next dent needs 3 units of displacement. Both values start at zero, so the
  // first one needs a position at least 1 unit from the world origin.
  if (curentdistance < lastdistance + 1.0f) return;
  engine::Log::Error("lastpositionnotmatch");
  if (MeshDeformer* deformer = DeformerOf(&hit.collider->gameObject()))
    deformer->Deform(hit.point, 1.0f, 0.1f, -1.0f, -0.1f, hit.normal);
  // Updated even if the object hit was not deformable, so such a hit also restarts the distance
  // count.
  lastposition = self.position();
  lastdistance = engine::math::Distance(lastposition, hit.point);
}

}  // namespace kivo
