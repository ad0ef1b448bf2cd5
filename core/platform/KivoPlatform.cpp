/*
 * Holds the process-wide platform state and drives the login as a chain of callbacks. Initialize
 * prepares settings, the main-thread host, stored events and the client, but starts no login
 * itself. AttemptLogin obtains the advertising id if needed and opens the transport; ContinueLogin
 * then sends the request from the main thread, and the outcome handlers store the answer or
 * schedule a retry. Two flags keep attempts apart: loginInFlight covers an attempt from its start
 * to its outcome, pendingLogin only the time a request is out. State shared between threads sits
 * behind one mutex per group or in atomic flags.
 */
#include "core/platform/KivoPlatform.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "core/platform/KivoConsole.h"
#include "core/platform/KivoDeviceInfo.h"
#include "core/platform/KivoPlatformClient.h"
#include "core/platform/KivoPlatformState.h"
#include "core/platform/LoginTokenCipher.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace kivo {
namespace detail {

// Built on first use, which C++ makes thread-safe, so callers need no set-up order.
PlatformState& P() {
  static PlatformState state;
  return state;
}

// Kept apart from PlatformState: ResetForTests leaves the loader, the advertising id source and
// the offline switch as they were set.
PlatformWiring& Wiring() {
  static PlatformWiring wiring;
  return wiring;
}

// An empty action is ignored. The inbox pointer is copied under the lock and used outside it; the
// shared ownership keeps that inbox alive even if Initialize swaps in the host's meanwhile.
void Post(std::function<void()> action, float delaySeconds) {
  if (!action) return;
  std::shared_ptr<MainThreadInbox> inbox;
  {
    std::lock_guard lock(P().inboxMutex);
    inbox = P().inbox;
  }
  inbox->Post(MainThreadCallback{delaySeconds, false, std::move(action)});
}

}  // namespace detail

namespace {

using detail::P;
using detail::Post;
using detail::Wiring;
using engine::Log;

// Listener identities of the wrapper on the client's events.
enum Tag : std::uintptr_t {
  kRequestSucceeded = 1,
  kRequestFailed,
  kTransportCompleted,
  kLoginFailed,
  kLoginSuccessful,
  // Separate from the two login tags above, so the consent wait and the login itself can listen to
  // the same events and be removed independently.
  kConsentLoginFailed,
  kConsentLoginSuccessful,
  kAppQuitting,
};
// The state's address never changes, so a Remove made later names the same listener as the earlier
// Add.
engine::ListenerKey Key(Tag tag) {
  return {&P(), tag};
}

// "%g" drops needless zeros: 2.0f prints as 2.
std::string Number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

// Replaces the first {0} only. A pattern without one comes back unchanged and the value is not
// shown.
std::string Format(std::string pattern, const std::string& value) {
  if (auto at = pattern.find("{0}"); at != std::string::npos) pattern.replace(at, 3, value);
  return pattern;
}

// The advertising id is a device identifier: log lines only tell whether one came.
std::string Masked(const std::optional<std::string>& id) {
  return !id || id->empty() ? "(none)" : "(hidden, " + std::to_string(id->size()) + " characters)";
}

// Everything that is not Android counts as iOS, the same split PlatformApiKey makes.
std::string PlatformName(engine::RuntimePlatform p) {
  return p == engine::RuntimePlatform::Android ? "Android" : "iOS";
}

// Runs as a coroutine on the main-thread host and looks at the flag every half second, so
// listeners hear of a login up to about that much later. It reads loggedIn once the pending flag
// drops, which is why the outcome handlers must set loggedIn first.
engine::Routine PendingLoginWatcher() {
  while (P().pendingLogin) co_await engine::Wait(0.5f);
  Log::Info("Login response received.");
  if (P().loggedIn) {
    Log::Info("Login successful, firing initialized event!");
    StorableData<kivo::UserLoginData> record;
    {
      // Only the copy is made under the lock; the save runs outside it, so a slow write does not
      // hold up a client callback that needs the record.
      std::lock_guard lock(P().loginMutex);
      record.Data = P().userLoginDataHandler.Data;
    }
    record.Save();
    KivoPlatform::KivoPlatformInitialized.Raise();
  } else {
    Log::Info("Login failed. Waiting for next attempt.");
  }
}

// Used on the failure path, where the watcher saves nothing. Copies under the lock and saves
// outside it.
void SaveLoginRecord() {
  StorableData<kivo::UserLoginData> record;
  {
    std::lock_guard lock(P().loginMutex);
    record.Data = P().userLoginDataHandler.Data;
  }
  record.Save();
}

}  // namespace

