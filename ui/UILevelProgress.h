/*
 * Declares widgets that hold their listeners as members, so a delegate lives as long as the widget
 * whose `this` it captures. Those that subscribe do so in Start and must unsubscribe in OnDestroy.
 * Where a _listening flag exists, it records that Start got far enough for OnDestroy to have
 * something to remove.
 */
#pragma once

// The framework's small status elements: level progress, a currency amount, an event-driven badge,
// an on/off toggle button, the settings sub-menu group and the rate-us button.
#include <cstdint>
#include <memory>

#include "core/AccountData.h"
#include "core/CurrencyData.h"
#include "core/Delegate.h"
#include "core/GameEventType.h"
#include "core/IGameEventManager.h"
#include "core/contracts/IUIManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "ui/UISmallComponents.h"

namespace kivo {

// Shows the current and next level numbers from the player data, and a fill amount from the
// level-progress event.
class UILevelProgress : public engine::Component {
 public:
  UILevelProgress();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void OnDestroy() override;

  engine::Ref<engine::Image> levelProgressFG;
  engine::Ref<engine::Text> currentLevelText, nextLevelText;

 private:
  Delegate<PlayerData&> _loaded;
  OnGameEventSent _progress;
  bool _listening = false;
};

// Shows one currency's amount, refreshed on each currency load, and its catalog icon, set once in
// Start.
class UICurrencyEntry : public engine::Component {
 public:
  UICurrencyEntry();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void OnDestroy() override;

  int32_t currencyID = 0;
  engine::Ref<engine::Text> currencyAmount;
  engine::Ref<engine::Image> currencyIcon;

 private:
  Delegate<CurrencyData&> _loaded;
  bool _listening = false;
};

// A badge shown on one game or UI event and hidden on another.
class UIButtonNotification : public engine::Component {
 public:
  UIButtonNotification();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void OnDestroy() override;

  // The object switched on and off; while it is unset the badge subscribes to nothing.
  engine::Ref<engine::GameObject> notificationIconContainer;
  // None leaves a slot unused, here and in the UI event pair below.
  GameEventType showOnGameEvent = GameEventType::None, hideOnGameEvent = GameEventType::None;
  UIEventType showOnUIEvent = UIEventType::None, hideOnUIEvent = UIEventType::None;

 private:
  void Subscribe(bool on);

  OnGameEventSent _showGame, _hideGame;
  OnEventSent _showUi, _hideUi;
};

// Keeps an on/off state and shows the sprite that matches it; each OnToggle call flips the state.
class UIToggleButton : public engine::Component {
 public:
  UIToggleButton();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void OnToggle();
  bool IsOn() const { return isOn; }

  bool isOn = true;
  std::shared_ptr<engine::Sprite> onSprite, offSprite;
  engine::Ref<engine::Image> icon;

 private:
  void ShowState();
};

// The settings sub-menu: hidden until the settings button's UI event, then toggled by each one.
class UISubSettingsButton : public engine::Component {
 public:
  UISubSettingsButton();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void OnDestroy() override;

  // Start looks up this field and the four below again, so bound values last only until then.
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<UISettingsButton> settingsButton;
  engine::Ref<engine::HorizontalOrVerticalLayoutGroup> group;
  float visibleSpacing = 0.0f;
  // Minus the settings button's height, or 0 when the button has no RectTransform.
  float hiddenSpacing = 0.0f;

 private:
  void Toggle();
  void Show(bool visible);

  OnEventSent _settingsClicked;
  bool _listening = false;
};

// Calls OpenRateUs on each rate-us UI event while subscribed.
class UIRateUsButton : public engine::Component {
 public:
  UIRateUsButton();
  void Start() override;
  void OnDestroy() override;
  void OpenRateUs() {}

 private:
  OnEventSent _open;
  bool _listening = false;
};

}  // namespace kivo
