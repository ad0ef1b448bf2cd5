#pragma once

// The wrapper's state, shared by its two source files (not part of the library's interface).

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

#include "core/platform/AnalyticsEventJson.h"
#include "core/platform/KivoPlatform.h"
#include "core/platform/StorableData.h"
#include "platform/engine/Object.h"

namespace kivo::detail {

struct PlatformState {
  // Where posts go: the host's inbox once the host exists, before that an inbox of our own whose
  // entries move to the host when it is made.
  std::mutex inboxMutex;
  std::shared_ptr<MainThreadInbox> inbox = std::make_shared<MainThreadInbox>();
  engine::Ref<KivoMainThreadHost> mainThreadHost;  // main thread only
  std::shared_ptr<KivoPlatformSettings> platformSettings;
  std::optional<AppProperties> appProperties;
  SessionPropertyDelegate sessionPropertyFetcher;
  std::atomic<bool> initialized{false};

  // Login. `loginInFlight` covers a whole attempt, from AttemptLogin to its outcome, so a second
  // attempt cannot start while one is under way (the pending flag alone leaves the transport step open).
  std::atomic<bool> pendingLogin{false};
  std::atomic<bool> loggedIn{false};
  std::atomic<bool> loginInFlight{false};
  std::atomic<bool> awaitingIdfa{false};
  std::atomic<bool> consentWaitSubscribed{false};
  std::atomic<int32_t> loginAttempts{0};
  engine::RoutineId pendingLoginWatcher = 0;
  bool offlineLogged = false;

  std::mutex idfaMutex;
  std::optional<std::string> idfa;
  bool trackingEnabled = false;

  std::mutex loginMutex;  // the login record: written by the client's threads
  StorableData<kivo::UserLoginData> userLoginDataHandler;
  StorableData<kivo::UserConsentData> userConsentDataHandler;  // main thread
  std::optional<kivo::AdvertisingInfo> advertisingInfo;        // main thread

  // The analytics event queue.
  std::mutex pendingMutex;
  std::unordered_set<orvel::AnalyticsEvent, AnalyticsEventHash> pendingAnalyticsEvents;
  std::vector<orvel::AnalyticsEvent> eventsToStore;    // tracked, not yet written (under pendingMutex)
  std::vector<orvel::AnalyticsEvent> eventsToRelease;  // confirmed, still on the device (under pendingMutex)
  // Set when the app quits: no later frame runs a posted write, so the queue writes at once.
  std::atomic<bool> quitting{false};
  std::string eventLookupString;
  StorableData<kivo::KivoEventLookup> kivoEventLookupDataHandler;  // main thread
};

PlatformState& P();

// Platform wiring: survives a reset.
struct PlatformWiring {
  std::mutex mutex;
  std::function<std::shared_ptr<KivoPlatformSettings>(const std::string&)> settingsLoader;
  std::function<bool(IDFAResponseCallback)> advertisingIdSource;
  std::atomic<bool> offline{false};
};

PlatformWiring& Wiring();

void Post(std::function<void()> action, float delaySeconds = 0.0f);

// The analytics event queue's writes still waiting for a frame, done now: every tracked event is on the
// device and every confirmed one gone from it. Main thread.
void FlushEventQueue();

}  // namespace kivo::detail