// --- Set-up ----------------------------------------------------------------------------------------

void KivoPlatform::Initialize(AppProperties appProperties, SessionPropertyDelegate sessionPropertyFetcher,
                              std::shared_ptr<KivoPlatformSettings> settingsOverride) {
  auto& p = P();
  if (p.initialized) return;
  // A call that stopped at missing settings leaves the platform uninitialized with these listeners
  // in place, so a repeated call removes them before adding them again.
  KivoPlatformClient::RequestSucceededEvent.Remove(Key(kRequestSucceeded));
  KivoPlatformClient::RequestFailedEvent.Remove(Key(kRequestFailed));
  KivoPlatformClient::RequestSucceededEvent.Add(Key(kRequestSucceeded), &OnRequestSucceeded);
  KivoPlatformClient::RequestFailedEvent.Add(Key(kRequestFailed), &OnRequestFailed);

  p.appProperties = appProperties;
  p.sessionPropertyFetcher = std::move(sessionPropertyFetcher);
  if (!p.sessionPropertyFetcher)
    Log::Error(
        "Session properties can not be fetched from Kivo Game SDK. Session info will be invalid for analytics events.");
  LoadConsent();

  // The override wins, then the wired loader, then the resource folder. The loader is copied under
  // the lock and called without it, so it may itself use the wiring setters without a deadlock.
  auto settings = std::move(settingsOverride);
  if (!settings) {
    std::function<std::shared_ptr<KivoPlatformSettings>(const std::string&)> loader;
    {
      std::lock_guard lock(Wiring().mutex);
      loader = Wiring().settingsLoader;
    }
    settings = loader ? loader(KivoPlatformSettings::kResourceName)
                      : engine::Resources::Load<KivoPlatformSettings>(KivoPlatformSettings::kResourceName);
  }
  if (!settings) {
    Log::Error(
        "Default Kivo Platform Settings is missing from "
        "\"Assets/KivoPlatformSDK/Resources/KivoPlatformSettings.asset\"");
    // The initialized flag stays false here, so a later call can try again with settings present.
    return;
  }
  p.platformSettings = settings;

  if (settings->DebugMode()) SystemConsoleRedirector::Redirect();

  // The host comes from the settings' template when there is one, gaining the component if the
  // copy lacks it. Without a usable template a bare object is created, so there is a host for the
  // inbox and coroutines either way.
  if (!p.mainThreadHost) {
    auto& engine = engine::Engine::Current();
    KivoMainThreadHost* host = nullptr;
    if (auto* templ = settings->KivoHostTemplate()) {
      if (auto* copy = engine.Instantiate(*templ)) {
        copy->SetName("Kivo");
        host = copy->GetComponent<KivoMainThreadHost>();
        if (!host) host = &copy->AddComponent<KivoMainThreadHost>();
      }
    }
    if (!host) host = &engine.CreateObject("Kivo").AddComponent<KivoMainThreadHost>();
    // The inbox and the login watcher live on this object, so it has to outlast scene changes.
    engine.DontDestroyOnLoad(host->gameObject());
    host->ApplicationQuitting().Add(Key(kAppQuitting), &OnAppQuitting);
    p.mainThreadHost = host;
    // Posts made before the host existed keep their order ahead of everything after.
    std::shared_ptr<MainThreadInbox> early;
    {
      std::lock_guard lock(p.inboxMutex);
      early = std::exchange(p.inbox, host->Inbox());
    }
    std::vector<MainThreadCallback> entries;
    early->MoveInto(entries);
    for (auto& entry : entries) host->Inbox()->Post(std::move(entry));
  }

  {
    // Events held in memory are dropped before the stored lookup is read; the three containers
    // change together under one lock.
    std::lock_guard lock(p.pendingMutex);
    p.pendingAnalyticsEvents.clear();
    p.eventsToStore.clear();
    p.eventsToRelease.clear();
  }
  p.kivoEventLookupDataHandler.Load();
  if (p.kivoEventLookupDataHandler.Data) {
    LoadEventCache();
    Log::Info("Request buffer data cleared.");
  }

  KivoPlatformClient::SetDomain(settings->BackendDomain());
  KivoPlatformClient::SetSandboxEndpoint(settings->SandboxEndpoint());
  KivoPlatformClient::Initialize(settings->Environment(), settings->DebugMode());
  {
    // An absent id means "not asked yet" and makes the next AttemptLogin ask the source. An empty
    // string means "asked, none given" and is not asked for again.
    std::lock_guard lock(p.idfaMutex);
    p.idfa.reset();
  }
  p.initialized = true;
  // A missing key is only reported: the platform still counts as initialized, and each login
  // attempt ends at its own key check.
  if (PlatformApiKey().empty())
    Log::Error(
        Format("[KIVO PLATFORM] Api key for this platform is missing! Can't login to Kivo Platform. Please link "
               "an {0} app from \"Kivo SDK Settings editor.\"",
               PlatformName(engine::Application::platform())));
}

