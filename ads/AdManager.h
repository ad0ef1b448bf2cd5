/*
 * Declares the ad module: its public calls for showing ads, the values the interstitial rules
 * read, and a subscribe, unsubscribe and callback method for each listener event. Requests flow
 * down to the adapter, while reports come back through the Callback methods into one listener list
 * per event. The rule inputs are written by private game event handlers and read through const
 * getters. Initialize must run before ads can be shown, and the rule configuration appears only
 * after the start-up step reports completion.
 */
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdProviderEvent.h"
#include "ads/AdRuleConfiguration.h"
#include "ads/AdSettings.h"
#include "ads/IAdProviderAdapter.h"
#include "ads/InterstitialAdRule.h"
#include "core/GameEventType.h"
#include "core/IGameEventManager.h"
#include "core/ModuleBase.h"
#include "core/contracts/IAdManager.h"
#include "platform/engine/Multicast.h"

namespace kivo {

// The ad module ("advertisement-module"): passes banner, interstitial and rewarded requests to its
// provider adapter, gates interstitials by the ordered rules of their context, keeps the rules' inputs
// from the level and session game events, and publishes every report of the adapter to the listeners
// of its event. Main thread only, except subscribing, which is safe from any thread.
class AdManager : public ModuleBase<IAdManager, IAdSettings, ModuleKeys::Advertisement> {
 public:
  enum class SupportedContextKeys { Android = 0, IOS = 1 };

  AdManager();
  ~AdManager() override;

  // --- IModule, IConfigurable ---
  void Initialize(std::shared_ptr<IAdSettings> settings) override;

  // --- Rule inputs ---
  std::shared_ptr<AdRuleConfiguration> AdConfiguration() const override { return _adConfiguration; }
  // The minimum time point until a level has started after a fail. Use AdClock::SecondsBetween for
  // the elapsed time, since subtracting the minimum from the present overflows the clock's ticks.
  std::chrono::system_clock::time_point LastFailTime() const override { return _lastFailTime; }
  // Level starts since the last interstitial that ShowInterstitialAd let through; one shown in
  // place of a rewarded ad does not reset it.
  int GamesPlayedSinceLastInterstitial() const override { return _gamesPlayedSinceLastInterstitial; }
  // 0 before the first level start, and the largest int if the event carried no readable level.
  int LastPlayedLevel() const override { return _lastPlayedLevel; }
  // True from a reward until the next level start.
  bool CurrentRewardedWatchStatus() const override { return _currentRewardedWatchStatus; }
  // 1 after a passed level or a fail without readable progress, otherwise the number sent with the
  // fail; 0 before either has happened.
  float CurrentProgressLevel() const override { return _currentProgressLevel; }

  // --- Impression data and ad-provider events ---
  void SubscribeImpressionDataEvent(const ImpressionDataEventCallback& callback) override;
  void UnsubscribeImpressionDataEvent(const ImpressionDataEventCallback& callback) override;
  // Works regardless of the ads switch, unlike the provider events below.
  void DispatchImpressionDataEvent(const AdImpressionData& adImpressionData) override;
  // Takes effect only for event types that Initialize has entered in the cache, and only while ads
  // are enabled.
  void SubscribeAdProviderEvent(AdProviderEventType eventType, const OnAdProviderEventSent& callback) override;
  void UnsubscribeAdProviderEvent(AdProviderEventType eventType, const OnAdProviderEventSent& callback) override;
  void DispatchAdProviderEvent(AdProviderEventType eventType, const std::vector<std::string>& eventData) override;

