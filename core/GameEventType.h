/*
 * Defines the vocabulary of game events: the numbered types, the payload they carry and the text
 * name of each type. The enum, the count and the name table depend on each other by position,
 * because a type's number is its index in the table. They have to be changed together.
 */
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// The game event types; the numbers are fixed.
enum class GameEventType {
  // Takes slot 0, so arrays sized by kGameEventTypeCount can be indexed by the number itself,
  // without an offset.
  None = 0,
  OnInventoryUpdated = 1,
  OnNewChallange = 2,
  OnRankingsUpdated = 3,
  OnNewGift = 4,
  OnShopUpdated = 5,
  OnLevelProgress = 6,
  OnLevelPassed = 7,
  OnLevelFailed = 8,
  OnLevelStarted = 9,
  OnLevelResumed = 10,
  OnProgressionCurrencyEarned = 11,
  OnRewardCollected = 12,
  OnRetryAccepted = 13,
  OnRetryRejected = 14,
  OnRewardMultiplyAccepted = 15,
  OnRewardMultiplyRejected = 16,
  OnCoreGameEvent = 17,
  OnCustomTrackingEvent = 18,
  OnSessionStart = 19,
  OnSessionEnd = 20,
  OnSessionContinue = 21,
  OnSessionPause = 22,
  OnTriggerTrackLevelProgress = 23,
  OnSkipLevelRewardApplied = 24,
  OnIAPRequest = 25,
  OnIAPResponse = 26,
  OnSubscriptionRequest = 27,
  OnSubscriptionSuccessfull = 28,
  OnHardcoreUserModelRan = 29,
  OnHighValueUserModelRan = 30,
  OnAdChurnFeaturesReadyToSend = 31,
  OnAdChurnerSegmentAssignmentReady = 32,
  OnSubscriptionResponse = 33,
  SignUp = 34,
  OnSessionStateUpdate = 35,
  OnLevelStateUpdate = 36,
  IDFAResponse = 37,
  OnExternalEventCallback = 38,
  OnKivoConsentPopupOpened = 39,
  OnKivoConsentPopupResult = 40,
  OnATTPopupOpened = 41,
  OnATTPopupResult = 42,
  // A type added after this one takes number 44, raises kGameEventTypeCount to 45 and appends its
  // name at the end of kGameEventTypeNames.
  OnATTBypassed = 43,
};

// The highest number plus one, here 43 + 1. If the count is raised without a new name, the table
// still compiles and its last entry is an empty text.
inline constexpr int kGameEventTypeCount = 44;

// A game event's payload: an array of texts, or absent.
using GameEventData = std::optional<std::vector<std::string>>;

// The value names, indexed by number (scene files write the names).
inline constexpr std::array<std::string_view, kGameEventTypeCount> kGameEventTypeNames = {
    "None",
    "OnInventoryUpdated",
    "OnNewChallange",
    "OnRankingsUpdated",
    "OnNewGift",
    "OnShopUpdated",
    "OnLevelProgress",
    "OnLevelPassed",
    "OnLevelFailed",
    "OnLevelStarted",
    "OnLevelResumed",
    "OnProgressionCurrencyEarned",
    "OnRewardCollected",
    "OnRetryAccepted",
    "OnRetryRejected",
    "OnRewardMultiplyAccepted",
    "OnRewardMultiplyRejected",
    "OnCoreGameEvent",
    "OnCustomTrackingEvent",
    "OnSessionStart",
    "OnSessionEnd",
    "OnSessionContinue",
    "OnSessionPause",
    "OnTriggerTrackLevelProgress",
    "OnSkipLevelRewardApplied",
    "OnIAPRequest",
    "OnIAPResponse",
    "OnSubscriptionRequest",
    "OnSubscriptionSuccessfull",
    "OnHardcoreUserModelRan",
    "OnHighValueUserModelRan",
    "OnAdChurnFeaturesReadyToSend",
    "OnAdChurnerSegmentAssignmentReady",
    "OnSubscriptionResponse",
    "SignUp",
    "OnSessionStateUpdate",
    "OnLevelStateUpdate",
    "IDFAResponse",
    "OnExternalEventCallback",
    "OnKivoConsentPopupOpened",
    "OnKivoConsentPopupResult",
    "OnATTPopupOpened",
    "OnATTPopupResult",
    "OnATTBypassed",
};

// The range check lets a number cast from outside the enum give an empty name instead of a read
// past the table: 7 gives "OnLevelPassed", while 44 and -1 give an empty view.
inline std::string_view GameEventTypeName(GameEventType type) {
  auto i = static_cast<int>(type);
  return i >= 0 && i < kGameEventTypeCount ? kGameEventTypeNames[static_cast<size_t>(i)] : std::string_view{};
}

}  // namespace kivo
