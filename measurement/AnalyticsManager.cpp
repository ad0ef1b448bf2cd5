/*
 * Connects the events of the game, UI, ad, A/B testing and consent modules to the analytics
 * adaptors. Initialize collects the adaptors and listens to two kinds of start-up step: an
 * adaptor's own step makes that adaptor ready, while the module's step subscribes to the other
 * modules. Report and ReportParsed both end in FanOut, which calls the adaptors in _adapters
 * whether they are ready or not, leaving it to them to send, queue or drop. Listener keys pair
 * this object with a number from a range per source, and the destructor rebuilds or replays those
 * keys to unsubscribe.
 */
#include "measurement/AnalyticsManager.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/IABTestingManager.h"
#include "core/IGameEventManager.h"
#include "core/KivoGameManager.h"
#include "core/contracts/IAdManager.h"
#include "core/contracts/IConsentManager.h"
#include "core/contracts/IUIManager.h"
#include "core/platform/KivoPlatform.h"
#include "measurement/AnalyticsManagerDetail.h"

namespace kivo {

using namespace analytics_detail;

AnalyticsManager::AnalyticsManager() = default;

AnalyticsManager::~AnalyticsManager() {
  // Step assets and the backend wrapper's event outlive the module: take its handlers out of their lists.
  if (_initializationStep) _initializationStep->Initialized().Remove({this, kModuleStepHandler});
  // Index i gives back the key Initialize used, because it formed the key from the list's size
  // just before adding the step. The third adaptor that has a step is at index 2 and was
  // registered under kAdaptorStepBase + 2. Reordering or erasing entries of _adaptorSteps would
  // break this match.
  for (size_t i = 0; i < _adaptorSteps.size(); ++i)
    _adaptorSteps[i]->Initialized().Remove({this, kAdaptorStepBase + i});
  for (const auto& key : _platformKeys) KivoPlatform::KivoPlatformInitialized.Remove(key);
}

// A missing root or a missing global configuration counts as switched off.
bool AnalyticsManager::AnalyticsEnabled() const {
  auto* root = Root();
  const auto& config = root ? root->KivoGlobalConfig() : nullptr;
  return config && config->analyticsEnabled;
}

// --- Set-up ------------------------------------------------------------------------------------------

void AnalyticsManager::Initialize(std::shared_ptr<IAnalyticsSettings> analyticsSettings) {
  Log::Info("[TRACK] AnalyticsManager Initialize");
  settings = std::move(analyticsSettings);
  _analyticsSettings = std::dynamic_pointer_cast<AnalyticsSettings>(settings);
  // The cast yields null both for a null argument and for settings of another type. Either way
  // nothing is registered and initRequested stays as it was.
  if (!_analyticsSettings) {
    Log::Error("[ANALYTICS] No analytics settings were bound; the analytics module cannot start.");
    return;
  }
  _initializationStep = GetInitializationStep();
  if (_initializationStep) {
    _initializationStep->Initialized().Add({this, kModuleStepHandler}, Alive([this] { RegisterListeners(); }));
  } else {
    Log::Error("[ANALYTICS] The analytics settings name no start-up step; the analytics module will not complete.");
  }
  // The global switch is not read here: adaptors become ready even while analytics is off.
  for (const auto& adaptor : _analyticsSettings->GetAnalyticsAdapters()) {
    if (!adaptor) continue;
    // An adaptor listed twice is entered once, otherwise FanOut would hand it each event twice.
    if (std::find(_adapters.begin(), _adapters.end(), adaptor) == _adapters.end()) _adapters.push_back(adaptor);
    const auto& step = adaptor->InitStep();
    if (!step) {
      Log::Warning("[ANALYTICS] " + adaptor->AdaptorName() + " names no start-up step; it will never be ready.");
      // The adaptor is already in _adapters at this point, so it still receives the fanned-out
      // calls; it only lacks the handler that would activate it and flush its queue.
      continue;
    }
    // Several adaptors may share one step, so each handler needs a number of its own to be removed
    // separately. Adaptors without a step use up no number, which keeps the numbers equal to the
    // indexes in _adaptorSteps.
    const engine::ListenerKey key{this, kAdaptorStepBase + _adaptorSteps.size()};
    _adaptorSteps.push_back(step);
    // The handler holds the adaptor by shared_ptr and the adaptor holds its step, so the two refer
    // to each other until the destructor removes the handler.
    step->Initialized().Add(key, Alive([this, adaptor] { OnAdaptorReady(adaptor); }));
  }
  initRequested = true;
}

// Runs when the adaptor's step completes, and the order matters. Activate comes first because
// CurrentDelivery reads the ready flag, and ClearQueue would otherwise keep the events. The user
// id is offered before the queue is flushed, so that an id already known, with consent given,
// precedes the waiting events. If the id is still unknown, the queue is flushed without waiting
// for it.
void AnalyticsManager::OnAdaptorReady(const std::shared_ptr<AnalyticsAdaptor>& adaptor) {
  adaptor->Activate();
  Log::Info("[ANALYTICS] " + adaptor->AdaptorName() + " has been initialized. Clearing the queue.");
  if (KivoPlatform::UserLoginData().KivoUserID.empty()) {
    // Numbered by the count of keys so far, so several adaptors can wait for the platform at once.
    // The key is recorded because the destructor has no other way to know which adaptors had to
    // wait.
    const engine::ListenerKey key{this, kPlatformInitializedBase + _platformKeys.size()};
    _platformKeys.push_back(key);
    // The platform event outlives this module, so its handler must not keep the adaptor alive; if
    // the adaptor is gone when the event comes, the handler does nothing.
    std::weak_ptr<AnalyticsAdaptor> weak = adaptor;
    KivoPlatform::KivoPlatformInitialized.Add(key, Alive([this, weak] {
                                                if (auto a = weak.lock()) SetUserIdOf(*a);
                                              }));
  } else {
    SetUserIdOf(*adaptor);
  }
  // An adaptor's failure stops here, so it cannot travel out through the step's event to whatever
  // else listens there.
  try {
    adaptor->ClearQueue();
  } catch (...) {
    Log::Error("[ANALYTICS] " + adaptor->AdaptorName() +
               " failed to send its queue: " + ErrorText(std::current_exception()));
  }
}

void AnalyticsManager::SetUserIdOf(AnalyticsAdaptor& adaptor) {
  // The player's id goes to an outside service only with the player's consent: until then it waits in
  // the adaptor, and after a refusal it stays there. The id is read when it is handed over.
  if (!adaptor.ConsentAllows())
    Log::Info("[ANALYTICS] The user id waits for the player's consent to reach " + adaptor.AdaptorName() + ".");
  // The raw pointer cannot dangle while the call is held, because the adaptor itself stores the
  // call; a shared_ptr would make the adaptor own itself. The fixed kind "user id" means that
  // repeated requests before consent leave one call waiting. The lambda catches its own errors
  // since it may run right here, outside the try block of OnAdaptorReady, or later from
  // SetConsent.
  adaptor.WhenConsentAllows("user id", [a = &adaptor] {
    try {
      a->SetUserId(KivoPlatform::UserLoginData().KivoUserID);
      Log::Info("[ANALYTICS] UserID has been set to " + a->AdaptorName() + ".");
    } catch (...) {
      Log::Error("[ANALYTICS] " + a->AdaptorName() +
                 " failed to take the user id: " + ErrorText(std::current_exception()));
    }
  });
}

// Looks the adaptors up through the root's current analytics module and its settings, not through
// _adapters. Steps are compared by address, so two steps of the same class count as different. The
// result is empty when the root, the module or suitable settings are missing, and an adaptor
// listed twice appears once.
std::vector<std::shared_ptr<AnalyticsAdaptor>> AnalyticsManager::AdaptorsStartedBy(const SDKInitializationStep& step) {
  std::vector<std::shared_ptr<AnalyticsAdaptor>> found;
  auto* root = Root();
  auto module = root ? root->AnalyticsManager() : nullptr;
  auto settings = module ? std::dynamic_pointer_cast<AnalyticsSettings>(module->GetSettings()) : nullptr;
  if (!settings) return found;
  for (const auto& adaptor : settings->GetAnalyticsAdapters())
    if (adaptor && adaptor->InitStep().get() == &step && std::find(found.begin(), found.end(), adaptor) == found.end())
      found.push_back(adaptor);
  return found;
}

// Runs when the module's step completes. Its own handler is removed first, on the disabled path
// too, so that a repeated signal of the step does not subscribe everything again. CompleteInit
// comes last, after the listeners are in place.
void AnalyticsManager::RegisterListeners() {
  if (_initializationStep) _initializationStep->Initialized().Remove({this, kModuleStepHandler});
  if (!AnalyticsEnabled()) {
    Log::Warning("[ANALYTICS] Analytics module is disabled, skipping on modules loaded callback.");
    // Leaving here means no module is listened to and CompleteInit is not reached, though the
    // adaptors still become ready through their own steps.
    return;
  }
  RegisterGameEvents();
  RegisterUiEvents();
  RegisterAdEvents();
  auto* root = Root();
  // The A/B testing and consent modules are optional: if one is absent its subscription is skipped
  // without a log line and the set-up goes on.
  if (auto ab = root ? root->ABTestingManager() : nullptr)
    ab->RemoteConfigsFetched().Add({this, kRemoteConfigHandler}, Alive([this] { OnRemoteConfigsFetched(); }));
  RegisterDataEvents();
  if (auto consent = root ? root->ConsentManager() : nullptr) {
    consent->ConsentApplied().Add(
        {this, kConsentHandler},
        Alive([this](ConsentChangeReason reason, ConsentApplicability applicability, bool analytics, bool ad) {
          TrackConsentStatusChange(reason, applicability, analytics, ad);
        }));
  }
  CompleteInit();
}

// Subscribes from a table, so hearing another event takes one more row. The handlers share the
// signature that takes EventData, which lets a single lambda serve all rows.
void AnalyticsManager::RegisterGameEvents() {
  struct Route {
    GameEventType type;
    void (AnalyticsManager::*track)(const EventData&);
  };
  // Event 6 (level progress) is not heard: progress reaches analytics as 23 only.
  static constexpr Route kRoutes[] = {
      {GameEventType::OnHardcoreUserModelRan, &AnalyticsManager::TrackHardcoreUserModel},
      {GameEventType::OnHighValueUserModelRan, &AnalyticsManager::TrackHighValueUserModel},
      {GameEventType::OnAdChurnFeaturesReadyToSend, &AnalyticsManager::TrackAdChurnModel},
      {GameEventType::OnAdChurnerSegmentAssignmentReady, &AnalyticsManager::TrackAdChurnSegments},
      {GameEventType::OnLevelStarted, &AnalyticsManager::TrackLevelStart},
      {GameEventType::OnLevelPassed, &AnalyticsManager::TrackLevelComplete},
      {GameEventType::OnLevelFailed, &AnalyticsManager::TrackLevelFail},
      {GameEventType::OnCustomTrackingEvent, &AnalyticsManager::TrackCustomEvent},
      {GameEventType::OnTriggerTrackLevelProgress, &AnalyticsManager::TrackLevelProgress},
      {GameEventType::OnLevelResumed, &AnalyticsManager::TrackLevelResumed},
      {GameEventType::OnSessionStateUpdate, &AnalyticsManager::TrackSessionStateUpdate},
      {GameEventType::OnLevelStateUpdate, &AnalyticsManager::TrackLevelStateUpdate},
      {GameEventType::OnIAPRequest, &AnalyticsManager::TrackIAPRequested},
      {GameEventType::OnIAPResponse, &AnalyticsManager::TrackIAPResponse},
      {GameEventType::OnSubscriptionRequest, &AnalyticsManager::TrackSubscriptionRequested},
      {GameEventType::OnSubscriptionResponse, &AnalyticsManager::TrackSubscriptionResponse},
      {GameEventType::IDFAResponse, &AnalyticsManager::TrackIDFAResponse},
      {GameEventType::OnSessionStart, &AnalyticsManager::TrackSessionStart},
      {GameEventType::OnSessionEnd, &AnalyticsManager::TrackSessionEnd},
      {GameEventType::OnSessionPause, &AnalyticsManager::TrackSessionPause},
      {GameEventType::OnSessionContinue, &AnalyticsManager::TrackSessionContinue},
      {GameEventType::SignUp, &AnalyticsManager::TrackSignUp},
      {GameEventType::OnExternalEventCallback, &AnalyticsManager::TrackExternalEvent},
      {GameEventType::OnKivoConsentPopupOpened, &AnalyticsManager::TrackKivoConsentPopupOpened},
      {GameEventType::OnKivoConsentPopupResult, &AnalyticsManager::TrackKivoConsentPopupResult},
      {GameEventType::OnATTPopupOpened, &AnalyticsManager::TrackATTPopupOpened},
      {GameEventType::OnATTPopupResult, &AnalyticsManager::TrackATTPopupResult},
      {GameEventType::OnATTBypassed, &AnalyticsManager::TrackATTBypassed},
  };
  auto* root = Root();
  auto events = root ? root->GameEventManager() : nullptr;
  // A missing source ends only its own group of subscriptions; RegisterListeners continues with
  // the next group and still completes the module.
  if (!events) {
    Log::Error("[ANALYTICS] No game event module: game events are not tracked.");
    return;
  }
  for (const auto& route : kRoutes) {
    // The tag is the base plus the event's enum value, so it stays unique only while no event type
    // appears in two rows.
    auto tag = kGameEventBase + static_cast<std::uintptr_t>(route.type);
    // Game event data is optional: an event sent without any reaches its Track method as an empty
    // list, so those methods must not assume that a first element exists. The member pointer is
    // copied into the lambda, which therefore does not depend on the loop variable.
    events->SubscribeGameEvent(route.type,
                               OnGameEventSent(this, tag, Alive([this, track = route.track](const GameEventData& data) {
                                                 (this->*track)(data.value_or(EventData{}));
                                               })));
  }
}

void AnalyticsManager::RegisterUiEvents() {
  struct Route {
    UIEventType type;
    void (AnalyticsManager::*track)(const EventData&);
  };
  static constexpr Route kRoutes[] = {
      {UIEventType::OnSoundButtonClicked, &AnalyticsManager::TrackSettingsSoundClick},
      {UIEventType::OnVibrationButtonClicked, &AnalyticsManager::TrackSettingsVibrationClick},
      {UIEventType::OnGDPRButtonClicked, &AnalyticsManager::TrackSettingsGDPRClick},
      {UIEventType::OnConsentPopupOpened, &AnalyticsManager::TrackConsentPopupOpened},
  };
  auto* root = Root();
  auto ui = root ? root->UIManager() : nullptr;
  if (!ui) {
    Log::Warning("[ANALYTICS] No UI module: UI events are not tracked.");
    return;
  }
  // Works like the game event loop, except that UI events carry a plain list, so there is no
  // absent value to replace.
  for (const auto& route : kRoutes) {
    auto tag = kUiEventBase + static_cast<std::uintptr_t>(route.type);
    ui->SubscribeUIEvent(
        route.type,
        OnEventSent(this, tag, Alive([this, track = route.track](const EventData& data) { (this->*track)(data); })));
  }
}

void AnalyticsManager::RegisterAdEvents() {
  auto* root = Root();
  auto ads = root ? root->AdManager() : nullptr;
  if (!ads) {
    Log::Warning("[ANALYTICS] No ad module: ad events are not tracked.");
    return;
  }
  // Each subscription takes the next number, so the keys follow the order of the statements:
  // impression data gets kAdEventBase, the rewarded trigger kAdEventBase + 1, the rewarded
  // impression kAdEventBase + 2. Inserting a statement shifts the numbers after it, which matters
  // to code that removes a listener by a fixed number.
  std::uintptr_t tag = kAdEventBase;
  using S = const std::string&;
  ads->SubscribeImpressionDataEvent(ImpressionDataEventCallback(
      this, tag++, Alive([this](const AdImpressionData& data) { TrackCustomAdImpression(data); })));
  ads->SubscribeRewardedAdTriggered(
      OnRewardedAdTriggered(this, tag++, Alive([this](S c, S u) { TrackRewardedAdTrigger(c, u); })));
  // The handler passes on six values, while the adaptors' operation of the same name takes five:
  // prio has no counterpart there. The interstitial and banner impressions differ from their
  // adaptor operations in the same way.
  ads->SubscribeRewardedAdImpression(OnRewardedAdImpression(
      this, tag++,
      Alive([this](S c, S n, S p, double r, S u, int prio) { TrackRewardedAdImpression(c, n, p, r, u, prio); })));
  ads->SubscribeRewardedAdClicked(
      OnRewardedAdClicked(this, tag++, Alive([this](S c, S u) { TrackRewardedAdClick(c, u); })));
  ads->SubscribeRewardedAdDismissed(
      OnRewardedAdDismissed(this, tag++, Alive([this](S c, S u) { TrackRewardedAdDismiss(c, u); })));
  // The first string here is the ad unit, not the context or reward type that leads in most
  // rewarded handlers. Both are plain strings, so the compiler would not notice a swap.
  ads->SubscribeRewardedAdStatusChanged(
      OnRewardedAdStatusChanged(this, tag++, Alive([this](S u, bool s) { TrackRewardedAdStatusChanged(u, s); })));
  ads->SubscribeRewardedAdRewarded(
      OnRewardedAdRewarded(this, tag++, Alive([this](S c, S u) { TrackRewardedAdReward(c, u); })));
  ads->SubscribeRewardedAdRequested(
      OnRewardedAdRequested(this, tag++, Alive([this](S u, S k) { TrackRewardedAdRequested(u, k); })));
  ads->SubscribeRewardedAdLoaded(OnRewardedAdLoaded(this, tag++, Alive([this](S u) { TrackRewardedAdLoaded(u); })));
  ads->SubscribeRewardedAdFailed(
      OnRewardedAdFailed(this, tag++, Alive([this](S u, S r) { TrackRewardedAdFailed(u, r); })));
  ads->SubscribeInterstitialAdTriggered(
      OnInterstitialAdTriggered(this, tag++, Alive([this](S c, S u) { TrackInterstitialAdTrigger(c, u); })));
  ads->SubscribeInterstitialAdRejected(
      OnInterstitialAdRejected(this, tag++, Alive([this](S c, S u, S r) { TrackInsterstitialAdRejected(c, u, r); })));
  ads->SubscribeInterstitialAdImpression(OnInterstitialAdImpression(
      this, tag++,
      Alive([this](S c, S n, S p, double r, S u, int prio) { TrackInterstitialAdImpression(c, n, p, r, u, prio); })));
  ads->SubscribeInterstitialAdClicked(
      OnInterstitialAdClicked(this, tag++, Alive([this](S c, S u) { TrackInterstitialAdClick(c, u); })));
  ads->SubscribeInterstitialAdDismissed(
      OnInterstitialAdDismissed(this, tag++, Alive([this](S c, S u) { TrackInterstitialAdDismiss(c, u); })));
  ads->SubscribeInterstitialAdRequested(
      OnInterstitialAdRequested(this, tag++, Alive([this](S c, S u, S k) { TrackInterstitialAdRequested(c, u, k); })));
  ads->SubscribeInterstitialAdLoaded(
      OnInterstitialAdLoaded(this, tag++, Alive([this](S c, S u) { TrackInterstitialAdLoaded(c, u); })));
  ads->SubscribeInterstitialAdFailed(
      OnInterstitialAdFailed(this, tag++, Alive([this](S c, S u, S r) { TrackInterstitialAdFailed(c, u, r); })));
  ads->SubscribeBannerImpression(OnBannerAdImpression(
      this, tag++, Alive([this](S n, S p, double r, S u, int prio) { TrackBannerImpression(n, p, r, u, prio); })));
  ads->SubscribeBannerAdRequested(
      OnBannerAdRequested(this, tag++, Alive([this](S u, S k) { TrackBannerAdRequested(u, k); })));
  ads->SubscribeBannerAdLoaded(OnBannerAdLoaded(this, tag++, Alive([this](S u) { TrackBannerAdLoaded(u); })));
  ads->SubscribeBannerAdFailed(OnBannerAdFailed(this, tag++, Alive([this](S u, S r) { TrackBannerAdFailed(u, r); })));
  // The flag comes before the ad unit in this callback, and the adaptors' TrackBannerClick takes
  // the ad unit alone.
  ads->SubscribeBannerAdClicked(OnBannerAdClicked(this, tag++, Alive([this](bool s, S u) { TrackBannerClick(s, u); })));
}

void AnalyticsManager::RegisterDataEvents() {
  StampSession(false);
}

// --- Fan-out ---------------------------------------------------------------------------------------------

void AnalyticsManager::FanOut(std::string_view operation, const CallFn& call) {
  // Walking a copy keeps the loop valid if a call changes _adapters, and its shared pointers keep
  // each adaptor alive until the loop ends. Entries need no null check because Initialize skips
  // null adaptors.
  const auto adapters = _adapters;
  for (const auto& adaptor : adapters) {
    // The try block is inside the loop so that one adaptor's failure is logged and the next
    // adaptor still gets the call.
    try {
      call(*adaptor);
    } catch (...) {
      Log::Error("[TRACK] " + adaptor->AdaptorName() + " failed on " + std::string(operation) + ": " +
                 ErrorText(std::current_exception()));
    }
  }
}

void AnalyticsManager::Report(std::string_view operation, LogLevel level, const LineFn& line, const CallFn& call) {
  // The log line is optional and is built here, inside the guard, because composing it may read
  // fields that the event lacks. If it asks for a third element of a two-element list with at(),
  // the exception is logged and the adaptors still receive the event.
  if (line) {
    try {
      Log::Write(level, line());
    } catch (...) {
      Log::Error("[TRACK] " + std::string(operation) + ": the event data is malformed (" +
                 ErrorText(std::current_exception()) + "); it is passed on as it is.");
    }
  }
  FanOut(operation, call);
}

// For operations whose adaptor arguments must first be converted from the raw event data. Parsing
// happens once, before any adaptor is called, and its result is carried in the returned call.
// Malformed data therefore reaches no adaptor: if parse uses std::stod on "abc", the exception
// ends the report here, whereas Report would pass the raw data on.
void AnalyticsManager::ReportParsed(std::string_view operation, const std::function<CallFn()>& parse) {
  CallFn call;
  try {
    call = parse();
  } catch (...) {
    Log::Error("[TRACK] " + std::string(operation) + ": the event data is malformed (" +
               ErrorText(std::current_exception()) + "); no adaptor can take it.");
    return;
  }
  FanOut(operation, call);
}

}  // namespace kivo
