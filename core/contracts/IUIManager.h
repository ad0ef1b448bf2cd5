#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Delegate.h"
#include "core/IModule.h"
#include "core/contracts/ConsentTypes.h"
#include "core/contracts/UIEventType.h"

namespace engine {
class GameObject;
}

namespace kivo {

class GlobalUIConfigurations;
class KivoContentItem;
struct MobileDeviceSpecs;

enum class MobileDeviceType { iPhone_8 = 0, iPhone_XR = 1, galaxy_s9_plus = 2 };
inline constexpr std::array<std::string_view, 3> kMobileDeviceTypeNames = {"iPhone_8", "iPhone_XR", "galaxy_s9_plus"};

// Listener of a UI event: takes the event's text array.
using OnEventSent = Delegate<const std::vector<std::string>&>;

// The UI settings: device, global configuration, the catalog ids of UI popups and panels, and the
// templates of the framework's screens.
class IUISettings {
 public:
  virtual ~IUISettings() = default;
  virtual std::shared_ptr<GlobalUIConfigurations> GetGlobalConfig() const = 0;
  virtual const std::string& GetSettingsName() const = 0;
  // The global configuration's specs of the settings' device type; null when there are none.
  virtual const MobileDeviceSpecs* GetMobileDevice() const = 0;
  virtual MobileDeviceType GetMobileDeviceType() const = 0;
  virtual std::vector<int32_t> GetUIPanelItemIds() const = 0;
  // Moves the id to the end (appends it when absent).
  virtual void AddUIPanelItem(int32_t id) = 0;
  virtual void DeleteUIPanelItem(int32_t id) = 0;
  virtual void SetUIPanelItems(const std::vector<std::shared_ptr<KivoContentItem>>& items) = 0;
  virtual void SetUIPanelItemIds(std::vector<int32_t> ids) = 0;
  virtual std::vector<int32_t> GetUIPopupItemIds() const = 0;
  virtual void AddUIPopupItem(int32_t id) = 0;
  virtual void DeleteUIPopupItem(int32_t id) = 0;
  virtual void SetUIPopupItems(const std::vector<std::shared_ptr<KivoContentItem>>& items) = 0;
  virtual void SetUIPopupItemIds(std::vector<int32_t> ids) = 0;
  virtual engine::GameObject* PopupPrefab() const = 0;
  virtual void SetPopupPrefab(engine::GameObject* prefab) = 0;
  virtual engine::GameObject* RetryScreenPrefab() const = 0;
  virtual void SetRetryScreenPrefab(engine::GameObject* prefab) = 0;
  virtual engine::GameObject* ResultScreenPrefab() const = 0;
  virtual void SetResultScreenPrefab(engine::GameObject* prefab) = 0;
  virtual engine::GameObject* ShopPanelPrefab() const = 0;
  virtual void SetShopPanelPrefab(engine::GameObject* prefab) = 0;
  virtual engine::GameObject* RewardEntryPrefab() const = 0;
  virtual void SetRewardEntryPrefab(engine::GameObject* prefab) = 0;
  virtual engine::GameObject* ConsentPopupPrefab() const = 0;
  virtual void SetConsentPopupPrefab(engine::GameObject* prefab) = 0;
};

// The UI event bus, the consent popups and the entries of the generic result, retry and reward screens.
class IUIManager : public IModule, public IConfigurable<IUISettings> {
 public:
  virtual void SubscribeUIEvent(UIEventType eventType, const OnEventSent& callback) = 0;
  virtual void UnsubscribeUIEvent(UIEventType eventType, const OnEventSent& callback) = 0;
  // Synchronous, in subscription order, each listener with the same array.
  virtual void DispatchUIEvent(UIEventType eventType, const std::vector<std::string>& eventData) = 0;
  virtual void OpenPopupPageByName(const std::string& popupName, engine::GameObject* parentCanvas) = 0;
  virtual void OpenNewConsentPopUp(bool shouldShowNativePopUp) = 0;
  virtual void OpenConsentManagementPopup(ConsentChangeReason reason) = 0;
  virtual void OpenConsentPopupPageByName(const std::string& prefabName) = 0;
  virtual void ShowRetryScreen(int score) = 0;
  virtual void ShowRetryScreen(int score, const std::string& retryButtonText, const std::string& rejectButtonText) = 0;
  virtual void ShowNoScoreRetryScreen(const std::string& retryButtonText, const std::string& rejectButtonText) = 0;
  virtual void ShowResultScreen(int score, int rewardAmount, int rewardContentItemID, bool success,
                                bool rewardedWatched, bool skip, float autoCloseSeconds) = 0;
  virtual void MultiplyReward(int multiplier) = 0;
  virtual void CollectReward() = 0;
};

}  // namespace kivo
