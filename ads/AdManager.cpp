/*
 * Decides whether an ad may be shown, hands permitted requests to the provider adapter and passes
 * the adapter's reports on to listeners. Initialize makes the adapter and waits for the start-up
 * step; OnInitializationStepCompleted then creates the rule configuration and hooks the game
 * events that feed the rules. An interstitial request runs the rules of its context, then asks the
 * adapter for readiness, and ends in a rejected or a triggered event. The listener families add
 * through Subscribe and report through Raise, and both drop the call while ads are disabled in the
 * global configuration.
 */
#include "ads/AdManager.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>

#include "ads/AdClock.h"
#include "core/AdvertisementData.h"
#include "core/DataManagerAccess.h"
#include "core/IABTestingManager.h"
#include "core/IGameEventManager.h"
#include "core/KivoExtensions.h"
#include "core/KivoGameManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/services/MediationSdk.h"

namespace kivo {
namespace {

// Identities of the module's handlers in lists it does not own.
enum : std::uintptr_t {
  // Each id is paired with `this` as the owner, and the same pair that adds a handler later takes
  // it out. The values therefore have to stay distinct within the module, or removing one handler
  // could hit another.
  kStepHandler = 1,
  kLevelFailedHook,
  kLevelPassedHook,
  kLevelStartedHook,
  kSessionStartHook,
  kRewardHook,
  kBannerVisibilityHandler,
};

// Logged by EventsEnabled when a listener is added, removed or raised while ads are off.
constexpr const char* kEventsDisabled =
    "[AD MANAGEMENT] Ad Management Disabled, ad manager events are disabled at the moment.";
// The counterpart for the three methods working on adProviderEventCache, which test AdsEnabled
// themselves.
constexpr const char* kProviderEventsDisabled =
    "[AD MANAGEMENT] Ad Management Disabled, ad provider events are disabled at the moment.";

// The enum value is the index into the name table, so the table has to keep the order of the enum.
// A value past the end gives an empty name instead of reading outside the table.
std::string ContextName(InterstitialAdContext context) {
  auto i = static_cast<size_t>(context);
  return i < kInterstitialAdContextNames.size() ? std::string(kInterstitialAdContextNames[i]) : std::string();
}

// The cast to unsigned char is needed because std::isspace is undefined for negative values, which
// a plain char can hold for non-ASCII bytes.
std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  // Still a view into the caller's text, so it may not outlive it. A text of nothing but spaces
  // comes back empty, which both parsers refuse.
  return s;
}

// A whole 32-bit integer text, or nothing.
std::optional<int> ParseInt(std::string_view text) {
  // Event payloads are free text, so surrounding spaces are tolerated: " +12 " gives 12.
  text = Trimmed(text);
  // std::from_chars accepts a minus but no plus, so a leading plus has to go first. A lone "+"
  // leaves an empty text and yields nothing.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses trailing characters: "12a" parses 12 but stops at the "a", so the result
  // is nothing. A number too large for an int, such as "2147483648", sets ec and is refused as
  // well.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// An invariant number text ("." as the point), or nothing.
std::optional<float> ParseFloat(std::string_view text) {
  // The same steps as in ParseInt, so both parsers accept the same padding and sign.
  text = Trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  float value = 0.0f;
  // std::from_chars ignores the locale, so a device set to a decimal comma still reads "0.75" as
  // 0.75. The text "0,75" stops at the comma and is refused by the end test below.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// For log lines only; the text is in the device's local time zone and drops fractions of a second.
std::string TimeText(std::chrono::system_clock::time_point t) {
  // The minimum time point is the initial value of the fail times and means that no fail is known.
  // It gets a fixed text because it lies too far from the present to be worth converting to a
  // calendar date.
  if (t == std::chrono::system_clock::time_point::min()) return "0001-01-01 00:00:00";
  const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
  std::tm local{};
  localtime_r(&seconds, &local);
  // The format yields 19 characters for a four-digit year plus the terminator, so 32 bytes leave
  // room.
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
  return buffer;
}

}  // namespace

// The rules are built here, before Initialize, so a rule check finds its lists however early it is
// called. The order matters: the first rule that fails supplies the reject reason, so moving one
// changes what logs and listeners report when several fail at once.
AdManager::AdManager() {
  // The reference stays valid while entries are added below, because std::map does not move its
  // elements.
  auto& rules = _interstitialRules[InterstitialAdContext::Default];
  rules.push_back(std::make_unique<SecondsBeforeFirstInterstitialFirstSession>());
  rules.push_back(std::make_unique<SecondsBeforeFirstInterstitial>());
  rules.push_back(std::make_unique<SecondsNeededForNextInterstitial>());
  rules.push_back(std::make_unique<MaxInterstitialsPerDay>());
  rules.push_back(std::make_unique<MaxInterstitialsPerSession>());
  rules.push_back(std::make_unique<DelaySecondsAfterLevelFail>());
  rules.push_back(std::make_unique<InterstitialAfterLevel>());
  rules.push_back(std::make_unique<InterstitialAdFrequency>());
  rules.push_back(std::make_unique<SkipAfterRewarded>());
  rules.push_back(std::make_unique<SkipBelowProgress>());
  // Naming the key is enough to create an empty list, and an empty list lets the request pass.
  // Without these two entries the lookup would not find the contexts and would apply the Default
  // rules to them.
  _interstitialRules[InterstitialAdContext::AfterResume];
  _interstitialRules[InterstitialAdContext::InsteadOfRewarded];
}

// Handlers capture `this`, so one left in a longer-lived list would be called on a destroyed
// object. The reward hook is not taken out here because its list is a member and goes away with
// the module.
AdManager::~AdManager() {
  // The step asset and the event module may outlive the module: take its handlers out of their lists.
  if (_initializationStep) _initializationStep->Initialized().Remove({this, kStepHandler});
  if (adProvider) adProvider->BannerVisibilityChanged().Remove({this, kBannerVisibilityHandler});
  // Held weakly, so an event module that is already gone is skipped. The lock also keeps a living
  // one alive for the four calls below.
  if (auto events = _gameEvents.lock()) {
    // The empty lambdas only fill the callback argument; the owner and the hook id are what name
    // the handler to remove.
    events->UnsubscribeGameEvent(GameEventType::OnLevelFailed,
                                 OnGameEventSent(this, kLevelFailedHook, [](const auto&) {}));
    events->UnsubscribeGameEvent(GameEventType::OnLevelPassed,
                                 OnGameEventSent(this, kLevelPassedHook, [](const auto&) {}));
    events->UnsubscribeGameEvent(GameEventType::OnLevelStarted,
                                 OnGameEventSent(this, kLevelStartedHook, [](const auto&) {}));
    events->UnsubscribeGameEvent(GameEventType::OnSessionStart,
                                 OnGameEventSent(this, kSessionStartHook, [](const auto&) {}));
  }
}

// --- Switches and listener plumbing ---------------------------------------------------------------

bool AdManager::AdsEnabled() {
  // Read anew on each call, so a change of the switch takes effect at once. A missing game manager
  // or configuration counts as disabled, which covers calls made before either exists.
  auto* root = KivoGameManager::Instance();
  const auto& config = root ? root->KivoGlobalConfig() : nullptr;
  return config && config->advertisementEnabled;
}

// Has a side effect: each refused call writes a warning, so callers should use it as a gate and
// not as a cheap query. AdsEnabled gives the same answer silently.
bool AdManager::EventsEnabled() const {
  if (AdsEnabled()) return true;
  engine::Log::Warning(kEventsDisabled);
  return false;
}

// A listener offered while ads are disabled is dropped, not kept for later; it has to subscribe
// again once they are enabled.
template <typename... Args>
void AdManager::Subscribe(engine::Multicast<Args...>& list, const Delegate<Args...>& callback) {
  if (!EventsEnabled()) return;
  callback.AddTo(list);
}

// Gated like Subscribe, so a call made while ads are disabled leaves the list as it is.
template <typename... Args>
void AdManager::Unsubscribe(engine::Multicast<Args...>& list, const Delegate<Args...>& callback) {
  if (!EventsEnabled()) return;
  callback.RemoveFrom(list);
}

// The common way out for the Callback methods. The switch is tested before the list, so a report
// arriving while ads are off is logged even if nobody listens. RaiseAdEvent then isolates the
// listeners from each other's exceptions and uses eventName only in its error text.
template <typename... Args, typename... Values>
void AdManager::Raise(const char* eventName, const engine::Multicast<Args...>& list, Values&&... values) {
  if (!EventsEnabled()) return;
  if (list.Empty()) return;
  RaiseAdEvent(eventName, list, std::forward<Values>(values)...);
}

// --- Set-up ------------------------------------------------------------------------------------------

void AdManager::Initialize(std::shared_ptr<IAdSettings> adSettings) {
  // Kept even if the checks below fail, because InterstitialAdUnit reads the ad unit from it for
  // rejected events.
  settings = std::move(adSettings);
  // Creates the entry for this event type. The three provider event methods look types up with
  // find and ignore those without an entry, so a new type has to be added here before anyone can
  // subscribe to it.
  adProviderEventCache[AdProviderEventType::OnAdjustUserIDReadyToSet];

  // The adapter and the start-up step are reached only through AdSettings, so null and any other
  // IAdSettings end the set-up here. adProvider then stays null and initRequested is not set by
  // this call; interstitial requests that pass the rules are rejected as not ready.
  auto concrete = std::dynamic_pointer_cast<AdSettings>(settings);
  if (!concrete) {
    engine::Log::Error("[AD MANAGEMENT] No ad settings were bound; the ad module cannot start.");
    return;
  }
  adProvider = concrete->GetAdapter();
  adProvider->Initialize(concrete);
  // Added after the adapter is initialized, and relayed to this module's own listeners through
  // CallbackBannerVisibilityChanged, so games need not know the adapter.
  adProvider->BannerVisibilityChanged().Add({this, kBannerVisibilityHandler},
                                            [this](bool visible) { CallbackBannerVisibilityChanged(visible); });

  // The rest of the set-up hangs on this step's event. Without a step the adapter exists but the
  // rule configuration is not created and the game events are not hooked.
  _initializationStep = concrete->ModuleInitializationStep();
  if (_initializationStep) {
    _initializationStep->Initialized().Add({this, kStepHandler}, [this] { OnInitializationStepCompleted(); });
  } else {
    engine::Log::Error("[AD MANAGEMENT] The ad settings name no start-up step; the ad module will not complete.");
  }
  // Set also when the step is missing: it records that set-up was asked for, not that it finished.
  initRequested = true;
}

// Takes its handler out first, so a step that reports again does not subscribe the game events a
// second time.
void AdManager::OnInitializationStepCompleted() {
  if (_initializationStep) _initializationStep->Initialized().Remove({this, kStepHandler});
  // Made only now, so AdConfiguration returns null until the start-up step has finished.
  _adConfiguration = std::make_shared<AdRuleConfiguration>();

  auto* root = KivoGameManager::Instance();
  auto events = root ? root->GameEventManager() : nullptr;
  if (events) {
    // A weak reference for the destructor, so this module does not prolong the life of the event
    // module.
    _gameEvents = events;
    events->SubscribeGameEvent(
        GameEventType::OnLevelFailed,
        OnGameEventSent(this, kLevelFailedHook, [this](const GameEventData& d) { OnLevelFailed(d); }));
    events->SubscribeGameEvent(
        GameEventType::OnLevelPassed,
        OnGameEventSent(this, kLevelPassedHook, [this](const GameEventData& d) { OnLevelPassed(d); }));
    events->SubscribeGameEvent(
        GameEventType::OnLevelStarted,
        OnGameEventSent(this, kLevelStartedHook, [this](const GameEventData& d) { OnLevelStarted(d); }));
  } else {
    engine::Log::Error("[AD MANAGEMENT] No game event module: the interstitial rules get no level inputs.");
  }
  // Uses the public, gated method, so the hook is added only if ads are enabled at this moment. It
  // needs no event module, hence its place outside the branches.
  SubscribeRewardedAdRewarded(OnRewardedAdRewarded(
      this, kRewardHook, [this](const std::string& context, const std::string& unit) { OnRewardHook(context, unit); }));
  if (events) {
    events->SubscribeGameEvent(
        GameEventType::OnSessionStart,
        OnGameEventSent(this, kSessionStartHook, [this](const GameEventData& d) { OnSessionStarted(d); }));
  }
  // Reached without an event module too: the module still completes, with the level inputs left at
  // their initial values. It stays last so that the configuration and hooks are in place by then.
  CompleteInit();
}

// --- Rule inputs from the game events ---------------------------------------------------------------

void AdManager::OnLevelStarted(const GameEventData& eventData) {
  // The level is the first payload entry. A missing payload, an empty one or an unreadable text
  // falls back to the largest int, so the level then reads as very high and not as 0: {"12"} gives
  // 12, {"boss"} gives 2147483647.
  std::optional<int> level;
  if (eventData && !eventData->empty()) level = ParseInt((*eventData)[0]);
  _lastPlayedLevel = level.value_or(std::numeric_limits<int32_t>::max());
  engine::Log::Info("Current level:" + std::to_string(_lastPlayedLevel));
  // Publishes the time of the last fail only when the next level starts. A fail at 10:00:00
  // followed by a start at 10:00:20 makes LastFailTime 10:00:00. The flag is not cleared here, so
  // until a level is passed each further start copies the time again.
  if (_lastLevelFailed) {
    _lastFailTime = _currentFailTime;
    engine::Log::Info("_lastFailTime:" + TimeText(_lastFailTime));
  }
  // A reward counts only for the level in which it was earned, so a new level clears it.
  _currentRewardedWatchStatus = false;
  // Counts starts, not passes, so a level restarted after a fail counts again.
  ++_gamesPlayedSinceLastInterstitial;
}

// The payload is not needed: a passed level means full progress. Clearing the flag stops the next
// start from copying a fail time; the one already published stays.
void AdManager::OnLevelPassed(const GameEventData&) {
  _currentProgressLevel = 1.0f;
  _lastLevelFailed = false;
}

void AdManager::OnLevelFailed(const GameEventData& eventData) {
  // Progress is the second payload entry: {"12", "0.4"} gives 0.4, while {"12"} or an unreadable
  // second entry gives 1.0, the same as a passed level. The number is stored as sent, so the
  // sender sets the scale.
  std::optional<float> progress;
  if (eventData && eventData->size() > 1) progress = ParseFloat((*eventData)[1]);
  _currentProgressLevel = progress.value_or(1.0f);
  _lastLevelFailed = true;
  // Taken from AdClock and not from the system clock directly, so a test that sets a clock source
  // controls it. It stays in _currentFailTime until the next level start.
  _currentFailTime = AdClock::Now();
  engine::Log::Info("_currentFailTime:" + TimeText(_currentFailTime));
}

// Resets the values kept per ad type in the advertisement record. Without a record there is
// nothing to reset and the event is passed over, with no retry.
void AdManager::OnSessionStarted(const GameEventData&) {
  auto record = CurrentAdRecord();
  if (!record) {
    engine::Log::Warning("[AD MANAGEMENT] No advertisement record: session start not applied.");
    return;
  }
  using T = AdvertisementData::AdType;
  for (T type : {T::BannerAd, T::RewardedAd, T::InterstitialAd}) record->SetPriority(type, -1);
  // Impressions are counted afresh from 0 for each session.
  for (T type : {T::BannerAd, T::RewardedAd, T::InterstitialAd}) record->SetAdImpressionCount(type, 0);
}

// Runs as a listener of the module's own rewarded event. The context changes only the log line: an
// interstitial that stood in for a rewarded ad sets the flag just as a real one does. The next
// level start clears it.
void AdManager::OnRewardHook(const std::string& context, const std::string&) {
  if (context == "InsteadOfRewarded") engine::Log::Info("[AD MANAGEMENT] Rewarded status setted by Interstitial Ad");
  _currentRewardedWatchStatus = true;
}

// --- Interstitials -------------------------------------------------------------------------------------

std::string AdManager::InterstitialAdUnit() const {
  // Empty before Initialize, since a show request may be rejected, and reported, that early.
  return settings ? settings->GetInterstitialAdID() : std::string();
}

// The texts are meaningful only when the result is false: the debug text is for logs, the other is
// the reason sent to listeners. The readiness of the adapter is not part of this check; callers
// ask for it afterwards.
bool AdManager::CheckKivoSDKInterstitialRules(InterstitialAdContext context, std::string& rejectReasonDebug,
                                              std::string& rejectReason) {
  if (!AdsEnabled()) {
    rejectReasonDebug = "Ad Management Disabled, unable to show interstitial ad.";
    rejectReason = "Ad Management Disabled";
    return false;
  }
  auto it = _interstitialRules.find(context);
  // The fallback cannot miss, because the constructor always creates the Default list.
  if (it == _interstitialRules.end()) it = _interstitialRules.find(InterstitialAdContext::Default);
  // Stops at the first failing rule. If both MaxInterstitialsPerDay and SkipBelowProgress would
  // fail, the caller gets the text of the former, which comes earlier.
  for (const auto& rule : it->second)
    if (!rule->CheckRule(rejectReasonDebug, rejectReason)) return false;
  return true;
}

bool AdManager::ShowInterstitialAd() {
  return ShowInterstitialAd(InterstitialAdContext::Default);
}

// A true result means that the adapter was asked to show the ad, not that it appeared; the outcome
// arrives through the later interstitial events.
bool AdManager::ShowInterstitialAd(InterstitialAdContext context) {
  std::string debug, reason;
  bool passed = CheckKivoSDKInterstitialRules(context, debug, reason);
  if (!passed) {
    // The adapter is asked only after the rules pass, so a rule's reason wins over
    // "adProviderNotReady" when both apply. The second branch also catches a null adapter, which
    // makes the unguarded call at the end valid.
    engine::Log::Info("[AD MANAGEMENT] [ShowInterstitialAd] " + debug);
  } else if (!adProvider || !adProvider->InterstitialAdReadyToShow()) {
    engine::Log::Info("[AD MANAGEMENT] Interstitial Ad is not ready.");
    reason = "adProviderNotReady";
    passed = false;
  }
  const std::string contextName = ContextName(context);
  if (!passed) {
    // Both kinds of refusal leave through this one event, so listeners can tell them apart only by
    // the reason. With ads disabled, Raise drops the event too.
    CallbackInterstitialAdRejected(contextName, InterstitialAdUnit(), reason);
    return false;
  }
  // Reset before the event is raised, so a listener that reads the count already sees 0. After
  // three level starts the count is 3, a show makes it 0 and the next start makes it 1.
  _gamesPlayedSinceLastInterstitial = 0;
  // Raised before the adapter is called, so listeners hear of the trigger ahead of anything the
  // adapter reports during the show.
  CallbackInterstitialAdTriggered(contextName, InterstitialAdUnit());
  adProvider->ShowInterstitialAd(context);
  return true;
}

// Answers for the Default context only; the empty rule lists of the other contexts may allow an ad
// that this refuses. It raises no rejected event and leaves the count alone, so asking has no
// effect beyond log lines.
bool AdManager::InterstitialAdReadyToShow() {
  std::string debug, reason;
  if (!CheckKivoSDKInterstitialRules(InterstitialAdContext::Default, debug, reason)) {
    engine::Log::Warning("[AD MANAGEMENT] [InterstitialAdReadyToShow] " + debug);
    return false;
  }
  const bool ready = adProvider && adProvider->InterstitialAdReadyToShow();
  if (!ready)
    engine::Log::Info(
        "[AD MANAGEMENT] [InterstitialAdReadyToShow] Ad provider is not ready to show an interstitial ad.");
  return ready;
}

// --- Rewarded ads -------------------------------------------------------------------------------------

void AdManager::ShowRewardedAd(const std::string& context) {
  if (!AdsEnabled()) {
    engine::Log::Warning("[AD MANAGEMENT] Ad Management Disabled, unable to show rewarded ad.");
    return;
  }
  // The adapter gets the cleaned name, so reports may carry a context that differs from the one
  // passed in. A context with nothing usable left becomes "default" instead of blocking the ad.
  std::string cleaned = KivoExtensions::ToAlphanumericUnderscore(context);
  if (cleaned.empty()) {
    engine::Log::Error(
        "[AD MANAGEMENT] [ShowRewardedAd] Given context string is invalid. Should only have alphanumeric characters, "
        "'-' or '_' in it. Fallback to \"default\".");
    cleaned = "default";
  }
  if (!adProvider) return;
  if (adProvider->RewardedAdReadyToShow()) {
    adProvider->ShowRewardedAd(cleaned);
    return;
  }
  // Without a ready rewarded ad, an experiment flag decides whether an interstitial may take its
  // place. With the flag off, or no testing module, the call ends here with no ad and no event;
  // callers can ask RewardedAdReadyToShow first.
  auto* root = KivoGameManager::Instance();
  auto ab = root ? root->ABTestingManager() : nullptr;
  if (ab && ab->GetBool("showInterstitialInsteadOfRewarded")) {
    if (adProvider->InterstitialAdReadyToShow()) {
      engine::Log::Info("[MAX AD PROVIDER] Showing Interstitial instead of Rewarded Ad");
      // Goes straight to the adapter, so no rule is checked, no triggered event is raised and the
      // count of games since the last interstitial is not reset.
      adProvider->ShowInterstitialAd(InterstitialAdContext::InsteadOfRewarded);
    } else {
      engine::Log::Info("[MAX AD PROVIDER] Interstitial not ready to show instead of Rewarded Ad");
    }
  }
}

// Follows the same decisions as ShowRewardedAd, so true can also mean that an interstitial would
// be shown instead. The two have to change together, or a button could promise an ad that does not
// come.
bool AdManager::RewardedAdReadyToShow() {
  if (!AdsEnabled() || !adProvider) return false;
  if (adProvider->RewardedAdReadyToShow()) return true;
  auto* root = KivoGameManager::Instance();
  auto ab = root ? root->ABTestingManager() : nullptr;
  return ab && ab->GetBool("showInterstitialInsteadOfRewarded") && adProvider->InterstitialAdReadyToShow();
}

// --- Banner and consent ---------------------------------------------------------------------------------

float AdManager::GetBannerHeight(float width) {
  // Asks the mediation SDK directly, so it works before the adapter exists and while ads are
  // disabled. The result is 0 when no SDK is present, so a layout then reserves no space.
  auto sdk = services::MediationSdk::Current();
  return sdk ? sdk->GetAdaptiveBannerHeight(width) : 0.0f;
}

void AdManager::ShowBannerAd(BannerPosition bannerPosition, int bannerWidth, int bannerHeight) {
  if (!AdsEnabled()) {
    engine::Log::Warning("[AD MANAGEMENT] Ad Management Disabled, unable to show banner ad.");
    return;
  }
  if (adProvider) adProvider->ShowBannerAd(bannerPosition, bannerWidth, bannerHeight);
}

// Not tied to the ads switch, unlike showing: a banner already on screen can still be taken down
// after ads are disabled.
void AdManager::HideBannerAd() {
  if (adProvider) adProvider->HideBannerAd();
}

// Unknown until Initialize has made the adapter, so callers should not read an early answer as
// final.
ConsentApplicability AdManager::IsConsentApplicable() {
  return adProvider ? adProvider->IsConsentApplicable() : ConsentApplicability::Unknown;
}

// --- Impression data and ad-provider events ------------------------------------------------------------

void AdManager::SubscribeImpressionDataEvent(const ImpressionDataEventCallback& callback) {
  // Impression data skips the ads switch throughout: subscribing, removing and dispatching work
  // while ads are disabled.
  callback.AddTo(ImpressionDataEvent);
}
void AdManager::UnsubscribeImpressionDataEvent(const ImpressionDataEventCallback& callback) {
  callback.RemoveFrom(ImpressionDataEvent);
}
// Tests for listeners first, so the copy is made only when somebody will read it.
void AdManager::DispatchImpressionDataEvent(const AdImpressionData& adImpressionData) {
  if (ImpressionDataEvent.Empty()) return;
  // One copy serves the whole round, so each listener gets the same values even if the caller's
  // object changes meanwhile.
  const AdImpressionData copy = adImpressionData;
  RaiseAdEvent("ImpressionDataEvent", ImpressionDataEvent, copy);
}

// A type without an entry in the cache is ignored without a log line, so a subscription that never
// fires may point to a type Initialize did not create.
void AdManager::SubscribeAdProviderEvent(AdProviderEventType eventType, const OnAdProviderEventSent& callback) {
  if (!AdsEnabled()) {
    engine::Log::Warning(kProviderEventsDisabled);
    return;
  }
  auto it = adProviderEventCache.find(eventType);
  if (it != adProviderEventCache.end()) it->second += callback;
}

void AdManager::UnsubscribeAdProviderEvent(AdProviderEventType eventType, const OnAdProviderEventSent& callback) {
  if (!AdsEnabled()) {
    engine::Log::Warning(kProviderEventsDisabled);
    return;
  }
  // find and not the index operator, which would add an empty entry for an unknown type and so
  // make it subscribable.
  auto it = adProviderEventCache.find(eventType);
  if (it != adProviderEventCache.end()) it->second -= callback;
}

// The payload is a plain list of strings, so sender and listeners have to agree on the order of
// its entries per event type.
void AdManager::DispatchAdProviderEvent(AdProviderEventType eventType, const std::vector<std::string>& eventData) {
  if (!AdsEnabled()) {
    engine::Log::Warning(kProviderEventsDisabled);
    return;
  }
  auto it = adProviderEventCache.find(eventType);
  if (it != adProviderEventCache.end()) it->second.Dispatch(eventData);
}

// --- The listener families ------------------------------------------------------------------------------

// clang-format off
void AdManager::SubscribeRewardedAdTriggered(const OnRewardedAdTriggered& c) { Subscribe(_rewardedAdTriggered, c); }
// These methods only pair a public name with its list; the gate and the handling of refused calls
// live in Subscribe and Unsubscribe.
void AdManager::SubscribeRewardedAdImpression(const OnRewardedAdImpression& c) { Subscribe(_rewardedAdImpression, c); }
void AdManager::SubscribeRewardedAdClicked(const OnRewardedAdClicked& c) { Subscribe(_rewardedAdClicked, c); }
void AdManager::SubscribeRewardedAdDismissed(const OnRewardedAdDismissed& c) { Subscribe(_rewardedAdDismissed, c); }
void AdManager::SubscribeRewardedAdStatusChanged(const OnRewardedAdStatusChanged& c) { Subscribe(_rewardedAdStatusChanged, c); }
// Also used by the module itself for OnRewardHook, so this list may hold a listener even when the
// game added none.
void AdManager::SubscribeRewardedAdRewarded(const OnRewardedAdRewarded& c) { Subscribe(_rewardedAdRewarded, c); }
void AdManager::SubscribeRewardedAdRequested(const OnRewardedAdRequested& c) { Subscribe(_rewardedAdRequested, c); }
void AdManager::SubscribeRewardedAdLoaded(const OnRewardedAdLoaded& c) { Subscribe(_rewardedAdLoaded, c); }
void AdManager::SubscribeRewardedAdFailed(const OnRewardedAdFailed& c) { Subscribe(_rewardedAdFailed, c); }
void AdManager::SubscribeRewardedAdExpired(const OnRewardedAdExpired& c) { Subscribe(_rewardedAdExpired, c); }
void AdManager::SubscribeRewardedAdFinished(const OnRewardedAdFinished& c) { Subscribe(_rewardedAdFinished, c); }
void AdManager::UnsubscribeRewardedAdTriggered(const OnRewardedAdTriggered& c) { Unsubscribe(_rewardedAdTriggered, c); }
void AdManager::UnsubscribeRewardedAdImpression(const OnRewardedAdImpression& c) { Unsubscribe(_rewardedAdImpression, c); }
void AdManager::UnsubscribeRewardedAdClicked(const OnRewardedAdClicked& c) { Unsubscribe(_rewardedAdClicked, c); }
void AdManager::UnsubscribeRewardedAdDismissed(const OnRewardedAdDismissed& c) { Unsubscribe(_rewardedAdDismissed, c); }
void AdManager::UnsubscribeRewardedAdStatusChanged(const OnRewardedAdStatusChanged& c) { Unsubscribe(_rewardedAdStatusChanged, c); }
void AdManager::UnsubscribeRewardedAdRewarded(const OnRewardedAdRewarded& c) { Unsubscribe(_rewardedAdRewarded, c); }
void AdManager::UnsubscribeRewardedAdRequested(const OnRewardedAdRequested& c) { Unsubscribe(_rewardedAdRequested, c); }
void AdManager::UnsubscribeRewardedAdLoaded(const OnRewardedAdLoaded& c) { Unsubscribe(_rewardedAdLoaded, c); }
void AdManager::UnsubscribeRewardedAdFailed(const OnRewardedAdFailed& c) { Unsubscribe(_rewardedAdFailed, c); }
void AdManager::UnsubscribeRewardedAdExpired(const OnRewardedAdExpired& c) { Unsubscribe(_rewardedAdExpired, c); }
void AdManager::UnsubscribeRewardedAdFinished(const OnRewardedAdFinished& c) { Unsubscribe(_rewardedAdFinished, c); }

// The first argument names the event in the log if a listener throws; it does not select the list,
// so the two have to be kept in step by hand.
void AdManager::CallbackRewardedAdTriggered(const std::string& context, const std::string& unit) { Raise("RewardedAdTriggered", _rewardedAdTriggered, context, unit); }
// The values have to follow the order of the list's type. The first three are all strings, so the
// compiler would not notice a swap.
void AdManager::CallbackRewardedAdImpression(const std::string& rewardType, const std::string& adNetwork, const std::string& placementId, double revenue, const std::string& unit, int priority) { Raise("RewardedAdImpression", _rewardedAdImpression, rewardType, adNetwork, placementId, revenue, unit, priority); }
void AdManager::CallbackRewardedAdClicked(const std::string& context, const std::string& unit) { Raise("RewardedAdClicked", _rewardedAdClicked, context, unit); }
void AdManager::CallbackRewardedAdDismissed(const std::string& context, const std::string& unit) { Raise("RewardedAdDismissed", _rewardedAdDismissed, context, unit); }
void AdManager::CallbackRewardedAdStatusChanged(const std::string& unit, bool status) { Raise("RewardedAdStatusChanged", _rewardedAdStatusChanged, unit, status); }
// Besides the game's listeners this reaches OnRewardHook, which sets the rewarded watch status
// that the rules can read.
void AdManager::CallbackRewardedAdRewarded(const std::string& context, const std::string& unit) { Raise("RewardedAdRewarded", _rewardedAdRewarded, context, unit); }
void AdManager::CallbackRewardedAdRequested(const std::string& unit, const std::string& keywords) { Raise("RewardedAdRequested", _rewardedAdRequested, unit, keywords); }
void AdManager::CallbackRewardedAdLoaded(const std::string& unit) { Raise("RewardedAdLoaded", _rewardedAdLoaded, unit); }
void AdManager::CallbackRewardedAdFailed(const std::string& unit, const std::string& reason) { Raise("RewardedAdFailed", _rewardedAdFailed, unit, reason); }
void AdManager::CallbackRewardedAdExpired(const std::string& unit) { Raise("RewardedAdExpired", _rewardedAdExpired, unit); }
void AdManager::CallbackRewardedAdFinished(const std::string& context, const std::string& unit) { Raise("RewardedAdFinished", _rewardedAdFinished, context, unit); }

void AdManager::SubscribeInterstitialAdTriggered(const OnInterstitialAdTriggered& c) { Subscribe(_interstitialAdTriggered, c); }
void AdManager::SubscribeInterstitialAdRejected(const OnInterstitialAdRejected& c) { Subscribe(_interstitialAdRejected, c); }
void AdManager::SubscribeInterstitialAdImpression(const OnInterstitialAdImpression& c) { Subscribe(_interstitialAdImpression, c); }
void AdManager::SubscribeInterstitialAdClicked(const OnInterstitialAdClicked& c) { Subscribe(_interstitialAdClicked, c); }
void AdManager::SubscribeInterstitialAdDismissed(const OnInterstitialAdDismissed& c) { Subscribe(_interstitialAdDismissed, c); }
void AdManager::SubscribeInterstitialAdRequested(const OnInterstitialAdRequested& c) { Subscribe(_interstitialAdRequested, c); }
void AdManager::SubscribeInterstitialAdLoaded(const OnInterstitialAdLoaded& c) { Subscribe(_interstitialAdLoaded, c); }
void AdManager::SubscribeInterstitialAdFailed(const OnInterstitialAdFailed& c) { Subscribe(_interstitialAdFailed, c); }
void AdManager::SubscribeInterstitialAdExpired(const OnInterstitialAdExpired& c) { Subscribe(_interstitialAdExpired, c); }
void AdManager::SubscribeInterstitialAdFinished(const OnInterstitialAdFinished& c) { Subscribe(_interstitialAdFinished, c); }
void AdManager::UnsubscribeInterstitialAdTriggered(const OnInterstitialAdTriggered& c) { Unsubscribe(_interstitialAdTriggered, c); }
void AdManager::UnsubscribeInterstitialAdRejected(const OnInterstitialAdRejected& c) { Unsubscribe(_interstitialAdRejected, c); }
void AdManager::UnsubscribeInterstitialAdImpression(const OnInterstitialAdImpression& c) { Unsubscribe(_interstitialAdImpression, c); }
void AdManager::UnsubscribeInterstitialAdClicked(const OnInterstitialAdClicked& c) { Unsubscribe(_interstitialAdClicked, c); }
void AdManager::UnsubscribeInterstitialAdDismissed(const OnInterstitialAdDismissed& c) { Unsubscribe(_interstitialAdDismissed, c); }
void AdManager::UnsubscribeInterstitialAdRequested(const OnInterstitialAdRequested& c) { Unsubscribe(_interstitialAdRequested, c); }
void AdManager::UnsubscribeInterstitialAdLoaded(const OnInterstitialAdLoaded& c) { Unsubscribe(_interstitialAdLoaded, c); }
void AdManager::UnsubscribeInterstitialAdFailed(const OnInterstitialAdFailed& c) { Unsubscribe(_interstitialAdFailed, c); }
void AdManager::UnsubscribeInterstitialAdExpired(const OnInterstitialAdExpired& c) { Unsubscribe(_interstitialAdExpired, c); }
void AdManager::UnsubscribeInterstitialAdFinished(const OnInterstitialAdFinished& c) { Unsubscribe(_interstitialAdFinished, c); }

// ShowInterstitialAd itself calls this one and the rejected one, before or instead of the
// adapter's show.
void AdManager::CallbackInterstitialAdTriggered(const std::string& context, const std::string& unit) { Raise("InterstitialAdTriggered", _interstitialAdTriggered, context, unit); }
void AdManager::CallbackInterstitialAdRejected(const std::string& context, const std::string& unit, const std::string& reason) { Raise("InterstitialAdRejected", _interstitialAdRejected, context, unit, reason); }
void AdManager::CallbackInterstitialAdImpression(const std::string& context, const std::string& adNetwork, const std::string& placementId, double revenue, const std::string& unit, int priority) { Raise("InterstitialAdImpression", _interstitialAdImpression, context, adNetwork, placementId, revenue, unit, priority); }
void AdManager::CallbackInterstitialAdClicked(const std::string& context, const std::string& unit) { Raise("InterstitialAdClicked", _interstitialAdClicked, context, unit); }
void AdManager::CallbackInterstitialAdDismissed(const std::string& context, const std::string& unit) { Raise("InterstitialAdDismissed", _interstitialAdDismissed, context, unit); }
void AdManager::CallbackInterstitialAdRequested(const std::string& context, const std::string& unit, const std::string& keywords) { Raise("InterstitialAdRequested", _interstitialAdRequested, context, unit, keywords); }
void AdManager::CallbackInterstitialAdLoaded(const std::string& context, const std::string& unit) { Raise("InterstitialAdLoaded", _interstitialAdLoaded, context, unit); }
void AdManager::CallbackInterstitialAdFailed(const std::string& context, const std::string& unit, const std::string& reason) { Raise("InterstitialAdFailed", _interstitialAdFailed, context, unit, reason); }
void AdManager::CallbackInterstitialAdExpired(const std::string& context, const std::string& unit) { Raise("InterstitialAdExpired", _interstitialAdExpired, context, unit); }
void AdManager::CallbackInterstitialAdFinished(const std::string& context, const std::string& unit) { Raise("InterstitialAdFinished", _interstitialAdFinished, context, unit); }

void AdManager::SubscribeBannerImpression(const OnBannerAdImpression& c) { Subscribe(_bannerAdImpression, c); }
void AdManager::SubscribeBannerAdClicked(const OnBannerAdClicked& c) { Subscribe(_bannerAdClicked, c); }
void AdManager::SubscribeBannerAdRequested(const OnBannerAdRequested& c) { Subscribe(_bannerAdRequested, c); }
void AdManager::SubscribeBannerAdLoaded(const OnBannerAdLoaded& c) { Subscribe(_bannerAdLoaded, c); }
void AdManager::SubscribeBannerAdFailed(const OnBannerAdFailed& c) { Subscribe(_bannerAdFailed, c); }
void AdManager::SubscribeBannerVisibilityChanged(const BannerVisibilityChangeDelegate& c) { Subscribe(_bannerVisibilityChanged, c); }
void AdManager::UnsubscribeBannerImpression(const OnBannerAdImpression& c) { Unsubscribe(_bannerAdImpression, c); }
void AdManager::UnsubscribeBannerAdClicked(const OnBannerAdClicked& c) { Unsubscribe(_bannerAdClicked, c); }
void AdManager::UnsubscribeBannerAdRequested(const OnBannerAdRequested& c) { Unsubscribe(_bannerAdRequested, c); }
void AdManager::UnsubscribeBannerAdLoaded(const OnBannerAdLoaded& c) { Unsubscribe(_bannerAdLoaded, c); }
void AdManager::UnsubscribeBannerAdFailed(const OnBannerAdFailed& c) { Unsubscribe(_bannerAdFailed, c); }
void AdManager::UnsubscribeBannerVisibilityChanged(const BannerVisibilityChangeDelegate& c) { Unsubscribe(_bannerVisibilityChanged, c); }

// Banners have no context, so the network comes first here, while the other two impression events
// put one more string before it.
void AdManager::CallbackBannerAdImpression(const std::string& adNetwork, const std::string& placementId, double revenue, const std::string& unit, int priority) { Raise("BannerAdImpression", _bannerAdImpression, adNetwork, placementId, revenue, unit, priority); }
void AdManager::CallbackBannerAdClicked(bool success, const std::string& unit) { Raise("BannerAdClicked", _bannerAdClicked, success, unit); }
void AdManager::CallbackBannerAdRequested(const std::string& unit, const std::string& keywords) { Raise("BannerAdRequested", _bannerAdRequested, unit, keywords); }
void AdManager::CallbackBannerAdLoaded(const std::string& unit) { Raise("BannerAdLoaded", _bannerAdLoaded, unit); }
void AdManager::CallbackBannerAdFailed(const std::string& unit, const std::string& reason) { Raise("BannerAdFailed", _bannerAdFailed, unit, reason); }
// Called by the handler that Initialize adds to the adapter's visibility event.
void AdManager::CallbackBannerVisibilityChanged(bool visible) { Raise("BannerVisibilityChanged", _bannerVisibilityChanged, visible); }
// clang-format on

}  // namespace kivo
