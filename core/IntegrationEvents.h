#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/GameEventType.h"

namespace kivo {

// The game-facing front of the game event bus: each call packs its values into the text payload of its
// game event type and publishes it; the level calls then have the tracking record raise the level-state
// update. It refuses calls (with an error line) until the game event module's Initialize has run.
class IntegrationEvents {
 public:
  struct CustomEventParameter {
    CustomEventParameter(std::string parameterName, std::string parameterValue)
        : name(std::move(parameterName)), value(std::move(parameterValue)) {}
    std::string name;
    std::string value;
  };
  // Appended to a payload as name, value, name, value, ...; absent counts as empty.
  using Parameters = std::vector<CustomEventParameter>;

  enum class ResumeLevelSource { RewardedVideo = 0, GameCoin = 1, Free = 2 };
  static std::string_view ResumeLevelSourceName(ResumeLevelSource source);

  // Called only by the game event module's Initialize.
  void Init() { _isInitialized = true; }
  bool IsInitialized() const { return _isInitialized; }

  void StartLevel(int currentLevel, int playerCoins, const Parameters& parameters = {});
  void SetLevelProgress(int currentLevel, float levelProgressRatio, const Parameters& parameters = {});
  void TrackLevelProgress(int currentLevel, float levelProgressRatio, const Parameters& parameters = {});
  void ResumeLevel(int currentLevel, float levelProgressRatio, ResumeLevelSource resumeLevelSource,
                   const Parameters& parameters = {});
  void FinishLevel(bool levelSuccess, int currentLevel, int playerCoins, float levelProgressRatio,
                   const Parameters& parameters = {});
  void NewTrackingEvent(const std::string& eventID, const Parameters& parameters = {});
  void SkipLevelRewardApplied();
  void IAPRequest(const std::string& currencyCode, float amount, const std::string& productType,
                  const std::string& productId, const std::string& cartType);
  void IAPResponse(const std::string& receipt, const std::string& currencyCode, float amount,
                   const std::string& productType, const std::string& productId, const std::string& cartType,
                   bool status);
  void SubscriptionRequest(const std::string& currencyCode, float amount, const std::string& productType,
                           const std::string& productId);
  void SubscriptionResponse(const std::string& receipt, const std::string& currencyCode, float amount,
                            const std::string& productType, const std::string& productId, bool status);

 private:
  bool Refused(std::string_view text) const;
  static void Publish(GameEventType type, const GameEventData& payload);
  // After a finish the update describes the entry it closed; after any other step the current one.
  static void DispatchLevelStateUpdate(bool closedEntry = false);

  bool _isInitialized = false;
};

}  // namespace kivo
