#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/KivoMainThreadHost.h"
#include "core/platform/KivoPlatformSettings.h"
#include "core/platform/OrderedTextMap.h"
#include "core/platform/PlatformModels.h"
#include "core/platform/RequestHandler.h"
#include "core/platform/orvel/Orvel_types.h"
#include "platform/crypto/KeyStore.h"
#include "platform/engine/Multicast.h"

namespace kivo {

class RequestQueue;

// The static facade through which the framework talks to the publisher's backend: settings, the login
// with its retries, the stored login and consent records, the analytics event queue with its copy on the
// device, the advertising id, and the hand-over of the client's answers to the main thread.
class KivoPlatform {
 public:
  // --- Set-up and calls of the framework ---
  // A second call does nothing. Without `settingsOverride` the settings resource "KivoPlatformSettings" is used.
  static void Initialize(AppProperties appProperties, SessionPropertyDelegate sessionPropertyFetcher,
                         std::shared_ptr<KivoPlatformSettings> settingsOverride = nullptr);
  // `parameters` in the order they were added; absent: the event goes without a parameter map.
  static void TrackAnalyticsEvent(const std::string& eventName, const std::optional<OrderedTextMap>& parameters);
  static void UpdateUserConsent(bool adConsent, bool analyticsConsent);
  // Any thread: runs `callback` in a later frame on the main thread.
  static void RunFromMainThread(std::function<void()> callback);
  // The same, `seconds` of game time later.
  static void PostDelayed(float seconds, std::function<void()> action);

  // --- Records ---
  // Copies of the login record (its fields are written by the client's threads).
  static kivo::UserLoginData UserLoginData();
  // The consent record itself: main thread only.
  static kivo::UserConsentData& UserConsentData();
  static kivo::KivoEventLookup KivoEventLookupData();
  static void LoadConsent();
  static void SaveUserConsentData();

  static std::optional<kivo::AdvertisingInfo> AdvertisingInfo();
  static void SetAdvertisingInfo(std::optional<kivo::AdvertisingInfo> info);
  static bool IsInitialized();
  static bool PendingLogin();
  static std::string PlatformApiKey();
  static std::string KivoSDKVersion();
  static int32_t BuildNumber();
  static int64_t AppInstallationTime();
  // 2 ^ login attempts, at most 64 s.
  static float LoginDelayTimer();

  static std::string SerializeQueue(RequestQueue& queue);
  static std::vector<std::shared_ptr<RequestHandler>> DeserializeQueue(const std::string& text);

  // --- Analytics event queue ---
  static std::vector<orvel::AnalyticsEvent> PendingAnalyticsEvents();
  static void SaveEventCache();
  // Sets the lookup of pending events and gives its stored key and text, for a write with others.
  static std::pair<std::string, std::string> UpdateEventCache();
  static void LoadEventCache();

  // --- Events (raised on the main thread) ---
  static inline engine::Multicast<> KivoPlatformInitialized;
  // An absent id: the platform gave none.
  static inline engine::Multicast<const std::optional<std::string>&, bool, const std::string&> IDFAResponseReceived;
  static inline engine::Multicast<const orvel::AnalyticsEvent&> AnalyticsEventRequested;

  // --- The platform this build runs on ---
  // Where the settings resource comes from; unset, engine::Resources (resources/KivoPlatformSettings.json).
  static void SetSettingsLoader(std::function<std::shared_ptr<KivoPlatformSettings>(const std::string& name)> loader);
  // Asks the platform for the advertising id: false when it cannot provide one, else `answer` is called
  // later on the main thread. Unset: this platform has none.
  static void SetAdvertisingIdSource(std::function<bool(IDFAResponseCallback answer)> source);
  // The protected key store for the stored tokens (default: a file store in the app's data folder).
  static void SetKeyStore(std::shared_ptr<engine::IKeyStore> store);
  // No backend at all: no login is attempted and events stay on the device.
  static void SetOffline(bool offline);
  static bool IsOffline();
  static KivoMainThreadHost* MainThreadHost();

  // Back to process start (tests, or a second run in one process): closes the client, drops the "Kivo"
  // object, forgets every record in memory and every listener. Stored data stays.
  static void ResetForTests();

 private:
  static void AttemptLogin();
  static void ScheduleLoginRequestToMainThread(bool success);
  static void ContinueLogin();
  static void OnKivoPlatformLoginSuccessful();
  static void OnKivoPlatformLoginFailed(RequestStatus status);
  static void WaitForLoginOutcome();
  static void OnRequestFailed(const std::shared_ptr<RequestHandler>& handler);
  static void OnRequestSucceeded(const std::shared_ptr<RequestHandler>& handler);
  static void OnAdvertisingIdentifierResponse(const std::optional<std::string>& advertisingId, bool trackingEnabled,
                                              const std::string& errorMsg);
  static void OnAppQuitting();
  static void EndLoginAttempt();
};

}  // namespace kivo
