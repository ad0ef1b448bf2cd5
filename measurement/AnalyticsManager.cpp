#include "measurement/AnalyticsManager.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "core/IABTestingManager.h"
#include "core/IDataManager.h"
#include "core/IGameEventManager.h"
#include "core/KivoExtensions.h"
#include "core/KivoGameManager.h"
#include "core/contracts/IAdManager.h"
#include "core/contracts/IConsentManager.h"
#include "core/contracts/IUIManager.h"
#include "core/platform/KivoPlatform.h"
#include "measurement/EventText.h"

namespace kivo {
namespace {

using engine::Log;
using engine::LogLevel;
using event_text::At;
using event_text::TrueFalse;
using Data = AnalyticsManager::EventData;

// Identities of the module's handlers in lists it does not own.
enum : std::uintptr_t {
  kModuleStepHandler = 1,
  kConsentHandler,
  kRemoteConfigHandler,
  kGameEventBase = 100,
  kUiEventBase = 200,
  kAdEventBase = 300,
  kAdaptorStepBase = 1000,
  kPlatformInitializedBase = 2000,
};

KivoGameManager* Root() {
  return KivoGameManager::Instance();
}

std::string Int(const Data& d, size_t i) {
  return std::to_string(event_text::ParseInt(At(d, i)));
}

std::string Bool(const Data& d, size_t i) {
  return TrueFalse(event_text::ParseBool(At(d, i)));
}

// "[TRACK] <head>" + [0] + <label 1> + [1] + ..., reading as many elements as there are labels.
std::string Line(std::string_view head, const Data& d, std::initializer_list<std::string_view> labels) {
  std::string out = "[TRACK] " + std::string(head);
  size_t i = 0;
  for (auto label : labels) {
    out += label;
    out += At(d, i++);
  }
  return out;
}

// The name/value pairs after the probability; a later equal name wins, an unpaired last element is dropped.
AnalyticsAdaptor::FeatureValues Features(const Data& d) {
  AnalyticsAdaptor::FeatureValues out;
  for (size_t i = 1; i + 1 < d.size(); i += 2) out[d[i]] = d[i + 1];
  return out;
}

// A log line without payload elements.
std::function<std::string()> Fixed(const char* text) {
  return [text] { return std::string(text); };
}

std::string ErrorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

AnalyticsManager::AnalyticsManager() = default;

AnalyticsManager::~AnalyticsManager() {
  // Step assets and the backend wrapper's event outlive the module: take its handlers out of their lists.
  if (_initializationStep) _initializationStep->Initialized().Remove({this, kModuleStepHandler});
  for (size_t i = 0; i < _adaptorSteps.size(); ++i)
    _adaptorSteps[i]->Initialized().Remove({this, kAdaptorStepBase + i});
  for (const auto& key : _platformKeys) KivoPlatform::KivoPlatformInitialized.Remove(key);
}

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
    if (std::find(_adapters.begin(), _adapters.end(), adaptor) == _adapters.end()) _adapters.push_back(adaptor);
    const auto& step = adaptor->InitStep();
    if (!step) {
      Log::Warning("[ANALYTICS] " + adaptor->AdaptorName() + " names no start-up step; it will never be ready.");
      continue;
    }
    const engine::ListenerKey key{this, kAdaptorStepBase + _adaptorSteps.size()};
    _adaptorSteps.push_back(step);
    step->Initialized().Add(key, Alive([this, adaptor] { OnAdaptorReady(adaptor); }));
  }
  initRequested = true;
}

