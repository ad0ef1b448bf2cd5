/*
 * Lays a cloth on the furniture under the finger and tilts it. While the finger is held, the
 * aiming object rides on the drag point, and a ray along its forward axis sets the depth at which
 * the cloth lies. Separately, the drag point's sideways offset from a middle point eases a look-at
 * target that the tilting object turns toward, until the level's pastingDone sends that target
 * back to zero. Zone triggers set the cloth's own angles.
 */
#include "levels/skill/CleaningFurniture/Cloth.h"

#include "levels/skill/CleaningFurniture/GameManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"

namespace CleaningFurniture {

using engine::Input;

namespace {
constexpr float kAimReach = 1000.0f;
// The cloth and the zones sit on the ignore-raycast layer, so the aim meets the furniture only.
constexpr int kIgnoreRaycastLayer = 2;
constexpr int kAimLayers = ~(1 << kIgnoreRaycastLayer);
constexpr float kTiltSpeed = 1.2f;
constexpr float kWideLeftBand = -0.1f;
constexpr float kWideRightBand = 0.035f;
}  // namespace

// --- DragManager ---

void DragManager::Bind(engine::Fields& f) {
  PaintDragManager::Bind(f);
  f("cloth", cloth);
  f("main", main);
}

void DragManager::Update() {
  // The aiming object is attached once per press; a finger already down when this component starts
  // does nothing until the next press.
  if (Input::GetMouseButtonDown(0)) {
    FollowFinger();
    if (dragObject && dragPoint) dragObject->transform().SetParent(&dragPoint->transform());
    startDrag = true;
  } else if (!startDrag) {
    return;
  }
  if (Input::GetMouseButton(0)) {
    FollowFinger();
    Aim();
    if (onMousePoint && dragObject) dragObject->transform().SetLocalPosition(engine::Vec3(0.0f));
  }
  if (Input::GetMouseButtonUp(0)) Release();
}

void DragManager::Aim() {
  if (!dragObject) return;
  const engine::Transform& aim = dragObject->transform();
  const engine::Vec3 from = aim.position();
  if (engine::Physics::Raycast(from, aim.forward(), hit, kAimReach, kAimLayers)) {
    engine::Log::Info("Hiting");
    // The hit gives z alone; x and y stay with the aim, so a slanted ray does not pull the cloth
    // sideways from it.
    if (cloth) cloth->transform().SetPosition({from.x, from.y, hit.point.z});
    if (main) main->SetActive(true);
  } else {
    if (main) main->SetActive(false);
    if (cloth) cloth->transform().SetPosition(from);
  }
}

// --- RotationController ---

void RotationController::Bind(engine::Fields& f) {
  f("rotationValLeft", rotationValLeft);
  f("rotationValRight", rotationValRight);
  f("dragPoint", dragPoint);
  f("middlePoint", middlePoint);
  f("lookAt", lookAt);
  f("disL", disL);
  f("disR", disR);
}

void RotationController::Update() {
  if (!dragPoint || !middlePoint || !lookAt) return;
  dist = middlePoint->transform().position().x - dragPoint->transform().position().x;
  const engine::Vec3 look = lookAt->transform().position();
  transform().LookAt({look.x, transform().position().y, look.z});
  engine::Transform& target = lookAt->transform();
  target.SetLocalPosition(engine::math::Lerp(target.localPosition(), Target(), engine::Time::deltaTime() * kTiltSpeed));
}

// A widened limit stays widened. With the default limits, dist 0.03 passes disR 0.025 and moves
// disL from -0.07 to -0.1, so a later dist of -0.08 gives zero, not a tilt.
engine::Vec3 RotationController::Target() {
  if (GameManager::instance && GameManager::instance->pastingDone) return engine::Vec3(0.0f);
  if (dist > disR) {
    disL = kWideLeftBand;
    isRight = true;
    isLeft = false;
    return {0.0f, rotationValLeft, 0.0f};
  }
  if (dist <= disL) {
    isLeft = true;
    isRight = false;
    disR = kWideRightBand;
    return {0.0f, rotationValRight, 0.0f};
  }
  return engine::Vec3(0.0f);
}

// --- CleaningCloth ---

CleaningCloth::CleaningCloth() {
  Expose("OnTriggerEnter", &CleaningCloth::OnTriggerEnter);
}

void CleaningCloth::OnTriggerEnter(engine::Collider* other) {
  if (!other) return;
  // Leaving a zone changes nothing: the cloth keeps these angles until it enters another one.
  if (auto* zone = other->gameObject().GetComponent<ClothRotation>())
    transform().SetLocalEulerAngles(zone->rotationValue);
}

}  // namespace CleaningFurniture
