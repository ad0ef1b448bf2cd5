#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/IKivoPlatform.h"  // AppProperties, KivoSessionProperties, SessionPropertyDelegate

namespace kivo {

// The backend environment a build talks to.
enum class EnvironmentMode { Sandbox = 0, Live = 1 };

// The login answer's credentials and player id, stored under "kivo_platform_UserLoginData". Empty means
// absent. The two tokens are secrets: kept encrypted at rest and never written to a log.
struct UserLoginData {
  static constexpr std::string_view kTypeName = "UserLoginData";
  std::string AuthToken;
  std::string KivoUserID;
  std::string DeviceToken;

  UserLoginData() = default;
  UserLoginData(std::string authToken, std::string kivoUserId, std::string deviceToken)
      : AuthToken(std::move(authToken)), KivoUserID(std::move(kivoUserId)), DeviceToken(std::move(deviceToken)) {}

  // Stored form: tokens sealed; a record with plain tokens (an earlier version) is read and flagged
  // so it is saved again in the protected form. nullopt: not a record.
  std::string ToStoredText() const;
  static std::optional<UserLoginData> FromStoredText(std::string_view text, bool& needsResave);
};

// The player's consent flags, stored under "kivo_platform_UserConsentData".
struct UserConsentData {
  static constexpr std::string_view kTypeName = "UserConsentData";
  bool AdConsent = false;
  bool AnalyticsConsent = false;
  bool ConsentApplicabilityCollected = false;
  bool ConsentApplicabilityResponseReceived = false;
  bool ATTPermittedForKivo = false;
  bool ATTPermittedForIOS = false;
  bool NativeATTPopUpResponded = false;
  int32_t ATTStatus = -1;  // no status yet

  std::string ToStoredText() const;
  static std::optional<UserConsentData> FromStoredText(std::string_view text, bool& needsResave);
};

// Replay ids of the pending analytics events, each followed by ",". Stored under "kivo_platform_KivoEventLookup".
struct KivoEventLookup {
  static constexpr std::string_view kTypeName = "KivoEventLookup";
  std::string EventLookup;

  KivoEventLookup() = default;
  explicit KivoEventLookup(std::string eventLookup) : EventLookup(std::move(eventLookup)) {}

  std::string ToStoredText() const;
  static std::optional<KivoEventLookup> FromStoredText(std::string_view text, bool& needsResave);
};

// The last advertising-id answer.
struct AdvertisingInfo {
  std::string IDFA;  // "" when none
  bool IsLimitAdTrackingEnabled = false;
};

struct KivoPlatformConfig {
  // The most events one analytics request carries; replaced after each login by the answer's batchSize (at least 1).
  static int32_t MaxAnalyticsEventBatchCount();
  static void SetMaxAnalyticsEventBatchCount(int32_t count);
  // Test seam: scales every request time-out (1 in the game).
  static double TimeoutScale();
  static void SetTimeoutScale(double scale);
  static void Reset();
};

using KivoPlatformInitCallback = std::function<void()>;
// An absent id: the platform gave none.
using IDFAResponseCallback = std::function<void(const std::optional<std::string>& advertisementId, bool trackingEnabled,
                                                const std::string& errorMsg)>;
using AppQuitCallback = std::function<void()>;
using PauseStatusChangeCallback = std::function<void(bool isPaused)>;

}  // namespace kivo