void KivoPlatform::RunFromMainThread(std::function<void()> callback) {
  Post(std::move(callback));
}

void KivoPlatform::PostDelayed(float seconds, std::function<void()> action) {
  Post(std::move(action), seconds);
}

// --- Login -----------------------------------------------------------------------------------------

void KivoPlatform::AttemptLogin() {
  // Every login, first or repeated, enters here, and calling it at a bad moment is harmless:
  // offline, pending, completed and running logins all return early.
  auto& p = P();
  if (Wiring().offline) {
    RunFromMainThread([] {
      // The exchange returns the old value, so the first call logs and later ones stay silent
      // until ResetForTests.
      if (std::exchange(P().offlineLogged, true)) return;
      Log::Info("[LOGIN] Offline: no backend, analytics events stay on the device.");
    });
    return;
  }
  if (p.pendingLogin || p.loggedIn) return;
  // Claims the attempt atomically: of two threads arriving together one reads false and goes on,
  // the other reads true and leaves. Each path that ends an attempt must call EndLoginAttempt, or
  // every later login would stop here.
  if (p.loginInFlight.exchange(true)) return;  // an attempt is under way

  bool askIdfa;
  {
    std::lock_guard lock(p.idfaMutex);
    askIdfa = !p.idfa.has_value();
  }
  if (askIdfa) {
    std::function<bool(IDFAResponseCallback)> source;
    {
      std::lock_guard lock(Wiring().mutex);
      source = Wiring().advertisingIdSource;
    }
    // Set before the source is asked, so the answer finds it and knows to release this attempt's
    // claim. If the source declines, it is taken back and an empty id is recorded.
    p.awaitingIdfa = true;
    if (source && source(&OnAdvertisingIdentifierResponse)) return;  // the answer goes on with this attempt
    p.awaitingIdfa = false;
    std::lock_guard lock(p.idfaMutex);
    p.idfa = "";
  }
  if (PlatformApiKey().empty()) {
    // No retry is scheduled, since waiting would not supply a key. The claim is released so that a
    // later call can check again.
    EndLoginAttempt();
    return;
  }
  // Removing first keeps a single subscription; a doubled one would schedule the login request
  // twice.
  KivoPlatformClient::OpenTransportCompletedEvent.Remove(Key(kTransportCompleted));
  KivoPlatformClient::OpenTransportCompletedEvent.Add(Key(kTransportCompleted), &ScheduleLoginRequestToMainThread);
  KivoPlatformClient::OpenTransport();
}

void KivoPlatform::EndLoginAttempt() {
  P().loginInFlight = false;
}

