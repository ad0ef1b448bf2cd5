/*
 * Keeps one interstitial, one rewarded ad and a banner supplied through the mediation SDK, and
 * reports what happens to them to the ad manager and the session's ad record. Initialize waits for
 * the provider start-up step; once that finishes, SDK callbacks are registered and the first loads
 * are requested. SDK events are then posted to the main thread, where each handler updates the
 * loading flags and fail counts, reports, and usually schedules the next load. The context stored
 * at show time is shared state: callbacks bring only a unit id, so the handlers read the context
 * from the adapter.
 */
#include "ads/MAXAdProviderAdapter.h"

#include <cmath>

#include "ads/AdClock.h"
#include "ads/AdManagerInitializationStep.h"
#include "ads/AdSettings.h"
#include "core/AdvertisementData.h"
#include "core/DataManagerAccess.h"
#include "core/FrameworkBridge.h"
#include "core/IABTestingManager.h"
#include "core/KivoExtensions.h"
#include "core/KivoGameManager.h"
#include "core/contracts/IAdManager.h"
#include "core/platform/KivoPlatformClient.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Road.h"

namespace kivo {
namespace {

using Sdk = services::MediationSdk;
using AdType = AdvertisementData::AdType;

// Identities of the adapter's handlers in lists it does not own.
enum : std::uintptr_t {
  // Each handler is listed under the pair of the adapter's address and one of these numbers. Add
  // and Remove must name the same constant, or the handler stays in the list. The values
  // themselves carry no order, so a new one can go anywhere as long as no two are equal.
  kProviderStepHandler = 1,
  kConsentHandler,
  kRewardedReceivedReward,
  kRewardedHidden,
  kRewardedDisplayFailed,
  kRewardedLoaded,
  kRewardedLoadFailed,
  kRewardedClicked,
  kRewardedRevenuePaid,
  kInterstitialDisplayed,
  kInterstitialLoadFailed,
  kInterstitialLoaded,
  kInterstitialClicked,
  kInterstitialHidden,
  kInterstitialRevenuePaid,
  kInterstitialDisplayFailed,
  kBannerLoadFailed,
  kBannerClicked,
  kBannerLoaded,
  kBannerRevenuePaid,
};

const char* TrueFalse(bool b) {
  return b ? "True" : "False";
}

// Null when there is no root or no ad manager. Handlers therefore test the pointer before they
// report, and their own bookkeeping and reloads go on without it.
IAdManager* Ads() {
  auto* root = KivoGameManager::Instance();
  return root ? root->AdManager().get() : nullptr;
}

// False when the root is missing, the global config is missing or its flag is off. In all three
// cases the cool-off methods load at once and BuildKeywords leaves the ad-count limit out.
bool AbTestingEnabled() {
  auto* root = KivoGameManager::Instance();
  const auto& config = root ? root->KivoGlobalConfig() : nullptr;
  return config && config->abTestingEnabled;
}

std::shared_ptr<IABTestingManager> AB() {
  auto* root = KivoGameManager::Instance();
  return root ? root->ABTestingManager() : nullptr;
}

// The stored status comes back in the next BuildKeywords call as last_request_status. Without a
// record the status is dropped, and BuildKeywords then assumes True.
void SetRequestStatus(AdType type, bool status) {
  if (auto record = CurrentAdRecord()) record->SetLastAdRequestStatus(type, status);
}

std::string Seconds(double seconds) {
  return KivoExtensions::ToInvariantFixedPointString(seconds);
}

// The one-line report of a callback with its ad info.
void LogAdInfo(const char* source, const std::string& unit, const Sdk::AdInfo& info) {
  engine::Log::Info(std::string("[MAX AD PROVIDER] ") + source + " adUnitID: " + unit + ":placement:" + info.Placement +
                    ":" + "revenue:" + KivoExtensions::ToInvariantFixedPointString(info.Revenue) + ":" +
                    "creativeIdentifier" + info.CreativeIdentifier + ":networkname:" + info.NetworkName +
                    ":networkPlacement:" + info.NetworkPlacement + ":adunitIdentifier:" + info.AdUnitIdentifier);
}

void LogError(const char* source, const std::string& unit, const Sdk::ErrorInfo& error) {
  engine::Log::Error(std::string("[Max AD PROVIDER] ") + source + " adUnitID: " + unit + ", Message: " + error.Message +
                     ":AdLoadFailureInfo:" + error.AdLoadFailureInfo);
}

// Retry after a failed load: the count goes up by one (back to 1 after 5); the wait is 2 ^ count.
int NextRetryWait(int& count) {
  // From a count of 0, failures in a row wait 2, 4, 8, 16 and 32 seconds. The sixth finds the
  // count at 5, sets it back to 1 and waits 2 again, so a wait is never longer than 32 seconds.
  // The count is the caller's own field; each ad type has a separate one, which a successful load
  // sets to 0.
  count = count + 1 > 5 ? 1 : count + 1;
  return 1 << count;
}

}  // namespace

MAXAdProviderAdapter::MAXAdProviderAdapter() = default;

// The lists hold handlers under this object's address, so they must be taken out before the
// address can belong to another object. Main-thread work and delayed loads that are still waiting
// need no cancelling: they hold the adapter weakly and do nothing once it is gone.
MAXAdProviderAdapter::~MAXAdProviderAdapter() {
  if (_providerInitStep) _providerInitStep->Initialized().Remove({this, kProviderStepHandler});
  if (_consentHandlerAdded) KivoPlatformClient::ConsentApplicabilityReceivedEvent.Remove({this, kConsentHandler});
  UnregisterSdkCallbacks();
  if (_bannerRoutine)
    if (auto* root = KivoGameManager::Instance()) root->StopCoroutine(*_bannerRoutine);
}

// Before the start-up step has finished, _sdk is empty and the SDK's current instance is used
// instead. Afterwards the adapter keeps to the instance on which it registered its callbacks.
std::shared_ptr<Sdk> MAXAdProviderAdapter::CurrentSdk() const {
  return _sdk ? _sdk : Sdk::Current();
}

// The context's numeric value is the index into the name table, so the two must stay in the same
// order. A value past the end of the table gives an empty string instead of reading outside it.
std::string MAXAdProviderAdapter::LastInterstitialContextName() const {
  auto i = static_cast<size_t>(_lastShownInterstitialContext);
  return i < kInterstitialAdContextNames.size() ? std::string(kInterstitialAdContextNames[i]) : std::string();
}

// --- Start-up ----------------------------------------------------------------------------------------

void MAXAdProviderAdapter::Initialize(const std::shared_ptr<AdSettings>& settings) {
  // The request methods log the seconds since the previous request. Starting both clocks here
  // means the first request reports the time since Initialize: a load requested 12 seconds later
  // logs 12.
  _lastInterstitialRequest = AdClock::Now();
  _lastRewardedRequest = _lastInterstitialRequest;
  _consentApplicability = ConsentApplicability::Unknown;
  // Without settings the unit ids are not filled and no start-up handler is added, so the SDK
  // set-up is not reached through this call.
  if (!settings) return;
  interstitialAdUnitId = settings->GetInterstitialAdID();
  rewardedAdUnitId = settings->GetRewardedAdID();
  bannerAdUnitId = settings->GetBannerAdID();

  // The cast gives null when the settings hold another kind of step. That case and a step without
  // a provider step both end in the error below, with no callbacks registered and no first load.
  auto step = std::dynamic_pointer_cast<AdManagerInitializationStep>(settings->ModuleInitializationStep());
  _providerInitStep = step ? step->ProviderInitStep() : nullptr;
  if (!_providerInitStep) {
    engine::Log::Error("[Max AD PROVIDER] The ad settings name no provider start-up step; the SDK set-up never runs.");
    return;
  }
  // The step's list outlives this call, so its handler holds the adapter weakly. A strong pointer
  // would keep the adapter alive for as long as the handler stayed in the list.
  std::weak_ptr<MAXAdProviderAdapter> self = weak_from_this();
  _providerInitStep->Initialized().Add({this, kProviderStepHandler}, [self] {
    if (auto adapter = self.lock()) adapter->OnProviderStepInitialized();
  });
}

// The order matters here. The handler removes itself first so that set-up runs once; _sdk must be
// set before RegisterSdkCallbacks, which uses it directly; and the callbacks must be in place
// before the first loads, or a quick result would go unheard. The initialized flag is raised last,
// when the loads have been requested or scheduled.
void MAXAdProviderAdapter::OnProviderStepInitialized() {
  _providerInitStep->Initialized().Remove({this, kProviderStepHandler});
  _sdk = Sdk::Current();
  RegisterSdkCallbacks();
  RequestConsentApplicability();
  FrameworkBridge::ToggleChartboostMute(true);
  LoadInterstitialAfterCoolOff("secondsBeforeLoadingFirstInterstitial");
  LoadRewardedAfterCoolOff("secondsBeforeLoadingFirstRewarded");
  engine::Log::Info("[Max AD PROVIDER] SDK Initialized");
  initialized = true;
}

// Each handler runs on the SDK's thread and only hands its arguments to the main thread; the adapter
// may be gone by then, so the posted work holds it weakly.
void MAXAdProviderAdapter::RegisterSdkCallbacks() {
  std::weak_ptr<MAXAdProviderAdapter> self = weak_from_this();
  auto post = [self](auto member) {
    // The SDK passes its arguments by reference, and they may be gone when the main thread gets to
    // the work. The inner lambda therefore captures them by value. The generic parameter list lets
    // one helper serve handlers with different signatures, such as a load failure with two
    // arguments and a reward with three.
    return [self, member](const auto&... args) {
      KivoGameManager::RunFromMainThread([self, member, args...] {
        if (auto adapter = self.lock()) ((*adapter).*member)(args...);
      });
    };
  };
  auto& r = _sdk->Rewarded;
  auto& i = _sdk->Interstitial;
  auto& b = _sdk->Banner;
  r.OnAdReceivedRewardEvent.Add({this, kRewardedReceivedReward}, post(&MAXAdProviderAdapter::OnRewardedReceivedReward));
  r.OnAdHiddenEvent.Add({this, kRewardedHidden}, post(&MAXAdProviderAdapter::OnRewardedHidden));
  r.OnAdDisplayFailedEvent.Add({this, kRewardedDisplayFailed}, post(&MAXAdProviderAdapter::OnRewardedDisplayFailed));
  r.OnAdLoadedEvent.Add({this, kRewardedLoaded}, post(&MAXAdProviderAdapter::OnRewardedLoaded));
  r.OnAdLoadFailedEvent.Add({this, kRewardedLoadFailed}, post(&MAXAdProviderAdapter::OnRewardedLoadFailed));
  r.OnAdClickedEvent.Add({this, kRewardedClicked}, post(&MAXAdProviderAdapter::OnRewardedClicked));
  // One handler takes paid impressions for all three ad types; OnAdRevenuePaid tells them apart by
  // the unit id.
  r.OnAdRevenuePaidEvent.Add({this, kRewardedRevenuePaid}, post(&MAXAdProviderAdapter::OnAdRevenuePaid));
  i.OnAdDisplayedEvent.Add({this, kInterstitialDisplayed}, post(&MAXAdProviderAdapter::OnInterstitialDisplayed));
  i.OnAdLoadFailedEvent.Add({this, kInterstitialLoadFailed}, post(&MAXAdProviderAdapter::OnInterstitialLoadFailed));
  i.OnAdLoadedEvent.Add({this, kInterstitialLoaded}, post(&MAXAdProviderAdapter::OnInterstitialLoaded));
  i.OnAdClickedEvent.Add({this, kInterstitialClicked}, post(&MAXAdProviderAdapter::OnInterstitialClicked));
  i.OnAdHiddenEvent.Add({this, kInterstitialHidden}, post(&MAXAdProviderAdapter::OnInterstitialHidden));
  i.OnAdRevenuePaidEvent.Add({this, kInterstitialRevenuePaid}, post(&MAXAdProviderAdapter::OnAdRevenuePaid));
  // An interstitial that fails to display must end its ad too, so its failure is heard as well.
  i.OnAdDisplayFailedEvent.Add({this, kInterstitialDisplayFailed},
                               post(&MAXAdProviderAdapter::OnInterstitialDisplayFailed));
  b.OnAdLoadFailedEvent.Add({this, kBannerLoadFailed}, post(&MAXAdProviderAdapter::OnBannerLoadFailed));
  b.OnAdClickedEvent.Add({this, kBannerClicked}, post(&MAXAdProviderAdapter::OnBannerClicked));
  b.OnAdLoadedEvent.Add({this, kBannerLoaded}, post(&MAXAdProviderAdapter::OnBannerLoaded));
  b.OnAdRevenuePaidEvent.Add({this, kBannerRevenuePaid}, post(&MAXAdProviderAdapter::OnAdRevenuePaid));
}

// Works on _sdk and not on CurrentSdk, because the handlers were added to that very instance. When
// _sdk is null the start-up step never finished and there is nothing to remove. Every Add in
// RegisterSdkCallbacks needs its matching Remove here.
void MAXAdProviderAdapter::UnregisterSdkCallbacks() {
  if (!_sdk) return;
  auto& r = _sdk->Rewarded;
  auto& i = _sdk->Interstitial;
  auto& b = _sdk->Banner;
  r.OnAdReceivedRewardEvent.Remove({this, kRewardedReceivedReward});
  r.OnAdHiddenEvent.Remove({this, kRewardedHidden});
  r.OnAdDisplayFailedEvent.Remove({this, kRewardedDisplayFailed});
  r.OnAdLoadedEvent.Remove({this, kRewardedLoaded});
  r.OnAdLoadFailedEvent.Remove({this, kRewardedLoadFailed});
  r.OnAdClickedEvent.Remove({this, kRewardedClicked});
  r.OnAdRevenuePaidEvent.Remove({this, kRewardedRevenuePaid});
  i.OnAdDisplayedEvent.Remove({this, kInterstitialDisplayed});
  i.OnAdLoadFailedEvent.Remove({this, kInterstitialLoadFailed});
  i.OnAdLoadedEvent.Remove({this, kInterstitialLoaded});
  i.OnAdClickedEvent.Remove({this, kInterstitialClicked});
  i.OnAdHiddenEvent.Remove({this, kInterstitialHidden});
  i.OnAdRevenuePaidEvent.Remove({this, kInterstitialRevenuePaid});
  i.OnAdDisplayFailedEvent.Remove({this, kInterstitialDisplayFailed});
  b.OnAdLoadFailedEvent.Remove({this, kBannerLoadFailed});
  b.OnAdClickedEvent.Remove({this, kBannerClicked});
  b.OnAdLoadedEvent.Remove({this, kBannerLoaded});
  b.OnAdRevenuePaidEvent.Remove({this, kBannerRevenuePaid});
}

void MAXAdProviderAdapter::RequestConsentApplicability() {
  std::weak_ptr<MAXAdProviderAdapter> self = weak_from_this();
  // The flag and the handler are set before the request goes out, so even an immediate answer is
  // heard. The flag also tells the destructor whether a handler is still in this shared list.
  _consentHandlerAdded = true;
  KivoPlatformClient::ConsentApplicabilityReceivedEvent.Add(
      {this, kConsentHandler}, [self](RequestStatus status, bool applicable) {
        KivoGameManager::RunFromMainThread([self, status, applicable] {
          if (auto adapter = self.lock()) adapter->OnConsentApplicabilityReceived(status, applicable);
        });
      });
  KivoPlatformClient::RequestConsentApplicability();
}

// The answer is taken once: the handler leaves the list whatever the status. A request that did
// not succeed leaves the applicability at Unknown, so Unknown can mean either that no answer has
// come or that the request failed.
void MAXAdProviderAdapter::OnConsentApplicabilityReceived(RequestStatus status, bool applicable) {
  KivoPlatformClient::ConsentApplicabilityReceivedEvent.Remove({this, kConsentHandler});
  _consentHandlerAdded = false;
  engine::Log::Info(std::string("Consent applicability request resulted with status:") + RequestStatusName(status));
  if (status == RequestStatus::SuccessCompleted)
    _consentApplicability = applicable ? ConsentApplicability::True : ConsentApplicability::False;
}

// --- Loads -----------------------------------------------------------------------------------------------

void MAXAdProviderAdapter::LoadInterstitialAfterCoolOff(const char* key) {
  int coolOff = 0;
  if (AbTestingEnabled()) {
    auto ab = AB();
    coolOff = ab ? ab->GetInt(key) : 0;
    engine::Log::Info("[Max AD PROVIDER] delaying loading of the interstitial for " + std::to_string(coolOff) +
                      " seconds..");
  }
  RequestInterstitialAd(coolOff);
}

void MAXAdProviderAdapter::LoadRewardedAfterCoolOff(const char* key) {
  int coolOff = 0;
  if (AbTestingEnabled()) {
    auto ab = AB();
    coolOff = ab ? ab->GetInt(key) : 0;
    engine::Log::Info("[MAX AD PROVIDER] delaying loading of the rewarded for " + std::to_string(coolOff) +
                      " seconds..");
  }
  RequestRewardedAd(coolOff);
}

// Loads at most one interstitial at a time. A call while one is ready or loading returns without
// effect, so callers can ask freely. A non-zero cool-off only starts a routine, which calls back
// with 0 after the wait.
void MAXAdProviderAdapter::RequestInterstitialAd(int coolOff) {
  const bool ready = InterstitialAdReadyToShow();
  engine::Log::Info("[Max AD PROVIDER] Request Interstitial Start. cooloff:" + std::to_string(coolOff) +
                    ", int ready: " + TrueFalse(ready) + ", int loading: " + TrueFalse(interstitialAdLoading));
  if (ready || interstitialAdLoading) {
    engine::Log::Info("[Max AD PROVIDER] Interstitial Ad loaded or currently loading");
    return;
  }
  // The loading flag stays false during the wait, so another request may get in first. That does
  // no harm: the delayed call goes through the ready and loading checks above again and stops
  // there if an ad has arrived or is on its way.
  if (coolOff != 0) {
    engine::Log::Info("[Max AD PROVIDER] Interstitial Cool Off, will delay.");
    if (auto* root = KivoGameManager::Instance())
      root->StartCoroutine(DelayedInterstitialRequest(weak_from_this(), coolOff));
    return;
  }
  const auto now = AdClock::Now();
  engine::Log::Info("[Max AD PROVIDER] Requesting Interstitial Ad after " +
                    Seconds(std::chrono::duration<double>(now - _lastInterstitialRequest).count()) +
                    " seconds delaying");
  _lastInterstitialRequest = now;
  // The keywords go to the ad manager with the request report; the SDK's load call takes only the
  // unit id.
  const std::string keywords = BuildKeywords(AdType::InterstitialAd);
  if (auto* ads = Ads())
    ads->CallbackInterstitialAdRequested(LastInterstitialContextName(), interstitialAdUnitId, keywords);
  CurrentSdk()->LoadInterstitial(interstitialAdUnitId);
  engine::Log::Info("[Max AD PROVIDER] Max Interstitial Requested");
  interstitialAdLoading = true;
}

// Follows the same path as RequestInterstitialAd: stop if an ad is ready or loading, hand a
// non-zero cool-off to a routine, otherwise report the request, start the load and raise the
// loading flag. OnRewardedLoaded and OnRewardedLoadFailed lower that flag again.
void MAXAdProviderAdapter::RequestRewardedAd(int coolOff) {
  if (RewardedAdReadyToShow() || rewardedAdLoading) {
    engine::Log::Info("[MAX AD PROVIDER] Rewarded Ad loaded or currently loading");
    return;
  }
  if (coolOff != 0) {
    if (auto* root = KivoGameManager::Instance())
      root->StartCoroutine(DelayedRewardedRequest(weak_from_this(), coolOff));
    return;
  }
  const auto now = AdClock::Now();
  engine::Log::Info("[Max AD PROVIDER] RequestRewardedAd after " +
                    Seconds(std::chrono::duration<double>(now - _lastRewardedRequest).count()) + " seconds delaying");
  _lastRewardedRequest = now;
  const std::string keywords = BuildKeywords(AdType::RewardedAd);
  if (auto* ads = Ads()) ads->CallbackRewardedAdRequested(rewardedAdUnitId, keywords);
  CurrentSdk()->LoadRewardedAd(rewardedAdUnitId);
  rewardedAdLoading = true;
}

// The weak pointer is a by-value parameter, so the coroutine keeps its own copy across the wait.
// If the adapter has been destroyed by then, lock gives null and the routine ends. Passing 0 makes
// the second call load instead of waiting again.
engine::Routine MAXAdProviderAdapter::DelayedInterstitialRequest(std::weak_ptr<MAXAdProviderAdapter> self,
                                                                 int seconds) {
  engine::Log::Info("[Max AD PROVIDER] Delaying Interstitial Ad request for " + std::to_string(seconds) + " seconds");
  co_await engine::WaitRealtime(static_cast<float>(seconds));
  if (auto adapter = self.lock()) adapter->RequestInterstitialAd(0);
}

engine::Routine MAXAdProviderAdapter::DelayedRewardedRequest(std::weak_ptr<MAXAdProviderAdapter> self, int seconds) {
  engine::Log::Info("[Max AD PROVIDER] Delaying Rewarded Ad request for " + std::to_string(seconds) + " seconds");
  co_await engine::WaitRealtime(static_cast<float>(seconds));
  if (auto adapter = self.lock()) adapter->RequestRewardedAd(0);
}

// Builds a comma-separated list of name:value pairs from the session's ad record. Most names end
// in the ad type, as in last_network_banner. A value the record does not have yet is written as
// "default", so a first request still carries every name. With no record at all, the last request
// status is True and the ad-count flag is False.
std::string MAXAdProviderAdapter::BuildKeywords(AdType type) const {
  const char* suffix = type == AdType::RewardedAd       ? "rewarded"
                       : type == AdType::InterstitialAd ? "interstitial"
                                                        : "banner";
  auto record = CurrentAdRecord();
  const std::string s(suffix);

  const std::string priority =
      record && record->HasPriority(type) ? std::to_string(record->GetPriorty(type)) : "default";
  const std::string network = record && record->HasLastNetwork(type) ? record->GetLastNetwork(type) : "default";
  const std::string price =
      record && record->HasLastApproxPrice(type) ? std::to_string(record->GetLastApproxPrice(type)) : "default";

  // The limit comes from an A/B value named after the ad type, and counts only if that value
  // exists. The comparison is strict: with a limit of 10, the tenth impression still gives False
  // and the eleventh gives True.
  bool tooMany = false;
  if (AbTestingEnabled()) {
    const std::string key = "tooManyAdCount" + std::string(AdvertisementData::AdTypeName(type));
    auto ab = AB();
    if (ab && ab->HasInt(key)) tooMany = record && ab->GetInt(key) < record->GetAdImpressionCount(type);
  }
  const bool lastStatus = record ? record->GetLastAdRequestStatus(type) : true;
  const std::string ctr =
      record && record->HasCTR(type) ? KivoExtensions::ToInvariantFixedPointString(record->GetCTR(type)) : "default";
  auto* root = KivoGameManager::Instance();
  const bool idfa = root && root->IdfaReceived();

  return "start_priority_" + s + ":" + priority + "," + "last_network_" + s + ":" + network + "," +
         "approx_last_price_" + s + ":" + price + "," + "app_version:" + engine::Application::version() + "," +
         "sdk_version:2.0.3," + "seen_too_many_ads_" + s + ":" + TrueFalse(tooMany) + "," + "last_request_status_" + s +
         ":" + TrueFalse(lastStatus) + "," + "ctr:" + ctr + "," + "idfa:" + TrueFalse(idfa);
}

// --- Shows ---------------------------------------------------------------------------------------------

void MAXAdProviderAdapter::ShowInterstitialAd(InterstitialAdContext context) {
  // Stored before the show because the later callbacks do not carry it. OnInterstitialHidden also
  // reads it to decide whether the closed ad earns a reward. Unlike ShowRewardedAd, this method
  // goes to the SDK without first asking whether an ad is ready.
  _lastShownInterstitialContext = context;
  engine::Log::Info("[Max AD PROVIDER] OnInterstitialVideoReadyShow adUnitID: " + interstitialAdUnitId);
  CurrentSdk()->ShowInterstitial(interstitialAdUnitId);
}

void MAXAdProviderAdapter::ShowRewardedAd(const std::string& context) {
  engine::Log::Info("[Max AD PROVIDER] ShowRewardedAd");
  // With no ad ready the current context is cleared and nothing is shown or reported as triggered.
  // The last shown context keeps its value, since it belongs to an ad that was really handed to
  // the SDK.
  if (!RewardedAdReadyToShow()) {
    rewardedAdContext.clear();
    engine::Log::Info("[Max AD PROVIDER] Rewarded Ad is not ready");
    return;
  }
  engine::Log::Info("[Max AD PROVIDER] OnRewardedVideoReadyShow adUnitID: " + rewardedAdUnitId);
  // The context is kept twice. rewardedAdContext goes with the reward, click and close reports and
  // is cleared by a show that finds no ad; _lastShownRewardedContext goes with impressions and
  // display-failure notes and changes only here. Both are set before the SDK call, so its
  // callbacks find them filled.
  rewardedAdContext = context;
  if (auto* ads = Ads()) ads->CallbackRewardedAdTriggered(context, rewardedAdUnitId);
  _lastShownRewardedContext = context;
  CurrentSdk()->ShowRewardedAd(rewardedAdUnitId);
}

// An exception from the SDK counts as not ready. RequestInterstitialAd then goes on to load an ad
// unless a load is already under way.
bool MAXAdProviderAdapter::InterstitialAdReadyToShow() {
  try {
    return CurrentSdk()->IsInterstitialReady(interstitialAdUnitId);
  } catch (...) {
    return false;
  }
}

bool MAXAdProviderAdapter::RewardedAdReadyToShow() {
  try {
    return CurrentSdk()->IsRewardedAdReady(rewardedAdUnitId);
  } catch (...) {
    return false;
  }
}

// --- Interstitial callbacks -------------------------------------------------------------------------------

void MAXAdProviderAdapter::OnInterstitialLoaded(const std::string& unit, const AdInfo& info) {
  // A successful load ends the run of failures, so the next failed load waits 2 seconds again,
  // however long the last wait was.
  SetInterstitialRequestFailCount(0);
  LogAdInfo("OnInterstitialLoadedEvent", unit, info);
  SetRequestStatus(AdType::InterstitialAd, true);
  if (auto* ads = Ads()) ads->CallbackInterstitialAdLoaded(LastInterstitialContextName(), unit);
  interstitialAdLoading = false;
}

void MAXAdProviderAdapter::OnInterstitialLoadFailed(const std::string& unit, const ErrorInfo& error) {
  // The flag must be lowered before RequestInterstitialAd is called at the end. If it were still
  // true, that call would stop at its loading check and no retry would be scheduled.
  interstitialAdLoading = false;
  const int wait = NextRetryWait(interstitialRequestFailCount);
  LogError("OnInterstitialFailedEvent", unit, error);
  engine::Log::Info("[Max AD PROVIDER] - interstitial ad request in " + std::to_string(wait) + " seconds");
  SetRequestStatus(AdType::InterstitialAd, false);
  if (auto* ads = Ads()) {
    ads->CallbackInterstitialAdFailed(LastInterstitialContextName(), unit, error.Message);
    ads->CallbackInterstitialAdFinished(LastInterstitialContextName(), unit);
  }
  RequestInterstitialAd(wait);
}

// Only logs. Impressions are counted and reported in OnAdRevenuePaid, so counting here as well
// would count an ad twice.
void MAXAdProviderAdapter::OnInterstitialDisplayed(const std::string& unit, const AdInfo& info) {
  LogAdInfo("OnInterstitialShownEvent", unit, info);
}

// Not a step of the usual road: a show that fails ends its ad as a close would (the session resumes,
// the next load is scheduled), reported as a failure and without the reward of an ad shown instead of
// a rewarded one.
void MAXAdProviderAdapter::OnInterstitialDisplayFailed(const std::string& unit, const ErrorInfo& error,
                                                       const AdInfo& info) {
  LogAdInfo("OnInterstitialDisplayFailedEvent", unit, info);
  LogError("OnInterstitialDisplayFailedEvent", unit, error);
  SetRequestStatus(AdType::InterstitialAd, false);
  const std::string context = LastInterstitialContextName();
  engine::Road::Note("ad", "interstitial failed to show (" + context + "): " + error.Message);
  if (auto* ads = Ads()) {
    ads->CallbackInterstitialAdFailed(context, unit, error.Message);
    ads->CallbackInterstitialAdDismissed(context, unit);
    ads->CallbackInterstitialAdFinished(context, unit);
  }
  LoadInterstitialAfterCoolOff("secondsBeforeLoadingNextInterstitial");
}

void MAXAdProviderAdapter::OnInterstitialClicked(const std::string& unit, const AdInfo& info) {
  LogAdInfo("OnInterstitialClickedEvent", unit, info);
  if (auto* ads = Ads()) ads->CallbackInterstitialAdClicked(LastInterstitialContextName(), unit);
}

void MAXAdProviderAdapter::OnInterstitialHidden(const std::string& unit, const AdInfo& info) {
  LogAdInfo("OnInterstitialDismissedEvent", unit, info);
  const std::string context = LastInterstitialContextName();
  if (auto* ads = Ads()) {
    ads->CallbackInterstitialAdDismissed(context, unit);
    ads->CallbackInterstitialAdFinished(context, unit);
    // An interstitial shown in place of a rewarded ad earns its reward when it closes, since
    // interstitials have no reward callback of their own. The report uses the fixed context
    // "InsteadOfRewarded" and the interstitial's unit id, and follows the dismissed and finished
    // reports.
    if (_lastShownInterstitialContext == InterstitialAdContext::InsteadOfRewarded)
      ads->CallbackRewardedAdRewarded("InsteadOfRewarded", unit);
  }
  LoadInterstitialAfterCoolOff("secondsBeforeLoadingNextInterstitial");
}

// --- Rewarded callbacks ----------------------------------------------------------------------------------

void MAXAdProviderAdapter::OnRewardedLoaded(const std::string& unit, const AdInfo& info) {
  SetRewardedRequestFailCount(0);
  rewardedAdLoading = false;
  LogAdInfo("OnRewardedVideoLoaded", unit, info);
  SetRequestStatus(AdType::RewardedAd, true);
  if (auto* ads = Ads()) ads->CallbackRewardedAdLoaded(unit);
}

void MAXAdProviderAdapter::OnRewardedLoadFailed(const std::string& unit, const ErrorInfo& error) {
  // Lowered first for the same reason as in OnInterstitialLoadFailed: the retry at the end checks
  // this flag. The rewarded fail count is separate, so failed interstitial loads do not lengthen
  // this wait.
  rewardedAdLoading = false;
  const int wait = NextRetryWait(rewardedRequestFailCount);
  LogError("OnRewardedVideoLoadFailed", unit, error);
  SetRequestStatus(AdType::RewardedAd, false);
  if (auto* ads = Ads()) ads->CallbackRewardedAdFailed(unit, error.Message);
  RequestRewardedAd(wait);
}

// A rewarded ad that fails to display gives no reward, but it ends its ad as a close would, so the
// session that paused for it resumes; then the next ad loads at once.
void MAXAdProviderAdapter::OnRewardedDisplayFailed(const std::string& unit, const ErrorInfo& error,
                                                   const AdInfo& info) {
  LogAdInfo("OnRewardedVideoShowFailedEvent", unit, info);
  LogError("OnRewardedVideoShowFailedEvent", unit, error);
  engine::Road::Note("ad", "rewarded failed to show (" + _lastShownRewardedContext + "): " + error.Message);
  SetRequestStatus(AdType::RewardedAd, false);
  if (auto* ads = Ads()) {
    ads->CallbackRewardedAdFailed(unit, error.Message);
    ads->CallbackRewardedAdDismissed(rewardedAdContext, unit);
    ads->CallbackRewardedAdFinished(rewardedAdContext, unit);
  }
  RequestRewardedAd(0);
}

void MAXAdProviderAdapter::OnRewardedClicked(const std::string& unit, const AdInfo& info) {
  LogAdInfo("OnRewardedVideoClickedEvent", unit, info);
  if (auto* ads = Ads()) ads->CallbackRewardedAdClicked(rewardedAdContext, unit);
}

// The reward is reported here and the close in OnRewardedHidden. Neither handler clears
// rewardedAdContext, so both reports carry the right context whichever event comes first. The
// amount and label are only logged; the ad manager receives the context and the unit.
void MAXAdProviderAdapter::OnRewardedReceivedReward(const std::string& unit, const Reward& reward, const AdInfo& info) {
  LogAdInfo("OnRewardedVideoReceivedRewardEvent", unit, info);
  engine::Log::Info("[MAX AD PROVIDER] reward_amount:" + std::to_string(reward.Amount) +
                    ":reward_label:" + reward.Label + ":reward_isvalid:" + TrueFalse(reward.IsValid()));
  if (auto* ads = Ads()) ads->CallbackRewardedAdRewarded(rewardedAdContext, unit);
}

void MAXAdProviderAdapter::OnRewardedHidden(const std::string& unit, const AdInfo& info) {
  LogAdInfo("OnRewardedVideoClosedEvent", unit, info);
  if (auto* ads = Ads()) {
    ads->CallbackRewardedAdDismissed(rewardedAdContext, unit);
    ads->CallbackRewardedAdFinished(rewardedAdContext, unit);
  }
  LoadRewardedAfterCoolOff("secondsBeforeLoadingNextRewarded");
}

// --- Paid impressions --------------------------------------------------------------------------------------

void MAXAdProviderAdapter::OnAdRevenuePaid(const std::string& unit, const AdInfo& info) {
  LogAdInfo("OnImpressionTrackedEvent", unit, info);
  // The replacement name goes into the record as well as the reports. The next keywords then say
  // "undefined" for a network that gave no name, as opposed to "default" when no network is
  // recorded.
  const std::string network = info.NetworkName.empty() ? "undefined" : info.NetworkName;
  auto* ads = Ads();
  auto record = CurrentAdRecord();
  // Network, price and count feed the next BuildKeywords call for the same ad type. For example, a
  // paid interstitial moves the count from 10 to 11, which with a limit of 10 turns
  // seen_too_many_ads_interstitial to True.
  auto noteImpression = [&](AdType type) {
    if (!record) return;
    record->SetPriority(type, -1);
    record->SetLastNetwork(type, network);
    record->SetLastApproxPrice(type, info.Revenue);
    record->IncrementAdImpressionCount(type);
  };

  AdFormat format = AdFormat::Banner;
  if (unit == interstitialAdUnitId) {
    noteImpression(AdType::InterstitialAd);
    if (ads)
      ads->CallbackInterstitialAdImpression(LastInterstitialContextName(), network, info.Placement, info.Revenue, unit,
                                            -1);
    format = AdFormat::Interstitial;
    engine::Road::Note("ad", "interstitial shown (" + LastInterstitialContextName() + ")");
  } else if (unit == rewardedAdUnitId) {
    noteImpression(AdType::RewardedAd);
    if (ads)
      ads->CallbackRewardedAdImpression(_lastShownRewardedContext, network, info.Placement, info.Revenue, unit, -1);
    format = AdFormat::Rewarded;
    engine::Road::Note("ad", "rewarded shown (" + _lastShownRewardedContext + ")");
  } else if (unit == bannerAdUnitId) {
    noteImpression(AdType::BannerAd);
    if (ads) ads->CallbackBannerAdImpression(network, info.Placement, info.Revenue, unit, -1);
  }

  // Filled for every paid impression, including one whose unit matches none of the three ids and
  // so changed no record. The revenue is passed on unchanged.
  AdImpressionData data;
  data.AdNetworkName = network;
  data.AdFormat = format;
  data.AdUnit = info.AdUnitIdentifier;
  data.Placement = info.Placement;
  data.Revenue = info.Revenue;
  data.Currency = "USD";
  if (ads) ads->DispatchImpressionDataEvent(data);
}

// --- Banner --------------------------------------------------------------------------------------------------

void MAXAdProviderAdapter::SetBannerVisible(bool visible) {
  _bannerVisibilityChanged.Raise(visible);
  if (visible != _bannerOnRoad) {
    _bannerOnRoad = visible;
    engine::Road::Note("ad", visible ? "banner shown" : "banner hidden");
  }
}

void MAXAdProviderAdapter::ShowBannerAd(BannerPosition bannerPosition, int, int) {
  _bannerPosition =
      bannerPosition == BannerPosition::TopCenter ? Sdk::BannerPosition::TopCenter : Sdk::BannerPosition::BottomCenter;
  // Remembers the wish to show until a load finishes. If no banner is loaded yet, OnBannerLoaded
  // reads this flag and shows it then; HideBannerAd clears it, so a banner that arrives after a
  // hide stays hidden.
  _showBannerAfterLoad = true;
  if (_bannerLoaded) {
    CurrentSdk()->ShowBanner(bannerAdUnitId);
    SetBannerVisible(true);
  }
  // Each show of a loaded banner also asks for a fresh one, unless a request is already on its way.
  if (!_bannerRoutine && !_bannerRequestPending) StartBannerRequest(_bannerPosition, 0.0f);
}

void MAXAdProviderAdapter::HideBannerAd() {
  _showBannerAfterLoad = false;
  // Cancels a request that is still waiting. One already sent cannot be called back here; its
  // result arrives later and finds the show flag cleared.
  StopBannerRoutine(false);
  CurrentSdk()->HideBanner(bannerAdUnitId);
  SetBannerVisible(false);
}

void MAXAdProviderAdapter::StartBannerRequest(Sdk::BannerPosition position, float delay) {
  auto* root = KivoGameManager::Instance();
  if (!root) {
    engine::Log::Error("[MAX AD PROVIDER] No root to run the banner request on.");
    return;
  }
  // The handle stays set after the routine has run, until StopBannerRoutine resets it.
  // ShowBannerAd depends on this to avoid starting a second request. Without a root no handle is
  // stored, so a later show can try again.
  _bannerRoutine = root->StartCoroutine(BannerRequest(weak_from_this(), position, delay));
}

engine::Routine MAXAdProviderAdapter::BannerRequest(std::weak_ptr<MAXAdProviderAdapter> self,
                                                    Sdk::BannerPosition position, float delay) {
  co_await engine::WaitRealtime(delay);
  if (auto adapter = self.lock()) adapter->CreateBanner(position, delay);
}

// Sends the banner request once the wait is over, both for new requests and for retries. The
// pending flag raised at the end is lowered by OnBannerLoaded or OnBannerLoadFailed.
void MAXAdProviderAdapter::CreateBanner(Sdk::BannerPosition position, float delay) {
  const std::string keywords = BuildKeywords(AdType::BannerAd);
  if (auto* ads = Ads()) ads->CallbackBannerAdRequested(bannerAdUnitId, keywords);
  auto sdk = CurrentSdk();
  sdk->CreateBanner(bannerAdUnitId, position);
  sdk->SetBannerBackgroundColor(bannerAdUnitId, engine::Color::White());
  engine::Log::Info(std::string("[MAX AD PROVIDER] - Requesting Banner and Refreshing the ad. AdPosition: ") +
                    (position == Sdk::BannerPosition::TopCenter ? "TopCenter" : "BottomCenter") +
                    ", delay: " + KivoExtensions::ToInvariantFixedPointString(delay) + " seconds");
  _bannerRequestPending = true;
}

void MAXAdProviderAdapter::StopBannerRoutine(bool logIt) {
  // With no routine there is nothing to stop or log, so callers need not check first. The handle
  // is dropped even when the root is gone; otherwise ShowBannerAd would go on treating a request
  // as running.
  if (!_bannerRoutine) return;
  if (auto* root = KivoGameManager::Instance()) root->StopCoroutine(*_bannerRoutine);
  _bannerRoutine.reset();
  if (logIt) engine::Log::Info("[Max AD PROVIDER] Banner routine stopped and null");
}

void MAXAdProviderAdapter::OnBannerLoaded(const std::string& unit, const AdInfo& info) {
  LogAdInfo("OnBannerAdLoaded", unit, info);
  SetBannerRequestFailCount(0);
  _bannerLoaded = true;
  _bannerRequestPending = false;
  // The banner is shown only if it is still wanted. The visibility event is raised either way,
  // with false for a banner that loaded after a hide.
  if (_showBannerAfterLoad) CurrentSdk()->ShowBanner(bannerAdUnitId);
  SetBannerVisible(_showBannerAfterLoad);
  StopBannerRoutine(true);
  SetRequestStatus(AdType::BannerAd, true);
  if (auto* ads = Ads()) ads->CallbackBannerAdLoaded(unit);
}

void MAXAdProviderAdapter::OnBannerLoadFailed(const std::string& unit, const ErrorInfo& error) {
  _bannerRequestPending = false;
  const int wait = NextRetryWait(bannerRequestFailCount);
  LogError("OnBannerAdFailed", unit, error);
  // The old handle must be dropped before StartBannerRequest stores a new one. Done the other way
  // round, this call would cancel the retry that had just been scheduled. A first failure retries
  // after 2 seconds at the position last asked for.
  StopBannerRoutine(false);
  SetBannerVisible(false);
  SetRequestStatus(AdType::BannerAd, false);
  if (auto* ads = Ads()) ads->CallbackBannerAdFailed(unit, error.Message);
  StartBannerRequest(_bannerPosition, static_cast<float>(wait));
}

void MAXAdProviderAdapter::OnBannerClicked(const std::string& unit, const AdInfo& info) {
  LogAdInfo("OnBannerAdClicked", unit, info);
  if (auto* ads = Ads()) ads->CallbackBannerAdClicked(true, unit);
  // A click also cancels a banner request that is still waiting and drops the handle. If no
  // request is pending, the next ShowBannerAd is free to start one.
  StopBannerRoutine(false);
}

}  // namespace kivo
