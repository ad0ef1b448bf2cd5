#pragma once

// The small components of the framework's screen template: button icon offsets, rate-us popup pieces,
// the rotating burst, the settings-button marker, the tap-to-play anchor and the URL opener.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace kivo {

// Moves a button's icon while the button is held down.
class UIButtonIconPosition : public engine::Component,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;

  engine::Ref<engine::RectTransform> iconTransform;
  engine::Ref<engine::Image> iconImage;
  engine::Vec2 anchoredPositionNormal{0.0f};
  engine::Vec2 anchoredPositionPressed{0.0f};
  bool buttonPressed = false;
};

class UIPopupOpener : public engine::Component {
 public:
  UIPopupOpener();
  void Bind(engine::Fields& f) override;
  void OpenPopup() {}

  std::string popupName;
};

class UIRateUsPopup : public engine::Component {
 public:
  UIRateUsPopup();
  void Bind(engine::Fields& f) override;
  // Opens the game's store page.
  void OnRateUsAccepted();
  void OnRateUsRejected() {}

  engine::Ref<engine::GameObject> iconTransform, yesButtonTransform, noButtonTransform;
};

// Shows the rate-us popup's icon and buttons at full size when it starts.
class UIRateUsPopupAnimations : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;

  engine::Ref<engine::GameObject> iconTransform, yesButtonTransform, noButtonTransform;
};

class UIRateUsFeeedbackPopupAnimations : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;

  engine::Ref<engine::GameObject> iconTransform, okButtonTransform;
};

// Turns its element at 90 degrees a second about the view axis.
class UIRewardEntryBurstEffect : public engine::Component {
 public:
  void Update() override;
};

// Marks the settings button, which the sub-settings group looks for.
class UISettingsButton : public engine::Component {};

class UITapToPlayAnimation : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;

  engine::Vec3 startPos{0.0f};
  engine::Ref<engine::RectTransform> rectT;
};

class URLOpener : public engine::Component {
 public:
  URLOpener();
  void OpenURL(std::string url);
};

}  // namespace kivo