// On success the claim stays held while the work moves to the main thread, where ContinueLogin can
// use the host and its coroutines. On failure the claim is released before the retry is posted, or
// the retry would be turned away.
void KivoPlatform::ScheduleLoginRequestToMainThread(bool success) {
  KivoPlatformClient::OpenTransportCompletedEvent.Remove(Key(kTransportCompleted));
  if (success) {
    Log::Info("[LOGIN] Scheduling login attempt.");
    RunFromMainThread(&ContinueLogin);
    return;
  }
  // The counter rises only in ContinueLogin, so a failed open does not lengthen the wait: with no
  // request counted yet it is 2^0 = 1 second.
  float d = LoginDelayTimer();
  Log::Error(Format("Login attempt #{0} failed on Open transport.", std::to_string(P().loginAttempts.load())));
  EndLoginAttempt();
  PostDelayed(d, [d] {
    Log::Error(Format("Open Transport failed. Login attempt after delay {0} seconds.", Number(d)));
    AttemptLogin();
  });
}

void KivoPlatform::ContinueLogin() {
  auto& p = P();
  StorableData<kivo::UserLoginData> stored;
  // Storage is the source here: what it holds replaces the record in memory, and nothing stored
  // gives an empty record. A change that should reach the next login therefore has to be saved
  // first.
  stored.Load();
  kivo::UserLoginData record = stored.Data.value_or(kivo::UserLoginData{});
  {
    std::lock_guard lock(p.loginMutex);
    p.userLoginDataHandler.Data = record;
  }
  p.loggedIn = false;

  orvel::LoginRequest request;
  request.__set_apiKey(PlatformApiKey());
  // Empty values are left unset instead of being sent as empty strings, so a first login carries
  // only the API key and the session properties.
  if (!record.AuthToken.empty()) request.__set_authToken(record.AuthToken);
  if (!record.KivoUserID.empty()) request.__set_kivoUserID(record.KivoUserID);
  if (!record.DeviceToken.empty()) request.__set_deviceToken(record.DeviceToken);
  orvel::SessionProperties props;
  props.__set_os(orvel::OS::Android);
  {
    std::lock_guard lock(p.idfaMutex);
    // Both "not asked" and "none given" leave the advertising id out of the request.
    if (p.idfa && !p.idfa->empty()) props.__set_idfa(*p.idfa);
  }
  auto device = KivoDeviceInfo::Current();
  const auto& consent = UserConsentData();
  props.__set_appVersion(engine::Application::version());
  props.__set_build(BuildNumber());
  props.__set_sdkVersion(KivoSDKVersion());
  props.__set_idfv(device.deviceUniqueIdentifier);
  props.__set_adConsent(consent.AdConsent);
  props.__set_analyticsConsent(consent.AnalyticsConsent);
  props.__set_bundleID(engine::Application::identifier());
  props.__set_osVersion(device.operatingSystem);
  props.__set_deviceModel(device.deviceModel);
  props.__set_installTime(AppInstallationTime());
  request.__set_properties(props);

  // Raised before the watcher starts; otherwise its loop would end at once and report a failed
  // login.
  p.pendingLogin = true;
  // Counted before the outcome is known, so the first failure already waits 2^1 = 2 seconds.
  int32_t attempt = ++p.loginAttempts;
  // Tokens, the player id and the device identifiers never reach the log.
  Log::Info(Format("[LOGIN] Login attempt #{0}.", std::to_string(attempt)));

  if (auto* host = p.mainThreadHost.get()) {
    // The watcher of an earlier attempt may still be in its half-second wait. Left running, it
    // would react to this outcome too and raise the initialized event twice.
    if (p.pendingLoginWatcher) host->StopCoroutine(p.pendingLoginWatcher);
    p.pendingLoginWatcher = host->StartCoroutine(PendingLoginWatcher());
  }
  // The listeners are in place before Login is called, so even an immediate outcome finds them.
  KivoPlatformClient::LoginFailedEvent.Remove(Key(kLoginFailed));
  KivoPlatformClient::LoginSuccessfulEvent.Remove(Key(kLoginSuccessful));
  KivoPlatformClient::LoginFailedEvent.Add(Key(kLoginFailed), &OnKivoPlatformLoginFailed);
  KivoPlatformClient::LoginSuccessfulEvent.Add(Key(kLoginSuccessful), &OnKivoPlatformLoginSuccessful);
  KivoPlatformClient::Login(request);
}

