#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/IGameStateManager.h"
#include "core/KivoContentItem.h"
#include "core/ModuleBase.h"
#include "core/contracts/IUIManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Multicast.h"
#include "platform/engine/Object.h"
#include "platform/ui/Canvas.h"
#include "ui/UIEvent.h"
#include "ui/UINavigationTarget.h"
#include "ui/UIPopup.h"
#include "ui/UIResultScreen.h"
#include "ui/UIRetryScreen.h"
#include "ui/UIRewardEntry.h"
#include "ui/UIShopPanel.h"

namespace kivo {

// The UI module ("ui-module"): the UI event bus, the game-state navigation of screen elements, the two
// consent popups on their overlay canvases with the count of publisher popup openings, and the entries
// of the framework screens. Main thread only.
//
// The framework screens are the scene's when it hands them over, else made on first use from the
// templates the settings name (kept across scene loads); without either, their entries do nothing.
class UIManager : public ModuleBase<IUIManager, IUISettings, ModuleKeys::UI> {
 public:
  enum class SupportedContextKeys { AndroidDefault = 0, Galaxy_S10 = 1, IOSDefault = 2, IOS_X = 3 };
  static constexpr std::string_view kPopUpOpenCountKey = "_kivo_att_popup_open_count";
  static constexpr std::string_view kConsentManagementPopup = "ConsentManagementPopup";
  static constexpr std::string_view kNewConsentPopUp = "NewConsentPopUp";

  UIManager();
  ~UIManager() override;

  static bool IsAndroid() { return true; }
  static bool IsGalaxyS10() { return false; }
  static bool IsIOS() { return false; }
  static bool HasIOSLetterbox() { return false; }

  // --- IModule, IConfigurable ---
  void Initialize(std::shared_ptr<IUISettings> settings) override;

  // --- IUIManager ---
  void SubscribeUIEvent(UIEventType eventType, const OnEventSent& callback) override;
  void UnsubscribeUIEvent(UIEventType eventType, const OnEventSent& callback) override;
  void DispatchUIEvent(UIEventType eventType, const std::vector<std::string>& eventData) override;
  void OpenPopupPageByName(const std::string&, engine::GameObject*) override {}
  void OpenNewConsentPopUp(bool shouldShowNativePopUp) override;
  void OpenConsentManagementPopup(ConsentChangeReason reason) override;
  void OpenConsentPopupPageByName(const std::string& prefabName) override;
  void ShowRetryScreen(int score) override;
  void ShowRetryScreen(int score, const std::string& retryButtonText, const std::string& rejectButtonText) override;
  void ShowNoScoreRetryScreen(const std::string& retryButtonText, const std::string& rejectButtonText) override;
  void ShowResultScreen(int score, int rewardAmount, int rewardContentItemID, bool success, bool rewardedWatched,
                        bool skip, float autoCloseSeconds) override;
  void MultiplyReward(int multiplier) override;
  void CollectReward() override;

  // --- Other operations ---
  void SwitchToState(GameState state);
  void ToggleBannerCanvas(bool visible);
  void ShowBannerCanvas();
  void HideBannerCanvas();
  int GetPopUpOpenCount();
  void SetPopUpOpenCount(int count);
  // The popup item of a name, from the settings' popup item ids.
  std::shared_ptr<KivoContentItem> PopupItemByName(const std::string& name) const;

  // Screen elements a scene may hand over.
  std::vector<engine::Ref<UINavigationTarget>> navigationTargets;
  engine::Ref<UIPopup> popup;
  engine::Ref<UIRetryScreen> retryScreen;
  engine::Ref<UIResultScreen> resultScreen;
  engine::Ref<UIShopPanel> shopPanel;
  engine::Ref<UIRewardEntry> rewardEntry;

  // The screen, from the scene or made from its template; null when there is neither.
  UIRetryScreen* RetryScreen();
  UIResultScreen* ResultScreen();
  UIShopPanel* ShopPanel();
  UIRewardEntry* RewardEntry();

 private:
  void OnModulesLoaded();
  // The popup of a resource name from the cache, or made from its template under `canvas` and cached.
  engine::GameObject* CachedPopup(std::string_view prefabName, engine::Canvas& canvas);
  static engine::Canvas& MakeOverlayCanvas(std::string_view name);
  UIEvent* Event(UIEventType eventType);
  // The screen in `slot`, or the one made from `prefab` (under `parent`, else as a kept root object).
  template <typename T>
  T* Screen(engine::Ref<T>& slot, engine::GameObject* prefab, engine::GameObject* parent = nullptr);

  std::shared_ptr<SDKInitializationStep> _initializationStep;
  std::map<UIEventType, UIEvent> uiEventCache;
  bool _eventsReady = false;
  std::map<std::string, std::shared_ptr<KivoContentItem>> popupNameCache;
  std::map<std::string, engine::Ref<engine::GameObject>, std::less<>> _consentPopupCache;
  std::optional<engine::RoutineId> _consentPopupEventWaiter;
  std::optional<engine::RoutineId> _newConsentPopUpEventWaiter;  // no operation sets it
  engine::Ref<engine::Canvas> consentCanvas;
  engine::Ref<engine::Canvas> newConsentCanvas;
  engine::Ref<engine::Canvas> bannerCanvas;
  std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace kivo