  // --- Rewarded ---
  void ShowRewardedAd(const std::string& context) override;
  // True also when an interstitial may stand in for the rewarded ad, so it matches what
  // ShowRewardedAd would do.
  bool RewardedAdReadyToShow() override;
  // For this and the other listener families, a subscription made while ads are disabled is lost
  // and has to be repeated.
  void SubscribeRewardedAdTriggered(const OnRewardedAdTriggered& callback) override;
  void SubscribeRewardedAdImpression(const OnRewardedAdImpression& callback) override;
  void SubscribeRewardedAdClicked(const OnRewardedAdClicked& callback) override;
  void SubscribeRewardedAdDismissed(const OnRewardedAdDismissed& callback) override;
  void SubscribeRewardedAdStatusChanged(const OnRewardedAdStatusChanged& callback) override;
  void SubscribeRewardedAdRewarded(const OnRewardedAdRewarded& callback) override;
  void SubscribeRewardedAdRequested(const OnRewardedAdRequested& callback) override;
  void SubscribeRewardedAdLoaded(const OnRewardedAdLoaded& callback) override;
  void SubscribeRewardedAdFailed(const OnRewardedAdFailed& callback) override;
  void SubscribeRewardedAdExpired(const OnRewardedAdExpired& callback) override;
  void SubscribeRewardedAdFinished(const OnRewardedAdFinished& callback) override;
  // Pass a delegate with the same identity as the subscribed one; like subscribing, this does
  // nothing but warn while ads are disabled.
  void UnsubscribeRewardedAdTriggered(const OnRewardedAdTriggered& callback) override;
  void UnsubscribeRewardedAdImpression(const OnRewardedAdImpression& callback) override;
  void UnsubscribeRewardedAdClicked(const OnRewardedAdClicked& callback) override;
  void UnsubscribeRewardedAdDismissed(const OnRewardedAdDismissed& callback) override;
  void UnsubscribeRewardedAdStatusChanged(const OnRewardedAdStatusChanged& callback) override;
  void UnsubscribeRewardedAdRewarded(const OnRewardedAdRewarded& callback) override;
  void UnsubscribeRewardedAdRequested(const OnRewardedAdRequested& callback) override;
  void UnsubscribeRewardedAdLoaded(const OnRewardedAdLoaded& callback) override;
  void UnsubscribeRewardedAdFailed(const OnRewardedAdFailed& callback) override;
  void UnsubscribeRewardedAdExpired(const OnRewardedAdExpired& callback) override;
  void UnsubscribeRewardedAdFinished(const OnRewardedAdFinished& callback) override;
  // The Callback methods are the entry for reports. Each raises its event at once on the calling
  // thread, and a listener that throws does not keep the report from the others.
  void CallbackRewardedAdTriggered(const std::string& context, const std::string& adUnitID) override;
  void CallbackRewardedAdImpression(const std::string& rewardType, const std::string& adNetwork,
                                    const std::string& placementId, double revenue, const std::string& adUnitID,
                                    int priority) override;
  void CallbackRewardedAdClicked(const std::string& context, const std::string& adUnitID) override;
  void CallbackRewardedAdDismissed(const std::string& context, const std::string& adUnitID) override;
  void CallbackRewardedAdStatusChanged(const std::string& adUnitID, bool status) override;
  // Feeds CurrentRewardedWatchStatus as well as the listeners, so a reward that is not reported
  // here is unknown to the rules.
  void CallbackRewardedAdRewarded(const std::string& context, const std::string& adUnitID) override;
  void CallbackRewardedAdRequested(const std::string& adUnitID, const std::string& keywords) override;
  void CallbackRewardedAdLoaded(const std::string& adUnitID) override;
  void CallbackRewardedAdFailed(const std::string& adUnitID, const std::string& reason) override;
  void CallbackRewardedAdExpired(const std::string& adUnitID) override;
  void CallbackRewardedAdFinished(const std::string& context, const std::string& adUnitID) override;

