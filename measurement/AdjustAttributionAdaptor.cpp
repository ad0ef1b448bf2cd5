/*
 * Connects the game's ad, purchase, level and consent events to the attribution SDK. Initialize
 * only waits for the start-up step; Start then subscribes to the events, while the SDK itself
 * starts once that step is done and consent allows it, whichever comes last. Each report passes
 * through Deliver, which sends it or holds it in _held until SetConsent flushes the queue. SDK
 * callbacks arrive on another thread, so they only store data under a mutex or hand work to the
 * main thread. A missing manager or settings object is checked for wherever it is looked up.
 */
#include "measurement/AdjustAttributionAdaptor.h"

#include <stdexcept>

#include "core/IABTestingManager.h"
#include "core/IDataManager.h"
#include "core/IGameEventManager.h"
#include "core/KivoExtensions.h"
#include "core/KivoGameManager.h"
#include "core/TrackingData.h"
#include "core/contracts/IAdManager.h"
#include "core/contracts/IAttributionManager.h"
#include "measurement/EventText.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Log.h"

namespace kivo {
namespace {

using engine::Log;
using Sdk = services::AttributionSdk;

// Identities of the adaptor's handlers in lists it does not own.
enum : std::uintptr_t {
  // Together with the adaptor's address each value forms the key of one handler, so a handler can
  // be removed without touching others in the same list. The values must stay distinct.
  kStartHandler = 1,
  kImpressionData,
  kPurchaseResponse,
  kSubscriptionResponse,
  kRewardedImpression,
  kInterstitialImpression,
  kLevelPassed,
  kPrePermissionResult,
  kTrackingPermissionResult,
};

constexpr const char* kReceiver = "Adjust";

// A token as log lines show it: whether one is set, never its text.
std::string TokenText(const std::string& token) {
  return token.empty() ? "(none)" : "(set)";
}

KivoGameManager* Root() {
  return KivoGameManager::Instance();
}

// Gives null as soon as one link is missing, so callers test a single pointer. The purchase and
// popup tokens come from these settings.
std::shared_ptr<IAdSettings> AdSettings() {
  auto* root = Root();
  auto ads = root ? root->AdManager() : nullptr;
  return ads ? ads->GetSettings() : nullptr;
}

// The module's own settings, which hold the impression and level tokens; null if the root or the
// module is missing.
std::shared_ptr<IAttributionSettings> ModuleSettingsOfRoot() {
  auto* root = Root();
  auto module = root ? root->AttributionManager() : nullptr;
  return module ? module->GetSettings() : nullptr;
}

// The conversion value as a custom tracking event (main thread).
void RaiseConversionValue(int value) {
  auto* root = Root();
  auto events = root ? root->GameEventManager() : nullptr;
  if (!events) return;
  // Stays 0 when the tracking record cannot be reached; the event is still raised, since the
  // conversion value is known either way.
  double totalRevenue = 0.0;
  if (auto data = root->DataManager())
    if (auto store = data->GetTracking())
      if (auto record = store->Data()) totalRevenue = record->TotalRevenue();
  events->IntegrationEvents().NewTrackingEvent(
      "Adjust_Conversion_Value_Updated",
      {{"Conversion_Value", std::to_string(value)},
       {"Total_Revenue", KivoExtensions::ToInvariantFixedPointString(totalRevenue)}});
}

}  // namespace

AdjustAttributionAdaptor::AdjustAttributionAdaptor() = default;

AdjustAttributionAdaptor::~AdjustAttributionAdaptor() {
  // If Start has not run, its handler is still in the step's list. Removing it keeps an entry for
  // a destroyed adaptor from staying behind in a step that may live longer.
  if (_startStep) _startStep->Initialized().Remove({this, kStartHandler});
}

// The texts are the keys under which the settings are stored, so a renamed member must keep its
// old key or its stored value is no longer found.
void AdjustAttributionAdaptor::Bind(engine::Fields& f) {
  f("appToken", appToken);
  f("environment", environment);
  f("appSecretID", appSecretID);
  f("appSecretInfo1", appSecretInfo1);
  f("appSecretInfo2", appSecretInfo2);
  f("appSecretInfo3", appSecretInfo3);
  f("appSecretInfo4", appSecretInfo4);
  f("logLevel", logLevel);
  f("eventBuffering", eventBuffering);
  f("launchDeferredDeeplink", launchDeferredDeeplink);
  f("sendInBackground", sendInBackground);
}

// --- Set-up ----------------------------------------------------------------------------------------------

void AdjustAttributionAdaptor::Initialize(std::shared_ptr<IAttributionSettings> attributionSettings) {
  // Settings of another type turn into null here and end in the error branch, just like settings
  // without a start-up step.
  auto moduleSettings = std::dynamic_pointer_cast<ModuleSettings>(attributionSettings);
  _moduleSettings = moduleSettings;
  _startStep = moduleSettings ? moduleSettings->ModuleInitializationStep() : nullptr;
  if (_startStep) {
    // Nothing is sent to the SDK yet. The handler is added under a key, so Start can take it out
    // again.
    _startStep->Initialized().Add({this, kStartHandler}, Alive([this] { Start(); }));
  } else {
    Log::Error("[ATTRIBUTION] The attribution settings name no start-up step; the attribution SDK will not start.");
  }
  // Ready at once, before the SDK has started.
  initialized = true;
}

Sdk::Config AdjustAttributionAdaptor::MakeConfig() const {
  Sdk::Config config;
  config.appToken = appToken;
  // Only the exact production number selects production. Any other value, such as a mistyped
  // setting, falls back to the sandbox and stays out of the live figures.
  config.environment = environment == static_cast<int>(Sdk::Environment::Production) ? Sdk::Environment::Production
                                                                                     : Sdk::Environment::Sandbox;
  config.appSecret = Sdk::AppSecret{appSecretID, appSecretInfo1, appSecretInfo2, appSecretInfo3, appSecretInfo4};
  // The number is passed on as it stands, so the setting has to match a value of the SDK's enum.
  config.logLevel = static_cast<Sdk::LogLevel>(logLevel);
  config.eventBuffering = eventBuffering;
  config.sendInBackground = true;
  config.launchDeferredDeeplink = launchDeferredDeeplink;
  config.urlStrategy = "india";
  // The SDK calls back on its own thread: the attribution is only stored, the conversion value handed
  // to the main thread before it raises anything.
  config.sessionSuccess = {[] {}, kReceiver};
  config.sessionFailure = {[] {}, kReceiver};
  config.eventSuccess = {[] {}, kReceiver};
  config.eventFailure = {[] {}, kReceiver};
  // Captures the shared holder and not the adaptor, so the callback touches no adaptor member from
  // the SDK's thread. The lock pairs with the ones in OnModulesLoaded, which reads the same value.
  config.attributionChanged = {[attribution = attr](const Sdk::Attribution& a) {
                                 std::lock_guard lock(attribution->mutex);
                                 attribution->attr = a;
                               },
                               kReceiver};
  config.conversionValueUpdated = {
      [](int value) { KivoGameManager::RunFromMainThread([value] { RaiseConversionValue(value); }); }, kReceiver};
  return config;
}

void AdjustAttributionAdaptor::Start() {
  // Removes itself first, so a step that reports twice does not subscribe everything a second
  // time.
  if (_startStep) _startStep->Initialized().Remove({this, kStartHandler});
  Log::Info("[ATTRIBUTION] Adjust Adaptor Initialized");
  // Must be set before the next call, which returns at once while the start is not due.
  _startDue = true;
  StartSdkWhenAllowed();
  // Subscribes even when consent is still missing, so events from that time reach Deliver and are
  // not lost unseen.
  Subscribe();
}

// Called both when the step completes and when consent changes, and acts on the later of the two.
// If consent comes first, _startDue is still false and nothing happens; Start then makes the call
// that succeeds. _started keeps a later consent change from starting the SDK again.
void AdjustAttributionAdaptor::StartSdkWhenAllowed() {
  if (!_startDue || _started) return;
  if (!ConsentAllows()) {
    Log::Info("[ATTRIBUTION] The attribution SDK waits for the player's consent.");
    return;
  }
  Sdk::Current()->Start(MakeConfig());
  _started = true;
}

// The ad manager and the event manager are checked separately, so if one is missing the other's
// events are still reported.
void AdjustAttributionAdaptor::Subscribe() {
  auto* root = Root();
  auto ads = root ? root->AdManager() : nullptr;
  auto events = root ? root->GameEventManager() : nullptr;
  if (ads) {
    ads->SubscribeImpressionDataEvent(ImpressionDataEventCallback(
        this, kImpressionData, Alive([this](const AdImpressionData& data) { OnImpressionData(data); })));
  }
  if (events) {
    events->SubscribeGameEvent(GameEventType::OnIAPResponse,
                               OnGameEventSent(this, kPurchaseResponse, Alive([this](const GameEventData& d) {
                                                 // The success flag sits at index 6 of a purchase
                                                 // response and at index 5 of a subscription
                                                 // response. The last argument picks the token.
                                                 OnPurchaseResult(d, 6, false);
                                               })));
    events->SubscribeGameEvent(GameEventType::OnSubscriptionResponse,
                               OnGameEventSent(this, kSubscriptionResponse, Alive([this](const GameEventData& d) {
                                                 OnPurchaseResult(d, 5, true);
                                               })));
  }
  if (ads) {
    using S = const std::string&;
    // Ad name, revenue and the other arguments are ignored, because this event only counts that an
    // impression took place; revenue arrives through the impression data handler.
    ads->SubscribeRewardedAdImpression(OnRewardedAdImpression(
        this, kRewardedImpression, Alive([this](S, S, S, double, S, int) { OnRewardedImpression(); })));
    ads->SubscribeInterstitialAdImpression(OnInterstitialAdImpression(
        this, kInterstitialImpression, Alive([this](S, S, S, double, S, int) { OnInterstitialImpression(); })));
  }
  if (events) {
    events->SubscribeGameEvent(
        GameEventType::OnLevelPassed,
        OnGameEventSent(this, kLevelPassed, Alive([this](const GameEventData&) { OnLevelPassed(); })));
  }
}

// The popup handlers are added here and not in Subscribe, so they do not depend on the start-up
// step. Players may answer the popups before the SDK runs, and those answers then go through
// Deliver like other reports.
void AdjustAttributionAdaptor::OnModulesLoaded() {
  auto* root = Root();
  if (!root) return;
  auto attribution = attr;
  // The attribution arrives at an unknown time, so the ID is passed on only once the first lambda
  // reports that it is there. Both lambdas hold the shared holder and need no adaptor.
  root->DoAfter(
      [attribution] {
        std::lock_guard lock(attribution->mutex);
        return attribution->attr.has_value();
      },
      [attribution] {
        std::string adid;
        {
          // Copies the ID and releases the lock before logging and dispatching, so the SDK's
          // thread is not kept waiting and no listener runs while the mutex is held.
          std::lock_guard lock(attribution->mutex);
          adid = attribution->attr->adid;
        }
        Log::Info("[ADJUST] AttributionChangedCallback: " + adid);
        // Looked up again because this runs later, when the root seen above may be gone.
        auto* r = Root();
        if (auto ads = r ? r->AdManager() : nullptr)
          ads->DispatchAdProviderEvent(AdProviderEventType::OnAdjustUserIDReadyToSet, {adid});
      });
  if (auto events = root->GameEventManager()) {
    events->SubscribeGameEvent(GameEventType::OnKivoConsentPopupResult,
                               OnGameEventSent(this, kPrePermissionResult, Alive([this](const GameEventData& d) {
                                                 OnPrePermissionPopupResult(d);
                                               })));
    events->SubscribeGameEvent(GameEventType::OnATTPopupResult,
                               OnGameEventSent(this, kTrackingPermissionResult, Alive([this](const GameEventData& d) {
                                                 OnTrackingPermissionPopupResult(d);
                                               })));
  }
}

void AdjustAttributionAdaptor::OnPause(bool pauseStatus) {
  Log::Info("[ATTRIBUTION] Adjust Paused");
  // Until the SDK has been started, pause and resume have nobody to go to and are dropped.
  if (!_started) return;
  if (pauseStatus) {
    Sdk::Current()->OnPause();
  } else {
    Sdk::Current()->OnResume();
  }
}

// --- Reports and the consent gate ----------------------------------------------------------------------

void AdjustAttributionAdaptor::Send(const PendingReport& report) {
  // A report fills one of its two slots, an event or an ad revenue. The empty one is skipped.
  auto sdk = Sdk::Current();
  if (report.event) sdk->TrackEvent(*report.event);
  if (report.adRevenue) sdk->TrackAdRevenue(*report.adRevenue);
}

// CurrentDelivery is asked anew for each report, so the same call can hold a report early in the
// session and send one later.
void AdjustAttributionAdaptor::Deliver(PendingReport report) {
  SendOrQueue(CurrentDelivery(_started), std::move(report), _held, &AdjustAttributionAdaptor::Send);
}

// The order matters. The base class records the answer first because the consent check depends on
// it, the SDK starts next, and the queue is flushed last so that _started is already up to date
// when delivery is decided. Flushing before the start would judge the held reports by the old
// state.
void AdjustAttributionAdaptor::SetConsent(bool granted) {
  AttributionAdaptor::SetConsent(granted);
  StartSdkWhenAllowed();
  FlushQueue(CurrentDelivery(_started), _held, &AdjustAttributionAdaptor::Send);
}

void AdjustAttributionAdaptor::TrackEvent(const std::string& token, std::optional<double> revenue, std::string currency,
                                          std::vector<std::pair<std::string, std::string>> callbackParameters) {
  // The empty second slot marks this as a plain event; OnImpressionData fills the slots the other
  // way round.
  Deliver({Sdk::Event{token, revenue, std::move(currency), std::move(callbackParameters)}, std::nullopt});
}

// --- What is reported ------------------------------------------------------------------------------------

void AdjustAttributionAdaptor::OnImpressionData(const AdImpressionData& data) {
  Log::Info("[Adjust Adaptor] Impression data for adUnit: " + data.AdUnit);
  Deliver({std::nullopt, Sdk::AdRevenue{"applovin_max_sdk", data.Revenue, data.Currency, data.AdNetworkName,
                                        data.AdUnit, data.Placement}});
}

void AdjustAttributionAdaptor::OnRewardedImpression() {
  auto settings = ModuleSettingsOfRoot();
  const std::string token = settings ? settings->GetRewardedImpressionToken() : std::string();
  Log::Info("[ADJ] Rewarded impression, token: " + TokenText(token));
  // Without a configured token there is no event to name, so the impression is only logged.
  if (!token.empty()) TrackEvent(token);
}

void AdjustAttributionAdaptor::OnInterstitialImpression() {
  auto settings = ModuleSettingsOfRoot();
  const std::string token = settings ? settings->GetInterstitialImpressionToken() : std::string();
  Log::Info("[ADJ] Interstitial impression, token: " + TokenText(token));
  if (!token.empty()) TrackEvent(token);
}

void AdjustAttributionAdaptor::OnLevelPassed() {
  auto* root = Root();
  auto ads = root ? root->AdManager() : nullptr;
  // Without an ad manager the level reads as 0, which cannot match the milestone.
  const int level = ads ? ads->LastPlayedLevel() : 0;
  auto settings = ModuleSettingsOfRoot();
  const std::string token = settings ? settings->GetLevel20PassedToken() : std::string();
  Log::Info("[ADJ] Level Passed: " + std::to_string(level) + ", token: " + TokenText(token));
  // Exactly level 20 is the milestone.
  if (level == 20 && !token.empty()) TrackEvent(token);
}

void AdjustAttributionAdaptor::OnPurchaseResult(const GameEventData& data, size_t statusIndex, bool subscription) {
  const auto& d = data.value_or(std::vector<std::string>{});
  try {
    // The status is read before the amount, so a failed purchase leaves quietly even if its amount
    // is unreadable.
    if (!event_text::ParseBool(event_text::At(d, statusIndex))) return;
    const double revenue = event_text::ParseDouble(event_text::At(d, 2));
    auto ad = AdSettings();
    if (!ad) return;
    // Index 1 holds the currency and index 2 the amount. With "USD" and "4.99" there and "true" at
    // the status index, one event with revenue 4.99 in USD is reported.
    TrackEvent(subscription ? ad->GetAdjustSubscriptionToken() : ad->GetAdjustIAPToken(), revenue,
               event_text::At(d, 1));
  } catch (const std::invalid_argument& e) {
    // A status that is not a boolean text is no success; an unreadable amount is no revenue.
    Log::Warning(std::string("[ADJ] Purchase result not tracked: ") + e.what());
  }
}

void AdjustAttributionAdaptor::OnPrePermissionPopupResult(const GameEventData& data) {
  const auto& d = data.value_or(std::vector<std::string>{});
  bool authorized;
  try {
    authorized = event_text::ParseBool(event_text::At(d, 0));
  } catch (const std::invalid_argument&) {
    // A text that is neither true nor false is no answer, so nothing is reported, not even a
    // denial.
    return;
  }
  auto ad = AdSettings();
  // The group is fixed at "b", the letter the tracking popup reports when the game's own consent
  // popup comes first, so both events fall into the same test group.
  TrackEvent(ad ? ad->GetAdjustPrePermissionPromptToken() : std::string(), std::nullopt, {},
             {{"group", "b"}, {"response", authorized ? "authorized" : "denied"}});
}

void AdjustAttributionAdaptor::OnTrackingPermissionPopupResult(const GameEventData& data) {
  const auto& d = data.value_or(std::vector<std::string>{});
  int status;
  try {
    status = event_text::ParseInt(event_text::At(d, 0));
  } catch (const std::invalid_argument&) {
    // A status that is not a number is dropped without an event, as in the handler above.
    return;
  }
  auto* root = Root();
  auto ab = root ? root->ABTestingManager() : nullptr;
  // Without an A/B manager the flag counts as off, which puts the player in group "a".
  const bool kivoConsentFirst = ab && ab->GetBool("showKivoConsentFirst");
  auto ad = AdSettings();
  // Only status 3 is reported as authorized. Other numbers, such as 0 or 2, are sent as "denied",
  // so a prompt without a decision is not told apart from a refusal.
  TrackEvent(ad ? ad->GetAdjustApplePopupToken() : std::string(), std::nullopt, {},
             {{"group", kivoConsentFirst ? "b" : "a"}, {"response", status == 3 ? "authorized" : "denied"}});
}

}  // namespace kivo
