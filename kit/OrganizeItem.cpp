/*
 * Runs three small tidying mechanics driven by presses and triggers. Organize items share two
 * static lists, all enabled items and those still out of place; a press takes an item off the
 * second list, and emptying it signals success on every enabled item. Pins slide to a fixed spot
 * once pressed, and bins count the item colliders inside them. Movement is spread over frames in
 * Update, so success can be signalled before the last item has arrived.
 */
#include "kit/OrganizeItem.h"

#include <algorithm>
#include <cmath>

#include "kit/PointerRay.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"

namespace kivo {
namespace {

using engine::Vec3;

constexpr float kRayLength = 1000.0f;

// The engine's vector equality.
bool Same(const Vec3& a, const Vec3& b) {
  // The tolerance absorbs float rounding, so a pose that is only nearly equal still counts as the
  // target.
  return glm::length(a - b) < 1e-5f;
}

// A press this frame whose main-camera ray hits `collider`.
bool PressedOn(const engine::Collider* collider) {
  if (!collider || !engine::Input::GetMouseButtonDown(0)) return false;
  auto ray = MainCameraPointerRay();
  engine::RaycastHit hit;
  // Tests this collider alone, so objects in front of it do not block the press.
  return ray && collider->Raycast(*ray, hit, kRayLength);
}

}  // namespace

// --- OrganizeItem ---------------------------------------------------------------------------------

std::vector<OrganizeItem*> OrganizeItem::Items() {
  return items.Items();
}

std::vector<OrganizeItem*> OrganizeItem::UnorganizedItems() {
  return unorganizedItems.Items();
}

void OrganizeItem::Bind(engine::Fields& f) {
  f("collider", collider);
  f("organizePosition", organizePosition);
  f("organizeRotation", organizeRotation);
  f("localPosition", localPosition);
  f("localEulerAngles", localEulerAngles);
  f("onSuccess", onSuccess.persistentCalls);
}

void OrganizeItem::OnEnable() {
  _transform = &transform();
  if (!collider) {
    collider = gameObject().GetComponentInChildren<engine::Collider>();
    // Only a collider found here is made a trigger; one assigned in the scene keeps its own
    // setting.
    if (collider) collider->SetIsTrigger(true);
  }
  items.Add(this);
  // A check that is switched off passes, so an item with neither flag set starts out organized.
  // This is worked out anew at each enable.
  organized = (!organizeRotation || Same(transform().localEulerAngles(), localEulerAngles)) &&
              (!organizePosition || Same(transform().localPosition(), localPosition));
  if (!organized) unorganizedItems.Add(this);
}

void OrganizeItem::OnDisable() {
  items.Remove(this);
  unorganizedItems.Remove(this);
}

void OrganizeItem::Update() {
  if (!organized && PressedOn(collider.get())) Tidy();
  if (!organized) return;
  float dt = engine::Time::deltaTime();
  auto& t = transform();
  if (organizePosition)
    t.SetLocalPosition(engine::math::SmoothDamp(t.localPosition(), localPosition, _vel, 0.1f, 10000.0f, dt));
  // The weight is the share of the turn that remains, which makes the easing independent of frame
  // rate: half is left after 0.1 s, whether in one step of 0.1 or two of 0.05 (about 0.71 each).
  if (organizeRotation)
    t.SetLocalRotation(
        engine::math::Slerp(engine::math::Euler(localEulerAngles), t.localRotation(), std::pow(0.5f, dt / 0.1f)));
}

void OrganizeItem::Tidy() {
  organized = true;
  unorganizedItems.Remove(this);
  // Disabled items have left the list, so they do not hold back success.
  if (!UnorganizedItems().empty()) return;
  engine::Log::Info("Success");
  // Items() returns a list by value, so a handler that disables an item does not change the one
  // being walked.
  for (OrganizeItem* item : Items()) item->onSuccess.Invoke();
}

// --- PinController --------------------------------------------------------------------------------

void PinController::Bind(engine::Fields& f) {
  f("collider", collider);
  f("targetPosition", targetPosition);
}

void PinController::Start() {
  // A zero vector counts as not set and is replaced by an offset of 3 along the pin's negative z
  // axis.
  if (targetPosition == Vec3(0.0f)) targetPosition = {0.0f, 0.0f, -3.0f};
  // Converted once, before the pin moves. Converting it each frame would push the target ahead of
  // the moving pin.
  _targetPositionWorldSpace = transform().TransformPoint(targetPosition);
}

void PinController::Update() {
  if (!_pulled && PressedOn(collider.get())) _pulled = true;
  if (!_pulled) return;
  auto& t = transform();
  t.SetPosition(engine::math::SmoothDamp(t.position(), _targetPositionWorldSpace, _velocity, 0.1f, 1000.0f,
                                         engine::Time::deltaTime()));
}

// --- BinController --------------------------------------------------------------------------------

BinController::BinController() {
  Expose("OnTriggerEnter", &BinController::OnTriggerEnter);
  Expose("OnTriggerExit", &BinController::OnTriggerExit);
}

void BinController::Bind(engine::Fields& f) {
  f("itemLayerMask", itemLayerMask);
  f("itemCount", itemCount);
  f("onSuccess", onSuccess.persistentCalls);
}

bool BinController::ColliderIsItem(const engine::Collider& other) const {
  return engine::LayerInMask(other.gameObject().layer(), itemLayerMask);
}

void BinController::OnTriggerEnter(engine::Collider* other) {
  if (!other || !ColliderIsItem(*other)) return;
  _colliders.emplace_back(other);
  // Invokes again for each entry past the count: with itemCount 3, both the third and the fourth
  // collider signal success.
  if (static_cast<int>(_colliders.size()) >= itemCount) onSuccess.Invoke();
}

void BinController::OnTriggerExit(engine::Collider* other) {
  // No layer test is needed, since a collider that was never counted is simply not found.
  auto it = std::find_if(_colliders.begin(), _colliders.end(), [other](const auto& c) { return c.get() == other; });
  if (it != _colliders.end()) _colliders.erase(it);
}

}  // namespace kivo