  // --- Interstitial ---
  bool ShowInterstitialAd() override;
  // False means that a rejected event was raised with the reason, unless ads are disabled, when
  // events are dropped as well. A context without its own rule list is held to the Default rules.
  bool ShowInterstitialAd(InterstitialAdContext context) override;
  // Checks the Default rules and the adapter, without raising events or changing the count.
  bool InterstitialAdReadyToShow() override;
  void SubscribeInterstitialAdTriggered(const OnInterstitialAdTriggered& callback) override;
  void SubscribeInterstitialAdRejected(const OnInterstitialAdRejected& callback) override;
  void SubscribeInterstitialAdImpression(const OnInterstitialAdImpression& callback) override;
  void SubscribeInterstitialAdClicked(const OnInterstitialAdClicked& callback) override;
  void SubscribeInterstitialAdDismissed(const OnInterstitialAdDismissed& callback) override;
  void SubscribeInterstitialAdRequested(const OnInterstitialAdRequested& callback) override;
  void SubscribeInterstitialAdLoaded(const OnInterstitialAdLoaded& callback) override;
  void SubscribeInterstitialAdFailed(const OnInterstitialAdFailed& callback) override;
  void SubscribeInterstitialAdExpired(const OnInterstitialAdExpired& callback) override;
  void SubscribeInterstitialAdFinished(const OnInterstitialAdFinished& callback) override;
  void UnsubscribeInterstitialAdTriggered(const OnInterstitialAdTriggered& callback) override;
  void UnsubscribeInterstitialAdRejected(const OnInterstitialAdRejected& callback) override;
  void UnsubscribeInterstitialAdImpression(const OnInterstitialAdImpression& callback) override;
  void UnsubscribeInterstitialAdClicked(const OnInterstitialAdClicked& callback) override;
  void UnsubscribeInterstitialAdDismissed(const OnInterstitialAdDismissed& callback) override;
  void UnsubscribeInterstitialAdRequested(const OnInterstitialAdRequested& callback) override;
  void UnsubscribeInterstitialAdLoaded(const OnInterstitialAdLoaded& callback) override;
  void UnsubscribeInterstitialAdFailed(const OnInterstitialAdFailed& callback) override;
  void UnsubscribeInterstitialAdExpired(const OnInterstitialAdExpired& callback) override;
  void UnsubscribeInterstitialAdFinished(const OnInterstitialAdFinished& callback) override;
  void CallbackInterstitialAdTriggered(const std::string& context, const std::string& adUnitID) override;
  // The reason is the failing rule's short text, or "adProviderNotReady" when the rules passed but
  // the adapter had no ad.
  void CallbackInterstitialAdRejected(const std::string& context, const std::string& adUnitID,
                                      const std::string& reason) override;
  void CallbackInterstitialAdImpression(const std::string& context, const std::string& adNetwork,
                                        const std::string& placementId, double revenue, const std::string& adUnitID,
                                        int priority) override;
  void CallbackInterstitialAdClicked(const std::string& context, const std::string& adUnitID) override;
  void CallbackInterstitialAdDismissed(const std::string& context, const std::string& adUnitID) override;
  void CallbackInterstitialAdRequested(const std::string& context, const std::string& adUnitID,
                                       const std::string& keywords) override;
  void CallbackInterstitialAdLoaded(const std::string& context, const std::string& adUnitID) override;
  void CallbackInterstitialAdFailed(const std::string& context, const std::string& adUnitID,
                                    const std::string& reason) override;
  void CallbackInterstitialAdExpired(const std::string& context, const std::string& adUnitID) override;
  void CallbackInterstitialAdFinished(const std::string& context, const std::string& adUnitID) override;

