/*
 * Scoops with a pointer drag: press, hold and release are handled in that order within one frame.
 * Press() picks the tub under the pointer and hangs a new ball on dragPoint; Hold() grows it, digs
 * into the tub and pulls dragPoint after the pointer; Release() hands the ball to its own flight
 * code. The hit, the deformer and the material found at the press are reused during the hold, so
 * one drag keeps digging in the tub where it began.
 */
#include "levels/skill/IceCream/DragManager.h"

#include "levels/skill/Common/SkillTemplate.h"
#include "levels/skill/IceCream/GameManager.h"
#include "levels/skill/IceCream/IceCreemBall.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

namespace IceCream {

using engine::Input;

namespace {
// Times the frame time this gives the share of the gap closed per frame: at 60 frames a second
// about 0.067, so the ball trails the finger.
constexpr float kFollowGain = 4.0f;
constexpr float kGrowStep = 0.1f;
}  // namespace

DragManager::DragManager() {
  Expose("StopDrag", &DragManager::StopDrag);
}

void DragManager::Bind(engine::Fields& f) {
  f("iceBall", iceBall);
  f("cam", cam);
  f("dragPoint", dragPoint);
  f("dragObject", dragObject);
  f("multiplier", multiplier);
  f("radius", radius);
  f("constY", constY);
  f("scoopSize", scoopSize);
}

void DragManager::Update() {
  GameManager* gm = GameManager::instance.get();
  if (gm && gm->OverlayShows()) return;
  if (Input::GetMouseButtonDown(0)) Press();
  if (Input::GetMouseButton(0) && startDrag) Hold();
  if (Input::GetMouseButtonUp(0) && startDrag) Release();
}

// With the flag down Update() skips both Hold() and Release(), so the ball isn't sent off by the
// next button-up.
void DragManager::StopDrag() {
  startDrag = false;
}

// The pointer at the drag point's screen depth, at the drag height.
engine::Vec3 DragManager::PointerWorldPoint() const {
  engine::Camera* camera = cam ? cam.get() : engine::Camera::main();
  if (!camera || !dragPoint) return dragPoint ? dragPoint->transform().position() : engine::Vec3(0.0f);
  // ScreenToWorldPoint needs a depth, and taking the drag point's own keeps the result at its
  // distance from the camera. The height is then overwritten by constY, so the pointer steers x
  // and z only.
  const float depth = camera->WorldToScreenPoint(dragPoint->transform().position()).z;
  const engine::Vec3 pointer = Input::mousePosition();
  engine::Vec3 world = camera->ScreenToWorldPoint({pointer.x * multiplier, pointer.y * multiplier, depth});
  world.y = constY;
  return world;
}

void DragManager::Press() {
  engine::Camera* camera = cam ? cam.get() : engine::Camera::main();
  if (!camera || !iceBall || !dragPoint) return;
  if (!engine::Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), hit)) return;
  engine::GameObject& tub = hit.collider->gameObject();
  currentMeshDeformer = tub.GetComponent<kivo::MeshDeformer>();
  // An object without a MeshDeformer can't be scooped; leaving here means no ball is made for it.
  if (!currentMeshDeformer) return;
  if (auto* renderer = tub.GetComponent<engine::Renderer>()) currentMat = renderer->material();
  engine::GameObject* ball = engine::Instantiate(*iceBall);
  if (!ball) return;
  if (auto* renderer = ball->GetComponent<engine::Renderer>(); renderer && currentMat)
    renderer->SetSharedMaterial(currentMat);
  if (GameManager* gm = GameManager::instance.get()) kivo::skill::Hide(gm->scoopHelp);
  // The drag point jumps to the pointer before the ball is attached, otherwise the ball would
  // start where the last drag ended.
  dragPoint->transform().SetPosition(PointerWorldPoint());
  ball->transform().SetParent(&dragPoint->transform(), false);
  ball->transform().SetLocalPosition(engine::Vec3(0.0f));
  dragObject = ball;
  startDrag = true;
}

void DragManager::Hold() {
  if (!dragObject || !dragPoint) return;
  engine::Transform& ball = dragObject->transform();
  // Grows by a fixed step per frame, not per second, and tests x alone. With scoopSize 1 a scale
  // of 0.95 still becomes 1.05 and then stops.
  if (ball.localScale().x < scoopSize) ball.SetLocalScale(ball.localScale() + engine::Vec3(kGrowStep));
  if (currentMeshDeformer)
    currentMeshDeformer->Deform(ball.position(), radius, 0.1f, -0.5f, -0.05f, hit.normal, currentMat);
  engine::Transform& point = dragPoint->transform();
  point.SetPosition(engine::math::Lerp(point.position(), PointerWorldPoint(), engine::Time::deltaTime() * kFollowGain));
}

void DragManager::Release() {
  startDrag = false;
  if (!dragObject) return;
  // The ball must leave the drag point, or the next press would move it along. The flight starts
  // from speed 0 in IceCreemBall::Update().
  dragObject->transform().SetParent(nullptr);
  if (auto* ball = dragObject->GetComponent<IceCreemBall>()) {
    ball->speed = 0.0f;
    ball->releaseIt = true;
  }
  // Forgetting the ball keeps a later Hold() from growing one that is already flying.
  dragObject = nullptr;
}

}  // namespace IceCream
