/*
 * Turns the pointer into a scooping tool, with `dropIt` and `currentIceCreamBall` marking the
 * phase. A press creates a hidden ball, held frames deform the mesh under the pointer and grow
 * that ball, and a release, or a ray that hits nothing, starts the flight. Update runs these steps
 * in a fixed order each frame and skips them all while the overlay shows. Arrival clears the ball
 * references, and only then can a press make the next ball.
 */
#include "levels/skill/IceCream/MouseBehaviour.h"

#include "levels/skill/Common/SkillTemplate.h"
#include "levels/skill/IceCream/DragManager.h"
#include "levels/skill/IceCream/GameManager.h"
#include "levels/skill/IceCream/IceCreemBall.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace IceCream {

using engine::Input;

namespace {
// Multiplied by the frame time to give a blend: a 0.02 s frame gives 0.08, so the dig centre
// covers 8% of its remaining way to the target.
constexpr float kFollowGain = 4.0f;
constexpr float kSmallestDrop = 0.5f;

bool Overlay() {
  GameManager* gm = GameManager::instance.get();
  return gm && gm->OverlayShows();
}

engine::GameObject* HitObject(const engine::RaycastHit& hit) {
  return hit.collider ? &hit.collider->gameObject() : nullptr;
}
}  // namespace

MouseBehaviour::MouseBehaviour() {
  Expose("DropToBowl", &MouseBehaviour::DropToBowl);
}

void MouseBehaviour::Bind(engine::Fields& f) {
  f("radius", radius);
  f("iceBall", iceBall);
  f("dragManager", dragManager);
  f("deformerObj", deformerObj);
  f("delayBetweenViberate", delayBetweenViberate);
  f("speed", speed);
}

void MouseBehaviour::Update() {
  if (Overlay()) return;
  // A ball too small to drop stays current, so the next press makes no second one and holding goes
  // on growing it. A press during a flight is ignored for the same reason.
  if (Input::GetMouseButtonDown(0) && !currentIceCreamBall) Press();
  FollowDigCentre();
  if (Input::GetMouseButton(0) && !dropIt) Dig();
  if (Input::GetMouseButtonUp(0)) DropToBowl();
  UpdateHandleDrop();
}

bool MouseBehaviour::RayFromPointer(engine::RaycastHit& hit) const {
  engine::Camera* cam = engine::Camera::main();
  return cam && engine::Physics::Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit);
}

void MouseBehaviour::Press() {
  engine::RaycastHit hit;
  if (!RayFromPointer(hit)) {
    testIt = false;
    return;
  }
  // Opens digging. The flag stays true after a flight, so a button still held from the last scoop
  // cannot dig until a new press gets here.
  dropIt = false;
  lastRayHit = hit;
  engine::GameObject* hitObject = HitObject(hit);
  lastMeshDeformer = hitObject ? hitObject->GetComponent<kivo::MeshDeformer>() : nullptr;
  if (hitObject && hitObject->CompareTag("ICeCreemBall") && dragManager) dragManager->dragPoint = hitObject;
  // The material changes only when the pressed object has a deformer; otherwise the ball takes the
  // one kept from an earlier press.
  if (lastMeshDeformer) {
    if (auto* renderer = hitObject->GetComponent<engine::Renderer>()) iceCreemMat = renderer->material();
  }
  if (!iceBall) return;
  engine::GameObject* ball = engine::Instantiate(*iceBall);
  if (!ball) return;
  ball->SetActive(false);
  if (auto* renderer = ball->GetComponent<engine::Renderer>(); renderer && iceCreemMat)
    renderer->SetSharedMaterial(iceCreemMat);
  // The collider stays off through digging and flight; UpdateHandleDrop turns it on at the drop
  // point.
  if (auto* collider = ball->GetComponent<engine::Collider>()) collider->SetEnabled(false);
  iceCreemBall = ball;
  currentIceCreamBall = ball->GetComponent<IceCreemBall>();
  if (dragManager) dragManager->dragPoint = ball;
  testIt = true;
}