  // --- Banner ---
  float GetBannerHeight(float width) override;
  // Ignored with a warning while ads are disabled, and silently when no adapter exists yet.
  void ShowBannerAd(BannerPosition bannerPosition, int bannerWidth, int bannerHeight) override;
  // Works while ads are disabled, so a visible banner can still be removed.
  void HideBannerAd() override;
  void SubscribeBannerImpression(const OnBannerAdImpression& callback) override;
  void SubscribeBannerAdClicked(const OnBannerAdClicked& callback) override;
  void SubscribeBannerAdRequested(const OnBannerAdRequested& callback) override;
  void SubscribeBannerAdLoaded(const OnBannerAdLoaded& callback) override;
  void SubscribeBannerAdFailed(const OnBannerAdFailed& callback) override;
  void SubscribeBannerVisibilityChanged(const BannerVisibilityChangeDelegate& callback) override;
  void UnsubscribeBannerImpression(const OnBannerAdImpression& callback) override;
  void UnsubscribeBannerAdClicked(const OnBannerAdClicked& callback) override;
  void UnsubscribeBannerAdRequested(const OnBannerAdRequested& callback) override;
  void UnsubscribeBannerAdLoaded(const OnBannerAdLoaded& callback) override;
  void UnsubscribeBannerAdFailed(const OnBannerAdFailed& callback) override;
  void UnsubscribeBannerVisibilityChanged(const BannerVisibilityChangeDelegate& callback) override;
  void CallbackBannerAdImpression(const std::string& adNetwork, const std::string& placementId, double revenue,
                                  const std::string& adUnitID, int priority) override;
  void CallbackBannerAdClicked(bool success, const std::string& adUnitID) override;
  void CallbackBannerAdRequested(const std::string& adUnitID, const std::string& keywords) override;
  void CallbackBannerAdLoaded(const std::string& adUnitID) override;
  void CallbackBannerAdFailed(const std::string& adUnitID, const std::string& reason) override;
  // Driven by the adapter's own visibility event, which Initialize connects to this method.
  void CallbackBannerVisibilityChanged(bool bannerVisibility) override;

  // Unknown as long as there is no adapter.
  ConsentApplicability IsConsentApplicable() override;

  // The adapter, once Initialize made it.
  const std::shared_ptr<IAdProviderAdapter>& AdProvider() const { return adProvider; }
  // The rule check of a context; false with the first failing rule's texts.
  bool CheckKivoSDKInterstitialRules(InterstitialAdContext context, std::string& rejectReasonDebug,
                                     std::string& rejectReason);

 private:
  // Static because the answer comes from the game manager's configuration, not from this object.
  static bool AdsEnabled();
  // AdsEnabled plus a warning when the answer is no.
  bool EventsEnabled() const;
  // The three templates are defined in the source file, so they can be used only there; a call
  // from inline code in this header would leave other files without a definition to link.
  template <typename... Args>
  void Subscribe(engine::Multicast<Args...>& list, const Delegate<Args...>& callback);
  template <typename... Args>
  void Unsubscribe(engine::Multicast<Args...>& list, const Delegate<Args...>& callback);
  template <typename... Args, typename... Values>
  void Raise(const char* eventName, const engine::Multicast<Args...>& list, Values&&... values);

  // Runs once the start-up step finishes: creates the rule configuration, hooks the game events
  // and completes the module.
  void OnInitializationStepCompleted();
  // The handlers below write the rule inputs. They run from game events, so they have no effect
  // until the step above has completed.
  void OnLevelStarted(const GameEventData& eventData);
  void OnLevelPassed(const GameEventData& eventData);
  void OnLevelFailed(const GameEventData& eventData);
  void OnSessionStarted(const GameEventData& eventData);
  // Listens to this module's own rewarded event, so it shares the path that game listeners use.
  void OnRewardHook(const std::string& context, const std::string& adUnitID);
  std::string InterstitialAdUnit() const;

  // The keys present here are the event types in service. Lookups do not add any, so the set is
  // fixed by Initialize.
  std::map<AdProviderEventType, AdProviderEvent> adProviderEventCache;
  // Shared ownership keeps the step alive until the destructor has removed this module's handler
  // from it.
  std::shared_ptr<SDKInitializationStep> _initializationStep;
  // Null before Initialize, and still null after it if the settings were not AdSettings, so each
  // use has to allow for that.
  std::shared_ptr<IAdProviderAdapter> adProvider;
  // Empty if no event module was found; the destructor then has nothing to unsubscribe.
  std::weak_ptr<IGameEventManager> _gameEvents;