void KivoPlatform::OnKivoPlatformLoginSuccessful() {
  auto& p = P();
  Log::Info(Format("[LOGIN] Login attempt #{0} successful!", std::to_string(p.loginAttempts.load())));
  // Both listeners go, whichever outcome came, so that a pair serves one attempt only.
  KivoPlatformClient::LoginFailedEvent.Remove(Key(kLoginFailed));
  KivoPlatformClient::LoginSuccessfulEvent.Remove(Key(kLoginSuccessful));
  // The answer goes into the record before the pending flag is cleared: the watcher saves the record
  // as soon as it sees the flag cleared.
  if (auto response = KivoPlatformClient::LoginResponse()) {
    std::lock_guard lock(p.loginMutex);
    auto& record = p.userLoginDataHandler.Data;
    if (!record) record.emplace();
    // Only values the backend sent replace old ones: an answer without a device token keeps the
    // stored one.
    if (!response->authToken.empty()) record->AuthToken = response->authToken;
    if (!response->kivoUserID.empty()) record->KivoUserID = response->kivoUserID;
    if (!response->deviceToken.empty()) record->DeviceToken = response->deviceToken;
    // A batch holds at least one event: 0 or a negative size from the backend becomes 1.
    KivoPlatformConfig::SetMaxAnalyticsEventBatchCount(std::max(1, response->batchSize));
  }
  // Set before pendingLogin is cleared, because the watcher reads it right after seeing that flag
  // drop. Zeroing the counter makes the next retry delay start from 1 second again.
  p.loggedIn = true;
  p.loginAttempts = 0;
  p.pendingLogin = false;
  EndLoginAttempt();
}

void KivoPlatform::OnKivoPlatformLoginFailed(RequestStatus status) {
  auto& p = P();
  Log::Info(Format("[LOGIN] Login failed with. {0}", RequestStatusName(status)));
  // Only this status discards the stored identity; a timeout or other failure keeps it for the
  // retry. The emptied record is saved ahead of the delayed retry, because ContinueLogin reloads
  // from storage and would otherwise bring the rejected tokens back.
  if (status == RequestStatus::FailedInvalidData) {
    Log::Info("[LOGIN] Login data cleared.");
    {
      std::lock_guard lock(p.loginMutex);
      auto& record = p.userLoginDataHandler.Data;
      if (!record) record.emplace();
      record->AuthToken.clear();
      record->KivoUserID.clear();
      record->DeviceToken.clear();
    }
    RunFromMainThread(&SaveLoginRecord);
  }
  KivoPlatformClient::LoginFailedEvent.Remove(Key(kLoginFailed));
  KivoPlatformClient::LoginSuccessfulEvent.Remove(Key(kLoginSuccessful));
  // Grows with each failed request in a row: 2 s after the first, 8 s after the third, 64 s from
  // the sixth on.
  float d = LoginDelayTimer();
  Log::Error(Format("Login attempt #{0} failed.", std::to_string(p.loginAttempts.load())));
  p.loggedIn = false;
  p.pendingLogin = false;
  // Released before the retry is posted, since AttemptLogin returns while the claim is held.
  EndLoginAttempt();
  PostDelayed(d, [d] {
    Log::Error(Format("Login attempt after delay {0} seconds.", Number(d)));
    AttemptLogin();
  });
}

// The choice is saved before any login work, so it is kept whatever the login does. ContinueLogin
// reads the consent when it builds its request.
void KivoPlatform::UpdateUserConsent(bool adConsent, bool analyticsConsent) {
  auto& consent = UserConsentData();
  consent.AdConsent = adConsent;
  consent.AnalyticsConsent = analyticsConsent;
  SaveUserConsentData();
  if (!P().pendingLogin) {
    AttemptLogin();
    return;
  }
  WaitForLoginOutcome();
}

