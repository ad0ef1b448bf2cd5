/*
 * Connects small status widgets to player data, currency data, game events and UI events. Each
 * listening widget builds its delegates in the constructor, registers them in Start and hands the
 * same delegates back in OnDestroy. The data widgets register first and then request the data, so
 * their texts are filled by the callback and not by Start itself. The toggle button is the
 * exception: it listens to nothing and changes only through OnToggle.
 */
#include "ui/UILevelProgress.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIScreenSupport.h"

namespace kivo {
namespace {

// Listener identities, each paired with the owning object. They must differ within one object,
// such as the badge's four handlers, while two widgets may share kLoaded because their owners
// differ.
enum : std::uintptr_t { kLoaded = 1, kProgress, kShowGame, kHideGame, kShowUi, kHideUi, kSettings, kRateUs };

}  // namespace

// --- Level progress ----------------------------------------------------------------------------------------

UILevelProgress::UILevelProgress()
    : _loaded(this, kLoaded,
              [this](PlayerData& player) {
                // A player on level 7 sees "7" and "8".
                screens::SetText(currentLevelText, std::to_string(player.currentLevel));
                screens::SetText(nextLevelText, std::to_string(player.currentLevel + 1));
              }),
      // The level-progress payload holds the level in element 0 and the progress ratio in element 1.
      _progress(this, kProgress, [this](const GameEventData& data) {
        // A null payload, one with fewer than two elements, or a missing image leaves the bar as
        // it is; so does text that does not parse as a number.
        if (!data || data->size() < 2 || !levelProgressFG) return;
        if (auto ratio = screens::ParseFloat((*data)[1])) levelProgressFG->SetFillAmount(*ratio);
      }) {}

void UILevelProgress::Bind(engine::Fields& f) {
  f("levelProgressFG", levelProgressFG);
  f("currentLevelText", currentLevelText);
  f("nextLevelText", nextLevelText);
}

void UILevelProgress::Start() {
  auto data = screens::Data();
  auto events = screens::Events();
  // Both managers are needed before anything is registered; with one missing, _listening stays
  // false and OnDestroy has nothing to undo.
  if (!data || !events) return;
  _listening = true;
  data->GetPlayerData()->SubscribeDataLoadedListener(_loaded);
  // Requested after subscribing, so that even an answer given within this call reaches _loaded.
  data->GetPlayerData()->RequestData();
  events->SubscribeGameEvent(GameEventType::OnLevelProgress, _progress);
}

void UILevelProgress::OnDestroy() {
  if (!_listening) return;
  // The managers are fetched again and checked, since either may be gone by the time this widget
  // is destroyed.
  if (auto data = screens::Data()) data->GetPlayerData()->UnsubscribeDataLoadedListener(_loaded);
  if (auto events = screens::Events()) events->UnsubscribeGameEvent(GameEventType::OnLevelProgress, _progress);
}

// --- Currency amount ---------------------------------------------------------------------------------------

UICurrencyEntry::UICurrencyEntry()
    : _loaded(this, kLoaded, [this](CurrencyData& currencies) {
        // currencyID is read on every load, so a changed ID takes effect with the next load.
        screens::SetText(currencyAmount, std::to_string(currencies.GetCurrencyByID(currencyID).amount));
      }) {}

void UICurrencyEntry::Bind(engine::Fields& f) {
  f("currencyID", currencyID);
  f("currencyAmount", currencyAmount);
  f("currencyIcon", currencyIcon);
}

void UICurrencyEntry::Start() {
  auto data = screens::Data();
  if (!data) return;
  _listening = true;
  data->GetCurrency()->SubscribeDataLoadedListener(_loaded);
  auto catalog = screens::Catalog();
  // The icon is optional: without a catalog, item or icon detail, the image keeps its sprite and
  // the amount is still requested below.
  auto item = catalog ? catalog->GetContentItemById(currencyID) : nullptr;
  auto icon = item ? item->GetDetail<IconDetail>("") : nullptr;
  if (currencyIcon && icon) currencyIcon->SetSprite(icon->ItemIcon());
  data->GetCurrency()->RequestData();
}

void UICurrencyEntry::OnDestroy() {
  if (!_listening) return;
  if (auto data = screens::Data()) data->GetCurrency()->UnsubscribeDataLoadedListener(_loaded);
}

// --- Badge -------------------------------------------------------------------------------------------------

UIButtonNotification::UIButtonNotification()
    : _showGame(this, kShowGame, [this](const GameEventData&) { notificationIconContainer->SetActive(true); }),
      _hideGame(this, kHideGame, [this](const GameEventData&) { notificationIconContainer->SetActive(false); }),
      _showUi(this, kShowUi, [this](const std::vector<std::string>&) { notificationIconContainer->SetActive(true); }),
      _hideUi(this, kHideUi, [this](const std::vector<std::string>&) { notificationIconContainer->SetActive(false); }) {
}

void UIButtonNotification::Bind(engine::Fields& f) {
  f("notificationIconContainer", notificationIconContainer);
  f.Field("showOnGameEvent", showOnGameEvent, kGameEventTypeNames);
  f.Field("hideOnGameEvent", hideOnGameEvent, kGameEventTypeNames);
  f.Field("showOnUIEvent", showOnUIEvent, kUIEventTypeNames);
  f.Field("hideOnUIEvent", hideOnUIEvent, kUIEventTypeNames);
}

void UIButtonNotification::Start() {
  // Without a container nothing is subscribed, which is why the handlers can use the container
  // without a check of their own.
  if (!notificationIconContainer) return;
  // The badge starts hidden whatever the scene holds, and waits for one of its show events.
  notificationIconContainer->SetActive(false);
  Subscribe(true);
}

void UIButtonNotification::OnDestroy() {
  if (notificationIconContainer) Subscribe(false);
}

// Registers or removes all four listeners through one path, so Start and OnDestroy cover the same
// set of events.
void UIButtonNotification::Subscribe(bool on) {
  if (auto events = screens::Events()) {
    // The pairs hold pointers to the member delegates, so the very same delegate is used to
    // subscribe and to unsubscribe.
    for (auto [type, listener] : {std::pair{showOnGameEvent, &_showGame}, std::pair{hideOnGameEvent, &_hideGame}}) {
      // None marks an unused slot, so a badge may react to game events, UI events or a mix of
      // both.
      if (type == GameEventType::None) continue;
      if (on) {
        events->SubscribeGameEvent(type, *listener);
      } else {
        events->UnsubscribeGameEvent(type, *listener);
      }
    }
  }
  if (auto ui = screens::Ui()) {
    for (auto [type, listener] : {std::pair{showOnUIEvent, &_showUi}, std::pair{hideOnUIEvent, &_hideUi}}) {
      if (type == UIEventType::None) continue;
      if (on) {
        ui->SubscribeUIEvent(type, *listener);
      } else {
        ui->UnsubscribeUIEvent(type, *listener);
      }
    }
  }
}

// --- Toggle button -----------------------------------------------------------------------------------------

UIToggleButton::UIToggleButton() {
  Expose("OnToggle", &UIToggleButton::OnToggle);
}

void UIToggleButton::Bind(engine::Fields& f) {
  f("isOn", isOn);
  f("onSprite", onSprite);
  f("offSprite", offSprite);
  f("icon", icon);
}

void UIToggleButton::Start() {
  // Makes the icon agree with the bound isOn value before the first click.
  ShowState();
}

void UIToggleButton::OnToggle() {
  // The new state lives in this component alone: nothing is saved or sent from here, and other
  // code reads it through IsOn.
  isOn = !isOn;
  ShowState();
}

void UIToggleButton::ShowState() {
  if (icon) icon->SetSprite(isOn ? onSprite : offSprite);
}

// --- Settings sub-menu -------------------------------------------------------------------------------------

UISubSettingsButton::UISubSettingsButton()
    : _settingsClicked(this, kSettings, [this](const std::vector<std::string>&) { Toggle(); }) {}

void UISubSettingsButton::Bind(engine::Fields& f) {
  f("canvasGroup", canvasGroup);
  f("settingsButton", settingsButton);
  f("group", group);
  f("visibleSpacing", visibleSpacing);
  f("hiddenSpacing", hiddenSpacing);
}

void UISubSettingsButton::Start() {
  // Replaces the bound reference with the settings button found in the scene. Without one the menu
  // stays as the scene has it and does not listen.
  settingsButton = engine::FindObjectOfType<UISettingsButton>();
  if (!settingsButton) return;
  canvasGroup = gameObject().GetComponent<engine::CanvasGroup>();
  // Show needs a CanvasGroup, so one is added when the object has none.
  if (!canvasGroup) canvasGroup = &gameObject().AddComponent<engine::CanvasGroup>();
  auto* parent = gameObject().parent();
  group = parent ? parent->GetComponent<engine::HorizontalOrVerticalLayoutGroup>() : nullptr;
  // Must be read before Show(false) below, which overwrites the group's spacing with the hidden
  // value.
  if (group) visibleSpacing = group->spacing();
  auto* buttonRect = dynamic_cast<engine::RectTransform*>(&settingsButton->transform());
  // The negative button height folds the entry away: with a button 100 high the spacing becomes
  // -100, so in a vertical group an entry 100 high adds 100 - 100 = 0 to the layout.
  hiddenSpacing = buttonRect ? -buttonRect->rect().height() : 0.0f;
  Show(false);
  if (auto ui = screens::Ui()) {
    ui->SubscribeUIEvent(UIEventType::OnSettingsButtonClicked, _settingsClicked);
    _listening = true;
  }
}

void UISubSettingsButton::OnDestroy() {
  if (!_listening) return;
  if (auto ui = screens::Ui()) ui->UnsubscribeUIEvent(UIEventType::OnSettingsButtonClicked, _settingsClicked);
}

void UISubSettingsButton::Toggle() {
  // The group's interactable flag doubles as the open state, so no separate flag can drift from
  // it. A null canvasGroup means Start ended early.
  if (canvasGroup) Show(!canvasGroup->interactable());
}

void UISubSettingsButton::Show(bool visible) {
  // All three are set together, since alpha 0 alone hides the menu but still lets it catch touches
  // meant for what lies beneath. canvasGroup must be set by now.
  canvasGroup->SetAlpha(visible ? 1.0f : 0.0f);
  canvasGroup->SetInteractable(visible);
  canvasGroup->SetBlocksRaycasts(visible);
  if (group) group->SetSpacing(visible ? visibleSpacing : hiddenSpacing);
}

// --- Rate-us button ----------------------------------------------------------------------------------------

UIRateUsButton::UIRateUsButton() : _open(this, kRateUs, [this](const std::vector<std::string>&) { OpenRateUs(); }) {}

void UIRateUsButton::Start() {
  if (auto ui = screens::Ui()) {
    ui->SubscribeUIEvent(UIEventType::OnRateUsButtonClicked, _open);
    // Set only after a real subscription, so OnDestroy skips the removal if there was no UI
    // manager at Start.
    _listening = true;
  }
}

void UIRateUsButton::OnDestroy() {
  if (!_listening) return;
  if (auto ui = screens::Ui()) ui->UnsubscribeUIEvent(UIEventType::OnRateUsButtonClicked, _open);
}

}  // namespace kivo
