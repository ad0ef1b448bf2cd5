#pragma once

#include <string>
#include <vector>

#include "core/Delegate.h"
#include "core/IModule.h"
#include "measurement/ConsentTypes.h"
#include "ui/UIEventType.h"

namespace engine {
class GameObject;
}

namespace kivo {

// Listener of a UI event: takes the event's text array.
using OnEventSent = Delegate<const std::vector<std::string>&>;

// The UI settings interface; the UI module adds its getters.
class IUISettings {
 public:
  virtual ~IUISettings() = default;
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
