#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "ads/IAdProviderAdapter.h"
#include "core/AdvertisementData.h"
#include "core/SDKInitializationStep.h"
#include "core/contracts/AdTypes.h"
#include "core/platform/RequestHandler.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/services/MediationSdk.h"

namespace kivo {

class AdSettings;
class IAdManager;

// The provider adapter over the mediation SDK. It keeps one interstitial and one rewarded ad loaded
// (cool-offs from A/B testing, failed loads retried after 2, 4, 8, 16, 32 s, round again), shows them,
// runs the one banner, turns every SDK callback into the ad module's Callback operation, writes the
// per-format statistics of the advertisement record and builds the request keyword text.
//
// The SDK calls back on its own thread: every handler only posts its work to the main thread, where
// it runs in the order the callbacks arrived. Timed waits run on the root and count real time.
class MAXAdProviderAdapter : public IAdProviderAdapter, public std::enable_shared_from_this<MAXAdProviderAdapter> {
 public:
  MAXAdProviderAdapter();
  ~MAXAdProviderAdapter() override;

  engine::Multicast<bool>& BannerVisibilityChanged() override { return _bannerVisibilityChanged; }
  bool IsAdapterReady() const override { return initialized; }
  void Initialize(const std::shared_ptr<AdSettings>& settings) override;
  void ShowInterstitialAd(InterstitialAdContext context) override;
  void ShowRewardedAd(const std::string& context) override;
  void ShowBannerAd(BannerPosition bannerPosition, int bannerWidth, int bannerHeight) override;
  void HideBannerAd() override;
  bool RewardedAdReadyToShow() override;
  bool InterstitialAdReadyToShow() override;
  ConsentApplicability IsConsentApplicable() const override { return _consentApplicability; }

  // Stored fail counts: a value of 6 or more is stored as 1.
  int InterstitialRequestFailCount() const { return interstitialRequestFailCount; }
  int RewardedRequestFailCount() const { return rewardedRequestFailCount; }
  int BannerRequestFailCount() const { return bannerRequestFailCount; }
  void SetInterstitialRequestFailCount(int value) { interstitialRequestFailCount = Capped(value); }
  void SetRewardedRequestFailCount(int value) { rewardedRequestFailCount = Capped(value); }
  void SetBannerRequestFailCount(int value) { bannerRequestFailCount = Capped(value); }

  // The request keyword text of a format, as the Requested events carry it.
  std::string BuildKeywords(AdvertisementData::AdType type) const;

  // Inspection (tests, developer tools).
  bool InterstitialAdLoading() const { return interstitialAdLoading; }
  bool RewardedAdLoading() const { return rewardedAdLoading; }
  const std::string& RewardedAdContext() const { return rewardedAdContext; }
  InterstitialAdContext LastShownInterstitialContext() const { return _lastShownInterstitialContext; }
  bool BannerRoutineActive() const { return _bannerRoutine.has_value(); }
  bool BannerRequestPending() const { return _bannerRequestPending; }

 private:
  using AdInfo = services::MediationSdk::AdInfo;
  using ErrorInfo = services::MediationSdk::ErrorInfo;
  using Reward = services::MediationSdk::Reward;

  static int Capped(int value) { return value < 6 ? value : 1; }
  std::shared_ptr<services::MediationSdk> CurrentSdk() const;
  std::string LastInterstitialContextName() const;

  // Start-up.
  void OnProviderStepInitialized();
  void RegisterSdkCallbacks();
  void UnregisterSdkCallbacks();
  void RequestConsentApplicability();
  void OnConsentApplicabilityReceived(RequestStatus status, bool applicable);

  // Loads.
  void LoadInterstitialAfterCoolOff(const char* key);
  void LoadRewardedAfterCoolOff(const char* key);
  void RequestInterstitialAd(int coolOff);
  void RequestRewardedAd(int coolOff);
  static engine::Routine DelayedInterstitialRequest(std::weak_ptr<MAXAdProviderAdapter> self, int seconds);
  static engine::Routine DelayedRewardedRequest(std::weak_ptr<MAXAdProviderAdapter> self, int seconds);

  // Banner.
  void StartBannerRequest(services::MediationSdk::BannerPosition position, float delay);
  static engine::Routine BannerRequest(std::weak_ptr<MAXAdProviderAdapter> self,
                                       services::MediationSdk::BannerPosition position, float delay);
  void CreateBanner(services::MediationSdk::BannerPosition position, float delay);
  void StopBannerRoutine(bool logIt);
  void SetBannerVisible(bool visible);

  // SDK callbacks, on the main thread.
  void OnInterstitialLoaded(const std::string& unit, const AdInfo& info);
  void OnInterstitialLoadFailed(const std::string& unit, const ErrorInfo& error);
  void OnInterstitialDisplayed(const std::string& unit, const AdInfo& info);
  void OnInterstitialDisplayFailed(const std::string& unit, const ErrorInfo& error, const AdInfo& info);
  void OnInterstitialClicked(const std::string& unit, const AdInfo& info);
  void OnInterstitialHidden(const std::string& unit, const AdInfo& info);
  void OnRewardedLoaded(const std::string& unit, const AdInfo& info);
  void OnRewardedLoadFailed(const std::string& unit, const ErrorInfo& error);
  void OnRewardedDisplayFailed(const std::string& unit, const ErrorInfo& error, const AdInfo& info);
  void OnRewardedClicked(const std::string& unit, const AdInfo& info);
  void OnRewardedReceivedReward(const std::string& unit, const Reward& reward, const AdInfo& info);
  void OnRewardedHidden(const std::string& unit, const AdInfo& info);
  void OnAdRevenuePaid(const std::string& unit, const AdInfo& info);
  void OnBannerLoaded(const std::string& unit, const AdInfo& info);
  void OnBannerLoadFailed(const std::string& unit, const ErrorInfo& error);
  void OnBannerClicked(const std::string& unit, const AdInfo& info);

  engine::Multicast<bool> _bannerVisibilityChanged;
  std::string interstitialAdUnitId;
  std::string rewardedAdUnitId;
  std::string bannerAdUnitId;
  bool initialized = false;
  bool interstitialAdLoading = false;
  bool rewardedAdLoading = false;
  int interstitialRequestFailCount = 0;
  int rewardedRequestFailCount = 0;
  int bannerRequestFailCount = 0;
  std::chrono::system_clock::time_point _lastInterstitialRequest;
  std::chrono::system_clock::time_point _lastRewardedRequest;
  InterstitialAdContext _lastShownInterstitialContext = InterstitialAdContext::Default;
  std::string rewardedAdContext;
  std::string _lastShownRewardedContext;
  std::optional<engine::RoutineId> _bannerRoutine;
  bool _showBannerAfterLoad = false;
  bool _bannerLoaded = false;
  bool _bannerRequestPending = false;
  bool _bannerOnRoad = false;  // what the road last said of the banner
  services::MediationSdk::BannerPosition _bannerPosition = services::MediationSdk::BannerPosition::BottomCenter;
  ConsentApplicability _consentApplicability = ConsentApplicability::Unknown;
  std::shared_ptr<SDKInitializationStep> _providerInitStep;
  std::shared_ptr<services::MediationSdk> _sdk;  // the SDK the callbacks were registered with
  bool _consentHandlerAdded = false;
};

}  // namespace kivo
