/*
 * Covers the walk to the scanner, the carrying of the device and the finding of hidden things. A
 * press registers the device with DragManager, whose Update then moves it with the pointer.
 * Arrivals and detections are reported through XRay::GameManager::instance and dropped when there
 * is none.
 */
#include "levels/skill/XRay/Scanner.h"

#include <string>

#include "levels/skill/Common/SkillTemplate.h"
#include "levels/skill/XRay/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

using engine::Input;

namespace {
// Has to be wide against one frame's step, or she could pass the point without arriving. At speed
// 2 and 60 frames a second a step is about 0.033.
constexpr float kArrivedWithin = 0.5f;
constexpr float kGrowFactor = 1.2f;
}  // namespace

void XRayChar::Bind(engine::Fields& f) {
  f("moveForScanning", moveForScanning);
  f("pointOfScanning", pointOfScanning);
  f("scanLookPoint", scanLookPoint);
  f("forwardSpeed", forwardSpeed);
}

void XRayChar::Start() {
  anim = gameObject().GetComponent<engine::Animator>();
}

// Level turns only: she keeps upright whatever the height of the point.
void XRayChar::Face(const engine::GameObject& point) {
  engine::Vec3 target = point.transform().position();
  target.y = transform().position().y;
  transform().LookAt(target);
}

void XRayChar::Update() {
  if (!moveForScanning || !pointOfScanning) return;
  const engine::Vec3 here = transform().position();
  engine::Vec3 there = pointOfScanning->transform().position();
  // Height is left out of the distance, so a point above or below her can still be reached.
  there.y = here.y;
  if (engine::math::Distance(here, there) <= kArrivedWithin) {
    if (anim) anim->SetFloat("Speed", 0.0f);
    if (scanLookPoint) Face(*scanLookPoint);
    // Cleared so that the arrival is reported once; setting it again starts a new walk.
    moveForScanning = false;
    if (XRay::GameManager* gm = XRay::GameManager::instance.get()) gm->ReachesForScanned();
    return;
  }
  if (anim) anim->SetFloat("Speed", 1.0f);
  Face(*pointOfScanning);
  // Moves along her own forward axis, so Face has to turn her first.
  transform().Translate(engine::Vec3(0.0f, 0.0f, forwardSpeed * engine::Time::deltaTime()));
}

void XRayObj::Bind(engine::Fields& f) {
  f("scaleTo", scaleTo);
  f("useScale", useScale);
  f("maxScaleValue", maxScaleValue);
}

void XRayObj::Update() {
  // The limit stops further growth but does not clamp: from 10 the scale reaches 35.8 after seven
  // frames and 43.0 after the eighth, past 37. Growth goes by frames, not time.
  if (!useScale || !scaleTo || transform().localScale().x >= maxScaleValue) return;
  transform().SetLocalScale(transform().localScale() * kGrowFactor);
}

void XRayObj::OnMouseDown() {
  if (DragManager* drag = DragManager::instance.get()) drag->DragMe(this);
}

void DragManager::Bind(engine::Fields& f) {
  f("cam", cam);
  f("dragPoint", dragPoint);
  f("multiplier", multiplier);
}

void DragManager::Update() {
  if (!dragObject) return;
  // DragMe only registers the object; it starts to move once a press is seen here with dragObject
  // set.
  if (Input::GetMouseButtonDown(0)) startDrag = true;
  if (!startDrag) return;
  if (Input::GetMouseButton(0) && cam && dragPoint) {
    // The pointer has no depth, so the drag point's own is reused to keep it equally far from the
    // camera.
    const float depth = cam->WorldToScreenPoint(dragPoint->transform().position()).z;
    const engine::Vec3 pointer = Input::mousePosition();
    dragPoint->transform().SetPosition(
        cam->ScreenToWorldPoint({pointer.x * multiplier, pointer.y * multiplier, depth}));
    // Attached after the drag point has moved and with its world position kept, so the device
    // holds its offset from the finger instead of jumping to it.
    if (dragObject->transform().parent() != &dragPoint->transform())
      dragObject->transform().SetParent(&dragPoint->transform(), true);
  }
  if (Input::GetMouseButtonUp(0)) {
    startDrag = false;
    // Detached in place before ResetMe is told; dragObject is cleared last because both calls need
    // it.
    dragObject->transform().SetParent(nullptr, true);
    dragObject->ResetMe();
    dragObject = nullptr;
  }
}

XRayCollider::XRayCollider() {
  Expose("OnTriggerEnter", &XRayCollider::OnTriggerEnter);
  Expose("OnCollisionEnter", &XRayCollider::OnCollisionEnter);
}

void XRayCollider::OnTriggerEnter(engine::Collider* other) {
  if (!other) return;
  engine::GameObject& hit = other->gameObject();
  engine::Log::Info("Collisiong " + hit.name());
  DetectableObject* found = hit.GetComponent<DetectableObject>();
  if (!found) return;
  // Each hidden thing is found once.
  other->SetEnabled(false);
  kivo::skill::Show(found->arrow);
  if (XRay::GameManager* gm = XRay::GameManager::instance.get()) gm->DetectedObject();
}

void XRayCollider::OnCollisionEnter(engine::Collision* collision) {
  // Solid contacts are only logged; detections come from the trigger above.
  if (collision && collision->collider) engine::Log::Info("Collision is " + collision->collider->gameObject().name());
}

void DetectableObject::Bind(engine::Fields& f) {
  f("arrow", arrow);
}

HiddenScanner::HiddenScanner() {
  Expose("LoadIndicator", &HiddenScanner::LoadIndicator);
}

void HiddenScanner::Bind(engine::Fields& f) {
  f("indicator", indicator);
}

void HiddenScanner::LoadIndicator() {
  kivo::skill::Show(indicator);
  // Leads to the same win as a touch by the device, with no collider involved.
  if (XRay::GameManager* gm = XRay::GameManager::instance.get()) gm->DetectedObject();
}
