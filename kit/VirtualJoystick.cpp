/*
 * Turns the finger's place over a background image into two steering values and a run flag. Start
 * measures the background, presses and drags both go through Follow, and a release resets
 * everything to rest. The floating wrapper keeps no steering state: it moves the joystick on a
 * press and forwards the pointer events to it.
 */
#include "kit/VirtualJoystick.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace kivo {

void VirtualJoystick::Bind(engine::Fields& f) {
  f("_imgBackground", _imgBackground);
  f("_imgJoystick", _imgJoystick);
}

void VirtualJoystick::Start() {
  if (!_imgBackground) return;
  if (!_imgBackground->raycastTarget())
    engine::Log::Warning("VirtualJoystick (ImgBackground): UI gameObject raycastTarger value has to be true.");
  // The size is taken once; with no rectangle the radius stays 0, and Follow then yields 0 for
  // both values.
  engine::RectTransform* rect = _imgBackground->rectTransform();
  _backgroundWidth = rect ? rect->rect().width() : 0.0f;
  _backgroundHalfWidth = _backgroundWidth * 0.5f;
  _minBackgroundRunWidth = _backgroundWidth / 3.0f;
}

void VirtualJoystick::OnPointerDown(engine::PointerEventData& eventData) {
  Follow(eventData);
}

void VirtualJoystick::OnDrag(engine::PointerEventData& eventData) {
  Follow(eventData);
}

void VirtualJoystick::OnPointerUp(engine::PointerEventData&) {
  ResetData();
}

void VirtualJoystick::Follow(const engine::PointerEventData& eventData) {
  engine::RectTransform* rect = _imgBackground ? _imgBackground->rectTransform() : nullptr;
  engine::Vec2 local{0.0f};
  if (!rect || !rect->ScreenPointToLocalPoint(eventData.position, local)) {
    engine::Log::Info("On Drag");
    return;
  }
  float h = _backgroundHalfWidth;
  // Tested before the clamp, after which y could no longer exceed h. With a width of 300, h is 150
  // and the limit 100: (60, 200) runs, (120, 200) does not.
  _isRun = local.y > h && std::abs(local.x) < _minBackgroundRunWidth;
  float length = glm::length(local);
  // Scaling both parts keeps the direction: for h = 150, (180, 240) has length 300 and becomes
  // (90, 120), so the values are 0.6 and 0.8.
  if (length > h) local = length > 0.0f ? local * (h / length) : local;
  _fingerPositionX = local.x;
  _fingerPostionY = local.y;
  if (_imgJoystick) _imgJoystick->transform().SetLocalPosition({local.x, local.y, 0.0f});
  _horizontalValue = h > 0.0f ? local.x / h : 0.0f;
  _verticalValue = h > 0.0f ? local.y / h : 0.0f;
}

void VirtualJoystick::ResetData() {
  _fingerPositionX = _fingerPostionY = 0.0f;
  if (_imgJoystick) _imgJoystick->transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
  _horizontalValue = _verticalValue = 0.0f;
  _isRun = false;
}

MoveableJoystic::MoveableJoystic() {
  Expose("OnPageOpenDelegate", &MoveableJoystic::OnPageOpenDelegate);
  Expose("OnPageCloseDelegate", &MoveableJoystic::OnPageCloseDelegate);
}

void MoveableJoystic::Bind(engine::Fields& f) {
  f("joystic", joystic);
}

void MoveableJoystic::OnPointerDown(engine::PointerEventData& eventData) {
  if (!joystic) return;
  // The move comes first so that the forwarded press is measured from the joystick's new place.
  if (auto* rect = dynamic_cast<engine::RectTransform*>(&joystic->transform()))
    rect->SetAnchoredPosition(eventData.position);
  joystic->OnPointerDown(eventData);
}

void MoveableJoystic::OnDrag(engine::PointerEventData& eventData) {
  if (joystic) joystic->OnDrag(eventData);
}

void MoveableJoystic::OnPointerUp(engine::PointerEventData& eventData) {
  if (joystic) joystic->OnPointerUp(eventData);
}

void MoveableJoystic::OnPageOpenDelegate() {
  if (joystic) joystic->ResetData();
}

}  // namespace kivo