  // One list per event. The template arguments fix the order in which the matching Callback method
  // passes its values, so the two have to change together.
  engine::Multicast<const std::string&, const std::string&> _rewardedAdTriggered;
  // In order: reward type, network, placement, revenue, ad unit, priority. Neighbouring strings
  // can be swapped without a compile error.
  engine::Multicast<const std::string&, const std::string&, const std::string&, double, const std::string&, int>
      _rewardedAdImpression;
  engine::Multicast<const std::string&, const std::string&> _rewardedAdClicked;
  engine::Multicast<const std::string&, const std::string&> _rewardedAdDismissed;
  engine::Multicast<const std::string&, bool> _rewardedAdStatusChanged;
  engine::Multicast<const std::string&, const std::string&> _rewardedAdRewarded;
  engine::Multicast<const std::string&, const std::string&> _rewardedAdRequested;
  engine::Multicast<const std::string&> _rewardedAdLoaded;
  engine::Multicast<const std::string&, const std::string&> _rewardedAdFailed;
  engine::Multicast<const std::string&> _rewardedAdExpired;
  engine::Multicast<const std::string&, const std::string&> _rewardedAdFinished;

  engine::Multicast<const std::string&, const std::string&> _interstitialAdTriggered;
  // Context, ad unit, reason.
  engine::Multicast<const std::string&, const std::string&, const std::string&> _interstitialAdRejected;
  engine::Multicast<const std::string&, const std::string&, const std::string&, double, const std::string&, int>
      _interstitialAdImpression;
  engine::Multicast<const std::string&, const std::string&> _interstitialAdClicked;
  engine::Multicast<const std::string&, const std::string&> _interstitialAdDismissed;
  engine::Multicast<const std::string&, const std::string&, const std::string&> _interstitialAdRequested;
  engine::Multicast<const std::string&, const std::string&> _interstitialAdLoaded;
  engine::Multicast<const std::string&, const std::string&, const std::string&> _interstitialAdFailed;
  engine::Multicast<const std::string&, const std::string&> _interstitialAdExpired;
  engine::Multicast<const std::string&, const std::string&> _interstitialAdFinished;

  // As the other impression lists but without the leading reward type or context.
  engine::Multicast<const std::string&, const std::string&, double, const std::string&, int> _bannerAdImpression;
  engine::Multicast<bool, const std::string&> _bannerAdClicked;
  engine::Multicast<const std::string&, const std::string&> _bannerAdRequested;
  engine::Multicast<const std::string&> _bannerAdLoaded;
  engine::Multicast<const std::string&, const std::string&> _bannerAdFailed;
  engine::Multicast<bool> _bannerVisibilityChanged;

  // Filled by the constructor and only read afterwards. An empty list means no restrictions, while
  // a missing key means the Default rules, so removing an empty entry would tighten its context.
  // CheckRule gets only the reason texts, so rules have to fetch their inputs themselves.
  std::map<InterstitialAdContext, std::vector<std::unique_ptr<InterstitialAdRule>>> _interstitialRules;
  // Null until the start-up step has completed.
  std::shared_ptr<AdRuleConfiguration> _adConfiguration;
  // Raised by one at each level start and set to 0 just before an interstitial is triggered.
  int _gamesPlayedSinceLastInterstitial = 0;
  int _lastPlayedLevel = 0;
  bool _currentRewardedWatchStatus = false;
  // Set by a fail and cleared only by a pass, so it survives level starts in between.
  bool _lastLevelFailed = false;
  float _currentProgressLevel = 0.0f;
  // The newest fail, not yet visible outside. After a fail at 10:00:00, a start at 10:00:30 and a
  // second fail at 10:02:00, this holds 10:02:00 while _lastFailTime stays at 10:00:00 until the
  // next start.
  std::chrono::system_clock::time_point _currentFailTime = std::chrono::system_clock::time_point::min();
  // The published copy that LastFailTime returns, written only at a level start that follows a
  // fail.
  std::chrono::system_clock::time_point _lastFailTime = std::chrono::system_clock::time_point::min();
  // Raised directly through RaiseAdEvent and not through Raise, which is why the ads switch does
  // not affect it.
  engine::Multicast<const AdImpressionData&> ImpressionDataEvent;
};

}  // namespace kivo
