/*
 * Implements small, independent screen components that share only one helper, which resets an
 * object's scale. Bind ties fields to their serialized names, and Start then derives what depends
 * on the live object, such as a cast transform or a starting position. Constructors expose methods
 * by name so that they can be called through that name.
 */
#include "ui/UISmallComponents.h"

#include "platform/engine/Application.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace kivo {
namespace {

// Skips an unset reference, so a template may leave out an icon or button.
void ScaleOne(const engine::Ref<engine::GameObject>& object) {
  if (object) object->transform().SetLocalScale(engine::Vec3(1.0f));
}

}  // namespace

void UIButtonIconPosition::Bind(engine::Fields& f) {
  f("iconImage", iconImage);
  f("anchoredPositionNormal", anchoredPositionNormal);
  f("anchoredPositionPressed", anchoredPositionPressed);
}

void UIButtonIconPosition::Start() {
  // The cast gives null for a transform that is not a RectTransform; the pointer handlers then
  // track the press without moving anything.
  if (iconImage) iconTransform = dynamic_cast<engine::RectTransform*>(&iconImage->transform());
}

void UIButtonIconPosition::OnPointerDown(engine::PointerEventData&) {
  // A second press before the release is ignored, and OnPointerUp likewise ignores a release
  // without a press.
  if (buttonPressed) return;
  if (iconTransform) iconTransform->SetAnchoredPosition(anchoredPositionPressed);
  buttonPressed = true;
}

void UIButtonIconPosition::OnPointerUp(engine::PointerEventData&) {
  if (!buttonPressed) return;
  if (iconTransform) iconTransform->SetAnchoredPosition(anchoredPositionNormal);
  buttonPressed = false;
}

UIPopupOpener::UIPopupOpener() {
  Expose("OpenPopup", &UIPopupOpener::OpenPopup);
}

void UIPopupOpener::Bind(engine::Fields& f) {
  f("popupName", popupName);
}

UIRateUsPopup::UIRateUsPopup() {
  Expose("OnRateUsAccepted", &UIRateUsPopup::OnRateUsAccepted);
  Expose("OnRateUsRejected", &UIRateUsPopup::OnRateUsRejected);
}

void UIRateUsPopup::Bind(engine::Fields& f) {
  f("iconTransform", iconTransform);
  f("yesButtonTransform", yesButtonTransform);
  f("noButtonTransform", noButtonTransform);
}

void UIRateUsPopup::OnRateUsAccepted() {
  engine::Application::OpenURL("market://details?id=" + engine::Application::identifier());
}

void UIRateUsPopupAnimations::Bind(engine::Fields& f) {
  f("iconTransform", iconTransform);
  f("yesButtonTransform", yesButtonTransform);
  f("noButtonTransform", noButtonTransform);
}

void UIRateUsPopupAnimations::Start() {
  // The list holds pointers, so the references themselves are not copied.
  for (const auto* object : {&iconTransform, &yesButtonTransform, &noButtonTransform}) ScaleOne(*object);
}

void UIRateUsFeeedbackPopupAnimations::Bind(engine::Fields& f) {
  f("iconTransform", iconTransform);
  f("okButtonTransform", okButtonTransform);
}

void UIRateUsFeeedbackPopupAnimations::Start() {
  ScaleOne(iconTransform);
  ScaleOne(okButtonTransform);
}

void UIRewardEntryBurstEffect::Update() {
  // Scaling by frame time keeps the speed independent of frame rate: a frame of 1/60 s turns 1.5
  // degrees, and a full turn takes 4 seconds.
  transform().Rotate(engine::Vec3(0.0f, 0.0f, engine::Time::deltaTime() * 90.0f));
}

void UITapToPlayAnimation::Bind(engine::Fields& f) {
  f("startPos", startPos);
  f("rectT", rectT);
}

void UITapToPlayAnimation::Start() {
  // Both bound values are replaced here by the element's own transform and its position at start.
  rectT = dynamic_cast<engine::RectTransform*>(&transform());
  startPos = transform().localPosition();
}

URLOpener::URLOpener() {
  Expose("OpenURL", &URLOpener::OpenURL);
}

void URLOpener::OpenURL(std::string url) {
  engine::Application::OpenURL(url);
}

}  // namespace kivo