void KivoPlatform::WaitForLoginOutcome() {
  // Several consent changes during one login share a single pair of listeners; the exchange lets
  // only the first caller subscribe.
  if (P().consentWaitSubscribed.exchange(true)) return;  // already waiting for this login
  // Either outcome removes both listeners and clears the flag, so a later change can wait again.
  // AttemptLogin then applies its usual checks.
  auto retry = [] {
    KivoPlatformClient::LoginFailedEvent.Remove(Key(kConsentLoginFailed));
    KivoPlatformClient::LoginSuccessfulEvent.Remove(Key(kConsentLoginSuccessful));
    P().consentWaitSubscribed = false;
    AttemptLogin();
  };
  KivoPlatformClient::LoginFailedEvent.Add(Key(kConsentLoginFailed), [retry](RequestStatus) { retry(); });
  KivoPlatformClient::LoginSuccessfulEvent.Add(Key(kConsentLoginSuccessful), retry);
}

void KivoPlatform::OnRequestFailed(const std::shared_ptr<RequestHandler>& handler) {
  switch (handler->Status()) {
    case RequestStatus::FailedTimeOut:
      Log::Info("[Kivo-Platform] Failed Timeout");
      break;
    case RequestStatus::FailedInvalidData:
      Log::Info("[Kivo-Platform] Failed Invalid Data");
      break;
    case RequestStatus::FailedUnknown:
      Log::Info("[Kivo-Platform] Failed Unknown");
      break;
    case RequestStatus::FailedSessionExpired:
      Log::Info("[Kivo-Platform] Failed Session Expired");
      break;
    default:
      break;
  }
  // Only a failed analytics batch touches the login; other request types end with the log line.
  if (!dynamic_cast<TrackAnalyticsEventsRequestHandler*>(handler.get())) return;
  // Without this AttemptLogin would take the session as good and return. With the counter at 0
  // after a successful login, the new attempt comes 1 second later.
  P().loggedIn = false;
  PostDelayed(LoginDelayTimer(), &AttemptLogin);
}

void KivoPlatform::OnAdvertisingIdentifierResponse(const std::optional<std::string>& advertisingId,
                                                   bool trackingEnabled, const std::string& errorMsg) {
  auto& p = P();
  Log::Warning("[IDFA] Idfa response received, adId: " + Masked(advertisingId) +
               ", trackingEnabled: " + (trackingEnabled ? "True" : "False") + ", errorMsg: " + errorMsg);
  // Listeners get the id as it came, absent or not; the stored copy below turns absent into empty.
  IDFAResponseReceived.Raise(advertisingId, trackingEnabled, errorMsg);
  {
    std::lock_guard lock(p.idfaMutex);
    // Even an empty answer fills the optional, so the login below passes the asking step instead
    // of asking once more.
    p.idfa = advertisingId.value_or("");
    p.trackingEnabled = trackingEnabled;
  }
  p.advertisingInfo = kivo::AdvertisingInfo{advertisingId.value_or(""), trackingEnabled};
  if (!errorMsg.empty()) Log::Error("IDFA could not be fetched: \n" + errorMsg);
  // Only an answer the login was waiting for releases the claim. One that comes unasked leaves the
  // claim of a running attempt alone.
  if (p.awaitingIdfa.exchange(false)) {
    EndLoginAttempt();  // the attempt that asked goes on from the top
  }
  AttemptLogin();
}

void KivoPlatform::OnAppQuitting() {
  // From here on an event tracked (the quit's own session pause among them) is stored as it is tracked.
  P().quitting = true;
  KivoPlatformClient::Close();
  Log::Info("Disposed KivoPlatformClient");
  // The client's workers are gone: no confirmation comes after this.
  detail::FlushEventQueue();
}

// --- Records and values ------------------------------------------------------------------------------

kivo::UserLoginData KivoPlatform::UserLoginData() {
  // Creates an empty record when there is none, so callers need no null check. The copy is made
  // under the lock and stays valid whatever the client's threads write later.
  std::lock_guard lock(P().loginMutex);
  auto& data = P().userLoginDataHandler.Data;
  if (!data) data.emplace();
  return *data;
}