// Moves the dig centre smoothly behind the pointer. It waits for `startTest`, which DigAt sets
// once it has put the centre at the first contact.
void MouseBehaviour::FollowDigCentre() {
  if (!startTest || dropIt || !deformerObj) return;
  engine::Vec3 target = lastHit;
  if (!testIt) {
    if (!dragManager || !dragManager->dragPoint) return;
    target = dragManager->dragPoint->transform().position();
  }
  engine::Transform& centre = deformerObj->transform();
  centre.SetPosition(engine::math::Lerp(centre.position(), target, engine::Time::deltaTime() * kFollowGain));
}

void MouseBehaviour::Dig() {
  engine::RaycastHit hit;
  // Leaving all colliders counts as a release. A ball below the smallest size is refused by
  // DropToBowl and stays current.
  if (!RayFromPointer(hit)) {
    lastMeshDeformer = nullptr;
    testIt = false;
    DropToBowl();
    return;
  }
  engine::GameObject* hitObject = HitObject(hit);
  if (hitObject && hitObject->CompareTag("DeformableMesh")) DigAt(hit);
}

void MouseBehaviour::DigAt(const engine::RaycastHit& hit) {
  engine::GameObject& tub = *HitObject(hit);
  kivo::skill::HeavyPulse(lastViberateTime, delayBetweenViberate);
  if (auto* deformer = tub.GetComponent<kivo::MeshDeformer>(); deformer && deformer != lastMeshDeformer.get())
    lastMeshDeformer = deformer;
  GameManager* gm = GameManager::instance.get();
  if (gm) kivo::skill::Hide(gm->scoopHelp);
  testIt = true;
  const float tubY = tub.transform().position().y;
  // The first contact of a scoop jumps straight to the pointer, so the centre does not glide in
  // from where the last scoop ended.
  if (!startTest && deformerObj) {
    deformerObj->transform().SetPosition({hit.point.x, tubY, hit.point.z});
    startTest = true;
  }
  lastHit = hit.point;
  if (!deformerObj) return;
  // Mesh and ball both use the trailing centre, not the hit point, so the ball stays over the
  // dent.
  const engine::Vec3 centre = deformerObj->transform().position();
  if (lastMeshDeformer) lastMeshDeformer->Deform(centre, radius, 0.1f, -0.5f, -0.05f, hit.normal, iceCreemMat);
  if (!iceCreemBall) return;
  iceCreemBall->SetActive(true);
  iceCreemBall->transform().SetPosition({centre.x, tubY, centre.z});
  if (currentIceCreamBall) currentIceCreamBall->CollectIceCreem();
}

void MouseBehaviour::DropToBowl() {
  if (dropIt || !currentIceCreamBall) return;
  if (currentIceCreamBall->transform().localScale().x < kSmallestDrop) return;
  if (dragManager) dragManager->StopDrag();
  // FlyToDropPoint raises this blend each frame, so every flight has to start from zero.
  speed = 0.0f;
  dropIt = true;
}

void MouseBehaviour::UpdateHandleDrop() {
  if (!dropIt || !currentIceCreamBall || !FlyToDropPoint(currentIceCreamBall->transform(), speed)) return;
  startTest = false;
  engine::GameObject& ballObject = currentIceCreamBall->gameObject();
  if (auto* collider = ballObject.GetComponent<engine::Collider>()) collider->SetEnabled(true);
  currentIceCreamBall->isdone = true;
  if (lastMeshDeformer && lastRayHit.collider) lastMeshDeformer->ResetCollider();
  if (auto* body = ballObject.GetComponent<engine::Rigidbody>()) body->SetIsKinematic(false);
  // Ends the flight as well: `dropIt` stays true, but without a current ball this method returns
  // at once.
  currentIceCreamBall = nullptr;
  iceCreemBall = nullptr;
  lastMeshDeformer = nullptr;
}

}  // namespace IceCream