void AnalyticsManager::OnAdaptorReady(const std::shared_ptr<AnalyticsAdaptor>& adaptor) {
  adaptor->Activate();
  Log::Info("[ANALYTICS] " + adaptor->AdaptorName() + " has been initialized. Clearing the queue.");
  if (KivoPlatform::UserLoginData().KivoUserID.empty()) {
    const engine::ListenerKey key{this, kPlatformInitializedBase + _platformKeys.size()};
    _platformKeys.push_back(key);
    std::weak_ptr<AnalyticsAdaptor> weak = adaptor;
    KivoPlatform::KivoPlatformInitialized.Add(key, Alive([this, weak] {
                                                if (auto a = weak.lock()) SetUserIdOf(*a);
                                              }));
  } else {
    SetUserIdOf(*adaptor);
  }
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

void AnalyticsManager::RegisterListeners() {
  if (_initializationStep) _initializationStep->Initialized().Remove({this, kModuleStepHandler});
  if (!AnalyticsEnabled()) {
    Log::Warning("[ANALYTICS] Analytics module is disabled, skipping on modules loaded callback.");
    return;
  }
  RegisterGameEvents();
  RegisterUiEvents();
  RegisterAdEvents();
  auto* root = Root();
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
  if (!events) {
    Log::Error("[ANALYTICS] No game event module: game events are not tracked.");
    return;
  }
  for (const auto& route : kRoutes) {
    auto tag = kGameEventBase + static_cast<std::uintptr_t>(route.type);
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
  std::uintptr_t tag = kAdEventBase;
  using S = const std::string&;
  ads->SubscribeImpressionDataEvent(ImpressionDataEventCallback(
      this, tag++, Alive([this](const AdImpressionData& data) { TrackCustomAdImpression(data); })));
  ads->SubscribeRewardedAdTriggered(
      OnRewardedAdTriggered(this, tag++, Alive([this](S c, S u) { TrackRewardedAdTrigger(c, u); })));
  ads->SubscribeRewardedAdImpression(OnRewardedAdImpression(
      this, tag++,
      Alive([this](S c, S n, S p, double r, S u, int prio) { TrackRewardedAdImpression(c, n, p, r, u, prio); })));
  ads->SubscribeRewardedAdClicked(
      OnRewardedAdClicked(this, tag++, Alive([this](S c, S u) { TrackRewardedAdClick(c, u); })));
  ads->SubscribeRewardedAdDismissed(
      OnRewardedAdDismissed(this, tag++, Alive([this](S c, S u) { TrackRewardedAdDismiss(c, u); })));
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
  ads->SubscribeBannerAdClicked(OnBannerAdClicked(this, tag++, Alive([this](bool s, S u) { TrackBannerClick(s, u); })));
}

void AnalyticsManager::RegisterDataEvents() {
  StampSession(false);
}

// --- Pause, resume, quit and consent --------------------------------------------------------------------

void AnalyticsManager::StampSession(bool pause) {
  auto* root = Root();
  auto data = root ? root->DataManager() : nullptr;
  auto store = data ? data->GetTracking() : nullptr;
  auto record = store ? store->Data() : nullptr;
  if (!record) {
    Log::Warning("[ANALYTICS] No session tracking record to stamp.");
    return;
  }
  if (pause) {
    record->ProcessAppPause();
  } else {
    record->ProcessAppContinue();
  }
  store->SaveData();
  store->RequestData();
}

void AnalyticsManager::OnAppPause(bool pause) {
  StampSession(pause);
  if (!AnalyticsEnabled() || !_analyticsSettings) return;
  for (const auto& adaptor : _analyticsSettings->GetAnalyticsAdapters()) {
    if (!adaptor) continue;
    try {
      adaptor->OnPause(pause);
    } catch (...) {
      Log::Error("[TRACK] " + adaptor->AdaptorName() + " failed on OnPause: " + ErrorText(std::current_exception()));
    }
  }
}

void AnalyticsManager::OnAppQuit() {
  StampSession(true);
}

void AnalyticsManager::SetConsent(bool isConsentGranted) {
  if (!AnalyticsEnabled() || !_analyticsSettings) return;
  for (const auto& adaptor : _analyticsSettings->GetAnalyticsAdapters()) {
    if (!adaptor) continue;
    try {
      adaptor->SetConsent(isConsentGranted);
    } catch (...) {
      Log::Error("[TRACK] " + adaptor->AdaptorName() + " failed on SetConsent: " + ErrorText(std::current_exception()));
    }
  }
}

// --- Fan-out ---------------------------------------------------------------------------------------------

void AnalyticsManager::FanOut(std::string_view operation, const CallFn& call) {
  const auto adapters = _adapters;
  for (const auto& adaptor : adapters) {
    try {
      call(*adaptor);
    } catch (...) {
      Log::Error("[TRACK] " + adaptor->AdaptorName() + " failed on " + std::string(operation) + ": " +
                 ErrorText(std::current_exception()));
    }
  }
}

void AnalyticsManager::Report(std::string_view operation, LogLevel level, const LineFn& line, const CallFn& call) {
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

// --- Text-array events --------------------------------------------------------------------------------------

void AnalyticsManager::TrackLevelStart(const EventData& d) {
  Report(
      "TrackLevelStart", LogLevel::Info,
      [&] { return "[TRACK] TrackLevelStart: level=" + Int(d, 0) + " segment=" + Int(d, 1); },
      [&](AnalyticsAdaptor& a) { a.TrackLevelStart(d); });
}

void AnalyticsManager::TrackLevelComplete(const EventData& d) {
  Report(
      "TrackLevelComplete", LogLevel::Info,
      [&] { return "[TRACK] TrackLevelComplete: level=" + Int(d, 0) + " total coins=" + Int(d, 1); },
      [&](AnalyticsAdaptor& a) { a.TrackLevelComplete(d); });
}

void AnalyticsManager::TrackLevelFail(const EventData& d) {
  Report(
      "TrackLevelFail", LogLevel::Info,
      [&] {
        return "[TRACK] TrackLevelFail: level=" + Int(d, 0) +
               " segment=" + KivoExtensions::ToInvariantFixedPointString(event_text::ParseFloat(At(d, 1)));
      },
      [&](AnalyticsAdaptor& a) { a.TrackLevelFail(d); });
}

void AnalyticsManager::TrackCustomEvent(const EventData& d) {
  Report(
      "TrackCustomEvent", LogLevel::Warning, [&] { return Line("TrackCustomEvent: eventID=", d, {""}); },
      [&](AnalyticsAdaptor& a) { a.TrackCustomEvent(d); });
}

void AnalyticsManager::TrackLevelProgress(const EventData& d) {
  Report(
      "TrackLevelProgress", LogLevel::Warning, [&] { return Line("TrackLevelProgress: eventID=", d, {""}); },
      [&](AnalyticsAdaptor& a) { a.TrackLevelProgress(d); });
}

void AnalyticsManager::TrackLevelResumed(const EventData& d) {
  Report(
      "TrackLevelResumed", LogLevel::Warning, [&] { return Line("TrackLevelResumed: eventID=", d, {""}); },
      [&](AnalyticsAdaptor& a) { a.TrackLevelResumed(d); });
}

void AnalyticsManager::TrackSessionStateUpdate(const EventData& d) {
  Report(
      "TrackSessionStateUpdate", LogLevel::Info,
      [&] {
        return Line("TrackSessionStateUpdate", d,
                    {":sessionId=", ":sessionStartTime=", ":sessionEndTime=", ":sessionOnlineDuration=",
                     ":sessionOfflineDuration=", ":sessionInactiveDuration=", ":sessionTotalDuration="});
      },
      [&](AnalyticsAdaptor& a) { a.TrackSessionStateUpdate(d); });
}

void AnalyticsManager::TrackLevelStateUpdate(const EventData& d) {
  Report(
      "TrackLevelStateUpdate", LogLevel::Info,
      [&] {
        return Line(
            "TrackLevelStateUpdate", d,
            {":levelId=", ":attempNo=", ":levelStartTime=", ":levelEndTime=", ":levelStatus=", ":levelOnlineDuration=",
             ":levelOfflineDuration=", ":levelInactiveDuration=", ":levelTotalDuration="});
      },
      [&](AnalyticsAdaptor& a) { a.TrackLevelStateUpdate(d); });
}

void AnalyticsManager::TrackIAPRequested(const EventData& d) {
  Report(
      "TrackIAPRequested", LogLevel::Info,
      [&] {
        return Line("IAP_Request: ", d, {"currencyCode=", " amount=", " item_type=", " item_id=", " cart_type="});
      },
      [&](AnalyticsAdaptor& a) { a.TrackIAPRequested(d); });
}

void AnalyticsManager::TrackIAPResponse(const EventData& d) {
  Report(
      "TrackIAPResponse", LogLevel::Info,
      [&] {
        return Line(
            "IAP_Response: ", d,
            {"receipt=", " currencyCode=", " amount=", " product_type=", " product_id=", " cart_type=", " status"});
      },
      [&](AnalyticsAdaptor& a) { a.TrackIAPResponse(d); });
}

void AnalyticsManager::TrackSubscriptionRequested(const EventData& d) {
  Report(
      "TrackSubscriptionRequested", LogLevel::Info,
      [&] {
        return Line("Subscription_Request: ", d, {"currencyCode=", " amount=", " product_type=", " product_id"});
      },
      [&](AnalyticsAdaptor& a) { a.TrackSubscriptionRequested(d); });
}

void AnalyticsManager::TrackSubscriptionResponse(const EventData& d) {
  Report(
      "TrackSubscriptionResponse", LogLevel::Info,
      [&] {
        return Line("Subscription_Response: ", d,
                    {"receipt=", " currencyCode=", " amount=", " product_type=", " product_id=", " status"});
      },
      [&](AnalyticsAdaptor& a) { a.TrackSubscriptionResponse(d); });
}

void AnalyticsManager::TrackKivoConsentPopupOpened(const EventData& d) {
  Report(
      "TrackKivoConsentPopupOpened", LogLevel::Info,
      [&] { return Line("Kivo_Consent_Popup_Opened: popupOpenCount=", d, {""}); },
      [&](AnalyticsAdaptor& a) { a.TrackKivoConsentPopupOpened(d); });
}

void AnalyticsManager::TrackKivoConsentPopupResult(const EventData& d) {
  Report(
      "TrackKivoConsentPopupResult", LogLevel::Info,
      [&] { return Line("Kivo_Consent_Popup_Result: kivoConsentResult=", d, {""}); },
      [&](AnalyticsAdaptor& a) { a.TrackKivoConsentPopupResult(d); });
}

void AnalyticsManager::TrackATTPopupOpened(const EventData&) {
  Report(
      "TrackATTPopupOpened", LogLevel::Info, [] { return std::string("[TRACK] ATT_Popup_Opened"); },
      [](AnalyticsAdaptor& a) { a.TrackATTPopupOpened(); });
}

void AnalyticsManager::TrackATTPopupResult(const EventData& d) {
  Report(
      "TrackATTPopupResult", LogLevel::Info, [&] { return Line("ATT_Popup_Result: attResult=", d, {""}) + " "; },
      [&](AnalyticsAdaptor& a) { a.TrackATTPopupResult(d); });
}

void AnalyticsManager::TrackATTBypassed(const EventData& d) {
  Report(
      "TrackATTBypassResult", LogLevel::Info, [&] { return Line("ATT_Bypass_Result: attResult=", d, {""}) + " "; },
      [&](AnalyticsAdaptor& a) { a.TrackATTBypassResult(d); });
}

void AnalyticsManager::TrackFakeNativeConsentPopupOpened(const EventData&) {
  Report(
      "TrackFakeNativeConsentPopupOpened", LogLevel::Info, [] { return std::string("[TRACK] Fake_Popup_Opened"); },
      [](AnalyticsAdaptor& a) { a.TrackFakeNativeConsentPopupOpened(); });
}

void AnalyticsManager::TrackFakeNativeConsentPopupResult(const EventData& d) {
  Report(
      "TrackFakeNativeConsentPopupResult", LogLevel::Info,
      [&] { return Line("Fake_Popup_Result: attResult=", d, {""}) + " "; },
      [&](AnalyticsAdaptor& a) { a.TrackFakeNativeConsentPopupResult(d); });
}

void AnalyticsManager::TrackExternalEvent(const EventData& d) {
  Report(
      "TrackExternalEvent", LogLevel::Info,
      [&] {
        std::string line = "[TRACK] Track External Event | eventId:" + At(d, 0);
        for (size_t i = 1; i < d.size(); i += 2) line += " | " + d[i] + ":" + At(d, i + 1);
        return line;
      },
      [&](AnalyticsAdaptor& a) { a.TrackExternalEvent(d); });
}

void AnalyticsManager::TrackSettingsVibrationClick(const EventData& d) {
  Report(
      "TrackSettingsVibrationClick", LogLevel::Info,
      [&] { return "[TRACK] TrackSettingsVibrationClick: status=" + Bool(d, 0); },
      [&](AnalyticsAdaptor& a) { a.TrackSettingsVibrationClick(d); });
}

void AnalyticsManager::TrackSettingsSoundClick(const EventData& d) {
  Report(
      "TrackSettingsSoundClick", LogLevel::Info,
      [&] { return "[TRACK] TrackSettingsSoundClick: status=" + Bool(d, 0); },
      [&](AnalyticsAdaptor& a) { a.TrackSettingsSoundClick(d); });
}

void AnalyticsManager::TrackSettingsGDPRClick(const EventData& d) {
  Report(
      "TrackSettingsGDPRClick", LogLevel::Info, [] { return std::string("[TRACK] TrackSettingsGDPRClick"); },
      [&](AnalyticsAdaptor& a) { a.TrackSettingsGDPRClick(d); });
}

void AnalyticsManager::TrackResourceProgression(int amount) {
  Report(
      "TrackResourceProgression", LogLevel::Info,
      [amount] { return "[TRACK] TrackResourceProgression: amount=" + std::to_string(amount); },
      [amount](AnalyticsAdaptor& a) { a.TrackResourceProgression(amount); });
}

void AnalyticsManager::TrackResourceAd(int amount) {
  Report(
      "TrackResourceAd", LogLevel::Info,
      [amount] { return "[TRACK] TracResourceAd: amount=" + std::to_string(amount); },
      [amount](AnalyticsAdaptor& a) { a.TrackResourceAd(amount); });
}

void AnalyticsManager::OnRemoteConfigsFetched() {
  Log::Info("[REMOTE CONF] configs are fetched. Event will be fired.");
  auto* root = Root();
  auto ab = root ? root->ABTestingManager() : nullptr;
  const EventData data{ab ? ab->GetRemoteConfigJSON() : std::string("{}")};
  FanOut("TrackRemoteConfigValues", [&](AnalyticsAdaptor& a) { a.TrackRemoteConfigValues(data); });
}

// --- Events with typed arguments ---------------------------------------------------------------------------

void AnalyticsManager::TrackIDFAResponse(const EventData& d) {
  ReportParsed("TrackIDFAResponse", [&]() -> CallFn {
    const std::string id = At(d, 0), tracking = At(d, 1), error = At(d, 2);
    Log::Info("[TRACK] IDFA_Response: advertisingId=" + id + " trackingEnabled=" + tracking + " error:" + error);
    return [=](AnalyticsAdaptor& a) { a.TrackIDFAResponse(id, tracking, error); };
  });
}

void AnalyticsManager::TrackSessionStart(const EventData& d) {
  ReportParsed("TrackSessionStart", [&]() -> CallFn {
    const std::string version = At(d, 0), id = At(d, 1), start = At(d, 2), fresh = At(d, 3), number = At(d, 4);
    Log::Info("[TRACK] TrackSessionStart | SDK Version:" + version + " | Session ID:" + id +
              " | Session Start Time: " + start);
    return [=](AnalyticsAdaptor& a) { a.TrackSessionStart(version, id, start, fresh, number); };
  });
}

void AnalyticsManager::TrackSessionEnd(const EventData& d) {
  ReportParsed("TrackSessionEnd", [&]() -> CallFn {
    const std::string version = At(d, 0), id = At(d, 1), end = At(d, 2), duration = At(d, 3), number = At(d, 4);
    Log::Info("[TRACK] TrackSessionEnd | SDK Version:" + version + " | Session ID:" + id +
              " | Session End Time: " + end + " | Session Duration: " + duration);
    return [=](AnalyticsAdaptor& a) { a.TrackSessionEnd(version, id, end, duration, number); };
  });
}

void AnalyticsManager::TrackSessionContinue(const EventData& d) {
  ReportParsed("TrackSessionContinue", [&]() -> CallFn {
    const std::string version = At(d, 0), id = At(d, 1), time = At(d, 2), duration = At(d, 3), fresh = At(d, 4),
                      number = At(d, 5);
    Log::Info("[TRACK] TrackSessionContinue | SDK Version:" + version + " | Session ID:" + id +
              " | Session Continue Time: " + time + " | Session Duration: " + duration);
    return [=](AnalyticsAdaptor& a) { a.TrackSessionContinue(version, id, time, duration, fresh, number); };
  });
}

void AnalyticsManager::TrackSessionPause(const EventData& d) {
  ReportParsed("TrackSessionPause", [&]() -> CallFn {
    const std::string version = At(d, 0), id = At(d, 1), time = At(d, 2), duration = At(d, 3), number = At(d, 4);
    Log::Info("[TRACK] TrackSessionPause | SDK Version:" + version + " | Session ID:" + id +
              " | Session Pause Time: " + time + " | Session Duration: " + duration);
    return [=](AnalyticsAdaptor& a) { a.TrackSessionPause(version, id, time, duration, number); };
  });
}

void AnalyticsManager::TrackSignUp(const EventData& d) {
  ReportParsed("TrackSignUp", [&]() -> CallFn {
    const std::string app = At(d, 0), device = At(d, 1);
    Log::Info("[TRACK] TrackSignUp | App Version:" + app + " | Device Model:" + device);
    return [=](AnalyticsAdaptor& a) { a.TrackSignUp(app, device); };
  });
}

void AnalyticsManager::TrackConsentPopupOpened(const EventData& d) {
  ReportParsed("TrackConsentPopupOpened", [&]() -> CallFn {
    const std::string reason = At(d, 0);
    Log::Info("[TRACK] TrackConsentPopupOpened | Open Reason: " + reason);
    return [=](AnalyticsAdaptor& a) { a.TrackConsentPopupOpen(reason); };
  });
}

void AnalyticsManager::TrackHighValueUserModel(const EventData& d) {
  ReportParsed("TrackHighValueUserModel", [&]() -> CallFn {
    const std::string probability = At(d, 0);
    auto features = Features(d);
    return [=](AnalyticsAdaptor& a) { a.TrackHighValueUserModel(probability, features); };
  });
}

void AnalyticsManager::TrackHardcoreUserModel(const EventData& d) {
  ReportParsed("TrackHardcoreUserModel", [&]() -> CallFn {
    const std::string probability = At(d, 0);
    auto features = Features(d);
    return [=](AnalyticsAdaptor& a) { a.TrackHardcoreUserModel(probability, features); };
  });
}

void AnalyticsManager::TrackAdChurnModel(const EventData& d) {
  ReportParsed("TrackAdChurnModel", [&]() -> CallFn {
    const std::string p0 = At(d, 0), p1 = At(d, 1), p2 = At(d, 2), p3 = At(d, 3), p4 = At(d, 4), p5 = At(d, 5);
    return [=](AnalyticsAdaptor& a) { a.TrackAdChurnModel(p0, p1, p2, p3, p4, p5); };
  });
}

void AnalyticsManager::TrackAdChurnSegments(const EventData& d) {
  ReportParsed("TrackAdChurnSegments", [&]() -> CallFn {
    const std::string p0 = At(d, 0), p1 = At(d, 1), p2 = At(d, 2), p3 = At(d, 3);
    return [=](AnalyticsAdaptor& a) { a.TrackAdChurnSegments(p0, p1, p2, p3); };
  });
}

void AnalyticsManager::TrackConsentStatusChange(ConsentChangeReason reason, ConsentApplicability applicability,
                                                bool analyticsConsent, bool adConsent) {
  if (reason == ConsentChangeReason::Skip) {
    Log::Info("[TRACK] Applying already collected consent, skipping analytics event.");
    return;
  }
  Report(
      "TrackConsentStatusChange", LogLevel::Info,
      [&] {
        return "[TRACK] TrackConsentStatusChange | Reason: " + std::string(event_text::ReasonName(reason)) +
               " | Applicability: " + std::string(event_text::ApplicabilityName(applicability)) +
               " | Analytics Consent: " + TrueFalse(analyticsConsent) + " | Ad Consent: " + TrueFalse(adConsent);
      },
      [&](AnalyticsAdaptor& a) { a.TrackConsentStatusChange(reason, applicability, analyticsConsent, adConsent); });
}

// --- Ad listeners ---------------------------------------------------------------------------------------------

void AnalyticsManager::TrackCustomAdImpression(const AdImpressionData& data) {
  Report(
      "TrackCustomAdImpression", LogLevel::Info, [] { return std::string("[TRACK] Custom ad impression"); },
      [&](AnalyticsAdaptor& a) { a.TrackCustomAdImpression(data); });
}

void AnalyticsManager::TrackRewardedAdTrigger(const std::string& context, const std::string& adUnitID) {
  Report("TrackRewardedAdTrigger", LogLevel::Info, Fixed("[TRACK] TrackRewardedAdTrigger"),
         [&](AnalyticsAdaptor& a) { a.TrackRewardedAdTrigger(context, adUnitID); });
  OnAppPause(true);
}

void AnalyticsManager::TrackRewardedAdImpression(const std::string& context, const std::string& adNetwork,
                                                 const std::string& placementId, double revenue,
                                                 const std::string& adUnitID, int /*priority*/) {
  Report("TrackRewardedAdImpression", LogLevel::Info, Fixed("[TRACK] TrackRewardedAdImpression"),
         [&](AnalyticsAdaptor& a) { a.TrackRewardedAdImpression(context, adNetwork, placementId, revenue, adUnitID); });
}

void AnalyticsManager::TrackRewardedAdClick(const std::string& context, const std::string& adUnitID) {
  Report("TrackRewardedAdClick", LogLevel::Info, Fixed("[TRACK] TrackRewardedAdClick"),
         [&](AnalyticsAdaptor& a) { a.TrackRewardedAdClick(context, adUnitID); });
}

void AnalyticsManager::TrackRewardedAdDismiss(const std::string& context, const std::string& adUnitID) {
  Report("TrackRewardedAdDismiss", LogLevel::Info, Fixed("[TRACK] TrackRewardedAdDismiss"),
         [&](AnalyticsAdaptor& a) { a.TrackRewardedAdDismiss(context, adUnitID); });
  OnAppPause(false);
}

void AnalyticsManager::TrackRewardedAdReward(const std::string& context, const std::string& adUnitID) {
  Report("TrackRewardedAdReward", LogLevel::Info, Fixed("[TRACK] TrackRewardedAdReward"),
         [&](AnalyticsAdaptor& a) { a.TrackRewardedAdReward(context, adUnitID); });
}

void AnalyticsManager::TrackRewardedAdStatusChanged(const std::string& adUnitId, bool status) {
  Report(
      "TrackRewardedAdStatusChanged", LogLevel::Info,
      [&] { return "[TRACK] TrackRewardedAdStatusChanged:adUnitId:" + adUnitId + ":status:" + TrueFalse(status); },
      [&](AnalyticsAdaptor& a) { a.TrackRewardedAdStatusChanged(adUnitId, status); });
}

void AnalyticsManager::TrackRewardedAdRequested(const std::string& adUnitID, const std::string& keywords) {
  Report("TrackRewardedAdRequested", LogLevel::Info, Fixed("[TRACK] TrackRewardedAdRequested"),
         [&](AnalyticsAdaptor& a) { a.TrackRewardedAdRequested(adUnitID, keywords); });
}

void AnalyticsManager::TrackRewardedAdLoaded(const std::string& adUnitID) {
  Report("TrackRewardedAdLoaded", LogLevel::Info, Fixed("[TRACK] TrackRewardedAdLoaded"),
         [&](AnalyticsAdaptor& a) { a.TrackRewardedAdLoaded(adUnitID); });
}

void AnalyticsManager::TrackRewardedAdFailed(const std::string& adUnitID, const std::string& reason) {
  Report("TrackRewardedAdFailed", LogLevel::Info, Fixed("[TRACK] TrackRewardedAdFailed"),
         [&](AnalyticsAdaptor& a) { a.TrackRewardedAdFailed(adUnitID, reason); });
}

void AnalyticsManager::TrackInterstitialAdTrigger(const std::string& context, const std::string& adUnitID) {
  Report("TrackInterstitialAdTrigger", LogLevel::Info, Fixed("[TRACK] TrackInterstitialAdTriggered"),
         [&](AnalyticsAdaptor& a) { a.TrackInterstitialAdTrigger(context, adUnitID); });
  OnAppPause(true);
}

void AnalyticsManager::TrackInsterstitialAdRejected(const std::string& context, const std::string& adUnitID,
                                                    const std::string& reason) {
  Report("TrackInterstitialAdRejected", LogLevel::Info, Fixed("[TRACK] TrackInterstitialAdRejected"),
         [&](AnalyticsAdaptor& a) { a.TrackInterstitialAdRejected(context, adUnitID, reason); });
}

void AnalyticsManager::TrackInterstitialAdImpression(const std::string& context, const std::string& adNetwork,
                                                     const std::string& placementId, double revenue,
                                                     const std::string& adUnitID, int /*priority*/) {
  Report("TrackInterstitialAdImpression", LogLevel::Info, Fixed("[TRACK] TrackInterstitialAdImpression"),
         [&](AnalyticsAdaptor& a) {
           a.TrackInterstitialAdImpression(context, adNetwork, placementId, revenue, adUnitID);
         });
}

void AnalyticsManager::TrackInterstitialAdClick(const std::string& context, const std::string& adUnitID) {
  Report("TrackInterstitialAdClick", LogLevel::Info, Fixed("[TRACK] TrackInterstitialAdClick"),
         [&](AnalyticsAdaptor& a) { a.TrackInterstitialAdClick(context, adUnitID); });
}

void AnalyticsManager::TrackInterstitialAdDismiss(const std::string& context, const std::string& adUnitID) {
  Report("TrackInterstitialAdDismiss", LogLevel::Info, Fixed("[TRACK] TrackInterstitialAdDismiss"),
         [&](AnalyticsAdaptor& a) { a.TrackInterstitialAdDismiss(context, adUnitID); });
  OnAppPause(false);
}

void AnalyticsManager::TrackInterstitialAdRequested(const std::string& context, const std::string& adUnitID,
                                                    const std::string& keywords) {
  Report("TrackInterstitialAdRequested", LogLevel::Info, Fixed("[TRACK] TrackInterstitialAdRequested"),
         [&](AnalyticsAdaptor& a) { a.TrackInterstitialAdRequested(context, adUnitID, keywords); });
}

void AnalyticsManager::TrackInterstitialAdLoaded(const std::string& context, const std::string& adUnitID) {
  Report("TrackInterstitialAdLoaded", LogLevel::Info, Fixed("[TRACK] TrackInterstitialAdLoaded"),
         [&](AnalyticsAdaptor& a) { a.TrackInterstitialAdLoaded(context, adUnitID); });
}

void AnalyticsManager::TrackInterstitialAdFailed(const std::string& context, const std::string& adUnitID,
                                                 const std::string& reason) {
  Report("TrackInterstitialAdFailed", LogLevel::Info, Fixed("[TRACK] TrackInterstitialAdFailed"),
         [&](AnalyticsAdaptor& a) { a.TrackInterstitialAdFailed(context, adUnitID, reason); });
}

void AnalyticsManager::TrackBannerImpression(const std::string& adNetwork, const std::string& placementId,
                                             double revenue, const std::string& adUnitID, int /*priority*/) {
  Report("TrackBannerAdImpression", LogLevel::Info, Fixed("[TRACK] TrackBannerImpression"),
         [&](AnalyticsAdaptor& a) { a.TrackBannerAdImpression(adNetwork, placementId, revenue, adUnitID); });
}

void AnalyticsManager::TrackBannerAdRequested(const std::string& adUnitID, const std::string& keywords) {
  Report("TrackBannerRequested", LogLevel::Info, Fixed("[TRACK] TrackBannerRequested"),
         [&](AnalyticsAdaptor& a) { a.TrackBannerRequested(adUnitID, keywords); });
}

void AnalyticsManager::TrackBannerAdLoaded(const std::string& adUnitID) {
  Report("TrackBannerLoaded", LogLevel::Info, Fixed("[TRACK] TrackBannerLoaded"),
         [&](AnalyticsAdaptor& a) { a.TrackBannerLoaded(adUnitID); });
}

void AnalyticsManager::TrackBannerAdFailed(const std::string& adUnitID, const std::string& reason) {
  Report("TrackBannerFailed", LogLevel::Info, Fixed("[TRACK] TrackBannerFailed"),
         [&](AnalyticsAdaptor& a) { a.TrackBannerFailed(adUnitID, reason); });
}

void AnalyticsManager::TrackBannerClick(bool /*success*/, const std::string& adUnitID) {
  Report("TrackBannerClick", LogLevel::Info, Fixed("[TRACK] TrackBannerClick"),
         [&](AnalyticsAdaptor& a) { a.TrackBannerClick(adUnitID); });
}

}  // namespace kivo