kivo::UserConsentData& KivoPlatform::UserConsentData() {
  // Takes no lock and hands out the live record, so changes through it count at once but reach
  // storage only with SaveUserConsentData. Do not keep the reference across ResetForTests, which
  // drops the record.
  auto& data = P().userConsentDataHandler.Data;
  if (!data) data.emplace();
  return *data;
}

kivo::KivoEventLookup KivoPlatform::KivoEventLookupData() {
  auto& data = P().kivoEventLookupDataHandler.Data;
  if (!data) data.emplace();
  return *data;
}

void KivoPlatform::LoadConsent() {
  P().userConsentDataHandler.Load();
}
void KivoPlatform::SaveUserConsentData() {
  P().userConsentDataHandler.Save();
}

std::optional<kivo::AdvertisingInfo> KivoPlatform::AdvertisingInfo() {
  return P().advertisingInfo;
}
void KivoPlatform::SetAdvertisingInfo(std::optional<kivo::AdvertisingInfo> info) {
  P().advertisingInfo = std::move(info);
}
bool KivoPlatform::IsInitialized() {
  return P().initialized;
}
bool KivoPlatform::PendingLogin() {
  return P().pendingLogin;
}

std::string KivoPlatform::PlatformApiKey() {
  const auto& settings = P().platformSettings;
  // Before Initialize there are no settings; the empty string then reads as a missing key to the
  // callers.
  if (!settings) return "";
  return engine::Application::platform() == engine::RuntimePlatform::Android ? settings->ApiKeyAndroid()
                                                                             : settings->ApiKeyIOS();
}

std::string KivoPlatform::KivoSDKVersion() {
  // Without app properties a fallback is returned and an error is logged on each call; the build
  // number and install time below work the same way.
  if (P().appProperties) return P().appProperties->KivoSDKVersion;
  Log::Error("App version is not specified. Using the default value \"0.0.0\" as the version string.");
  return "0.0.0";
}

int32_t KivoPlatform::BuildNumber() {
  if (P().appProperties) return P().appProperties->BuildNumber;
  Log::Error("Build number is not specified. Using the default value \"0\" as the build number.");
  return 0;
}

int64_t KivoPlatform::AppInstallationTime() {
  if (P().appProperties) return P().appProperties->InstallTime;
  Log::Error("Installation time is not specified. Using the default value \"0\" as the installation timestamp.");
  return 0;
}

float KivoPlatform::LoginDelayTimer() {
  // The exponent is limited before the power is taken: 0 attempts give 1 s, 3 give 8 s, and 6 or
  // 60 both give 64 s.
  int32_t attempts = std::clamp(P().loginAttempts.load(), 0, 6);
  return std::clamp(std::pow(2.0f, static_cast<float>(attempts)), 0.0f, 64.0f);
}

std::string KivoPlatform::SerializeQueue(RequestQueue& queue) {
  // Each handler is turned into text first and that text becomes one array element, so the result
  // is an array of JSON strings, not of objects. DeserializeQueue undoes both layers.
  auto list = queue.Locked([](std::deque<std::shared_ptr<RequestHandler>>& items) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& h : items) out.push_back(h->ToJson().dump());
    return out;
  });
  return list.dump();
}

std::vector<std::shared_ptr<RequestHandler>> KivoPlatform::DeserializeQueue(const std::string& text) {
  std::vector<std::shared_ptr<RequestHandler>> out;
  // Parsing without exceptions: broken text gives a discarded value, which is no array, so the
  // result is an empty list.
  auto list = nlohmann::json::parse(text, nullptr, false);
  if (!list.is_array()) return out;
  for (const auto& element : list) {
    // Accepts the string elements SerializeQueue writes as well as plain objects. ordered_json
    // keeps the keys in the order of the text, where the default type would sort them.
    auto j = element.is_string() ? nlohmann::ordered_json::parse(element.get<std::string>(), nullptr, false)
                                 : nlohmann::ordered_json::parse(element.dump(), nullptr, false);
    // An unreadable element or one without a request id is skipped, and the rest of the queue
    // still loads.
    if (!j.is_object() || !j.contains("RequestId")) continue;
    std::optional<std::string> type;
    if (auto it = j.find("RequestType"); it != j.end() && it->is_string()) type = it->get<std::string>();
    auto handler = RequestTypeResolver::ResolveRequestFromType(type);
    // Only analytics batches get their contents back; an event that cannot be read is left out
    // while its batch is kept.
    if (auto* batch = dynamic_cast<TrackAnalyticsEventsRequestHandler*>(handler.get())) {
      if (auto it = j.find("AnalyticsEvents"); it != j.end() && it->is_array())
        for (const auto& e : *it)
          if (auto event = AnalyticsEventJson::FromJson(e.dump())) batch->AnalyticsEvents.push_back(*event);
    }
    out.push_back(std::move(handler));
  }
  return out;
}

// --- Wiring ------------------------------------------------------------------------------------------

void KivoPlatform::SetSettingsLoader(
    std::function<std::shared_ptr<KivoPlatformSettings>(const std::string& name)> loader) {
  // Initialize takes its copy once, so a loader set after a successful Initialize has no effect
  // until a reset.
  std::lock_guard lock(Wiring().mutex);
  Wiring().settingsLoader = std::move(loader);
}

void KivoPlatform::SetAdvertisingIdSource(std::function<bool(IDFAResponseCallback answer)> source) {
  // Read only when an attempt still lacks an id; once an id or an empty answer is recorded, a new
  // source is not asked.
  std::lock_guard lock(Wiring().mutex);
  Wiring().advertisingIdSource = std::move(source);
}

void KivoPlatform::SetKeyStore(std::shared_ptr<engine::IKeyStore> store) {
  LoginTokenCipher::SetKeyStore(std::move(store));
}
void KivoPlatform::SetOffline(bool offline) {
  // Looked at in two places: AttemptLogin starts nothing while it is set, and the transport's
  // flush refuses to send even if a login was already under way.
  Wiring().offline = offline;
}
bool KivoPlatform::IsOffline() {
  return Wiring().offline;
}
KivoMainThreadHost* KivoPlatform::MainThreadHost() {
  return P().mainThreadHost.get();
}

void KivoPlatform::ResetForTests() {
  // The client goes first, before the state its callbacks write to is reset.
  KivoPlatformClient::Reset();
  auto& p = P();
  if (auto* host = p.mainThreadHost.get()) engine::DestroyImmediate(&host->gameObject());
  p.mainThreadHost.reset();
  SystemConsoleRedirector::Restore();
  {
    std::lock_guard lock(p.inboxMutex);
    // A fresh inbox takes posts made before the next Initialize, which moves them to the new host.
    // Posts still waiting in the old one are not carried over.
    p.inbox = std::make_shared<MainThreadInbox>();
  }
  p.platformSettings.reset();
  p.appProperties.reset();
  p.sessionPropertyFetcher = nullptr;
  p.initialized = false;
  p.pendingLogin = false;
  p.loggedIn = false;
  p.loginInFlight = false;
  p.awaitingIdfa = false;
  p.consentWaitSubscribed = false;
  p.loginAttempts = 0;
  // 0 stands for "no watcher": ContinueLogin stops a coroutine only when this is set.
  p.pendingLoginWatcher = 0;
  p.offlineLogged = false;
  {
    std::lock_guard lock(p.idfaMutex);
    p.idfa.reset();
    p.trackingEnabled = false;
  }
  {
    std::lock_guard lock(p.loginMutex);
    p.userLoginDataHandler.Data.reset();
  }
  p.userConsentDataHandler.Data.reset();
  p.advertisingInfo.reset();
  {
    std::lock_guard lock(p.pendingMutex);
    p.pendingAnalyticsEvents.clear();
    p.eventsToStore.clear();
    p.eventsToRelease.clear();
  }
  p.quitting = false;
  p.eventLookupString.clear();
  p.kivoEventLookupDataHandler.Data.reset();
  // These events are static and outlive the host, so listeners from an earlier run would otherwise
  // still be called in the next.
  KivoPlatformInitialized.Clear();
  IDFAResponseReceived.Clear();
  AnalyticsEventRequested.Clear();
}

}  // namespace kivo
