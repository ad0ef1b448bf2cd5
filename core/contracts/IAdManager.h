/*
 * Declares the contract between advertising and the rest of the program; apart from a defaulted
 * destructor there is no code here. Settings reach the manager through IConfigurable, and the
 * manager takes show requests and passes on what happens to the ads. Subscribe, Unsubscribe and
 * Callback methods come in threes that share one delegate type, and the Callback arguments follow
 * that delegate's signature. A change to a delegate in AdTypes.h therefore has to be carried into
 * the matching Callback method and into the classes that implement it.
 */
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/IModule.h"
#include "core/contracts/AdTypes.h"
#include "core/contracts/ConsentTypes.h"

namespace kivo {

// Forward declarations are enough here, because both types appear only inside shared_ptr return
// types; a caller that uses the objects must include their definitions.
class AdRuleConfiguration;
class IAdProviderAdapter;

// The ad module's settings: ad units, the mediation SDK key, ad-network ids and attribution tokens.
class IAdSettings {
 public:
  virtual ~IAdSettings() = default;
  // The string getters return references, so an implementation must hand out strings that outlive
  // the call, such as members, and not a value built inside the getter. A caller that needs the
  // text for longer than the settings object lives must copy it.
  virtual const std::string& GetAppID() const = 0;
  virtual const std::string& GetIronSourceApplicationKey() const = 0;
  virtual const std::string& GetInterstitialAdID() const = 0;
  virtual const std::string& GetRewardedAdID() const = 0;
  virtual const std::string& GetBannerAdID() const = 0;
  virtual const std::string& GetMintegralAppID() const = 0;
  virtual const std::string& GetMintegralAppKey() const = 0;
  virtual const std::string& GetGADAppId() const = 0;
  virtual const std::string& GetAppLovinSDKKey() const = 0;
  virtual const std::string& GetSnapAppStoreAppId() const = 0;
  virtual const std::string& GetSKAdNetworkIDs() const = 0;
  // A new adapter on every call.
  virtual std::shared_ptr<IAdProviderAdapter> GetAdapter() const = 0;
  virtual const std::string& GetAdjustIAPToken() const = 0;
  virtual const std::string& GetAdjustSubscriptionToken() const = 0;
  virtual const std::string& GetAdjustPrePermissionPromptToken() const = 0;
  virtual const std::string& GetAdjustApplePopupToken() const = 0;
  virtual const std::string& GetAdNetworkGameID() const = 0;
};

// How every other part reaches advertising: showing ads, and one listener event per step of an ad's
// life (Subscribe/Unsubscribe by the listeners, Callback by the provider adapter).
class IAdManager : public IModule, public IConfigurable<IAdSettings> {
 public:
  // 1-6
  virtual std::shared_ptr<AdRuleConfiguration> AdConfiguration() const = 0;
  // A wall-clock time_point, not the int64_t milliseconds of server time that TrackingData keeps,
  // so the two need a conversion and a common clock before they can be compared.
  virtual std::chrono::system_clock::time_point LastFailTime() const = 0;
  virtual int GamesPlayedSinceLastInterstitial() const = 0;
  virtual int LastPlayedLevel() const = 0;
  virtual bool CurrentRewardedWatchStatus() const = 0;
  virtual float CurrentProgressLevel() const = 0;

  // 7-12
  virtual void SubscribeImpressionDataEvent(const ImpressionDataEventCallback& callback) = 0;
  // Removal takes the callback itself, since subscribing returns nothing to hold on to; a listener
  // must therefore keep the delegate it subscribed with. The same holds for the other Unsubscribe
  // methods below.
  virtual void UnsubscribeImpressionDataEvent(const ImpressionDataEventCallback& callback) = 0;
  // Carries a whole impression in one struct for any ad format, with the format, currency and
  // precision as fields. The impression callbacks for the single formats pass loose arguments
  // instead and have no currency, but they add a priority that the struct lacks.
  virtual void DispatchImpressionDataEvent(const AdImpressionData& adImpressionData) = 0;
  // The event type is part of the subscription, so the same type must be given again to
  // unsubscribe. OnAdjustUserIDReadyToSet is the one value the enum has.
  virtual void SubscribeAdProviderEvent(AdProviderEventType eventType, const OnAdProviderEventSent& callback) = 0;
  virtual void UnsubscribeAdProviderEvent(AdProviderEventType eventType, const OnAdProviderEventSent& callback) = 0;
  // The data is a plain list of strings without names, so sender and listener must agree on its
  // order for the given event type.
  virtual void DispatchAdProviderEvent(AdProviderEventType eventType, const std::vector<std::string>& eventData) = 0;

  // 13-47: rewarded
  virtual void ShowRewardedAd(const std::string& context) = 0;
  // ShowRewardedAd returns nothing, so this is the question to ask beforehand, and the listener
  // events tell what followed. It is not const and can't be called through a const reference.
  virtual bool RewardedAdReadyToShow() = 0;
  virtual void SubscribeRewardedAdTriggered(const OnRewardedAdTriggered& callback) = 0;
  virtual void SubscribeRewardedAdImpression(const OnRewardedAdImpression& callback) = 0;
  virtual void SubscribeRewardedAdClicked(const OnRewardedAdClicked& callback) = 0;
  virtual void SubscribeRewardedAdDismissed(const OnRewardedAdDismissed& callback) = 0;
  // Status belongs to an ad unit and not to one showing, so the delegate has the unit id first and
  // no context.
  virtual void SubscribeRewardedAdStatusChanged(const OnRewardedAdStatusChanged& callback) = 0;
  virtual void SubscribeRewardedAdRewarded(const OnRewardedAdRewarded& callback) = 0;
  // Requests, loads, failures and expiries of rewarded ads are told by ad unit only: they have no
  // context argument, unlike their interstitial counterparts. Handlers copied from one group to
  // the other need their arguments shifted.
  virtual void SubscribeRewardedAdRequested(const OnRewardedAdRequested& callback) = 0;
  virtual void SubscribeRewardedAdLoaded(const OnRewardedAdLoaded& callback) = 0;
  virtual void SubscribeRewardedAdFailed(const OnRewardedAdFailed& callback) = 0;
  virtual void SubscribeRewardedAdExpired(const OnRewardedAdExpired& callback) = 0;
  virtual void SubscribeRewardedAdFinished(const OnRewardedAdFinished& callback) = 0;
  virtual void UnsubscribeRewardedAdTriggered(const OnRewardedAdTriggered& callback) = 0;
  virtual void UnsubscribeRewardedAdImpression(const OnRewardedAdImpression& callback) = 0;
  virtual void UnsubscribeRewardedAdClicked(const OnRewardedAdClicked& callback) = 0;
  virtual void UnsubscribeRewardedAdDismissed(const OnRewardedAdDismissed& callback) = 0;
  virtual void UnsubscribeRewardedAdStatusChanged(const OnRewardedAdStatusChanged& callback) = 0;
  virtual void UnsubscribeRewardedAdRewarded(const OnRewardedAdRewarded& callback) = 0;
  virtual void UnsubscribeRewardedAdRequested(const OnRewardedAdRequested& callback) = 0;
  virtual void UnsubscribeRewardedAdLoaded(const OnRewardedAdLoaded& callback) = 0;
  virtual void UnsubscribeRewardedAdFailed(const OnRewardedAdFailed& callback) = 0;
  virtual void UnsubscribeRewardedAdExpired(const OnRewardedAdExpired& callback) = 0;
  virtual void UnsubscribeRewardedAdFinished(const OnRewardedAdFinished& callback) = 0;
  virtual void CallbackRewardedAdTriggered(const std::string& context, const std::string& adUnitID) = 0;
  // The first argument is a reward type, where the interstitial counterpart has a context. Four of
  // the arguments are strings, so swapped values still compile and would reach listeners in the
  // wrong places.
  virtual void CallbackRewardedAdImpression(const std::string& rewardType, const std::string& adNetwork,
                                            const std::string& placementId, double revenue, const std::string& adUnitID,
                                            int priority) = 0;
  virtual void CallbackRewardedAdClicked(const std::string& context, const std::string& adUnitID) = 0;
  virtual void CallbackRewardedAdDismissed(const std::string& context, const std::string& adUnitID) = 0;
  virtual void CallbackRewardedAdStatusChanged(const std::string& adUnitID, bool status) = 0;
  virtual void CallbackRewardedAdRewarded(const std::string& context, const std::string& adUnitID) = 0;
  virtual void CallbackRewardedAdRequested(const std::string& adUnitID, const std::string& keywords) = 0;
  virtual void CallbackRewardedAdLoaded(const std::string& adUnitID) = 0;
  virtual void CallbackRewardedAdFailed(const std::string& adUnitID, const std::string& reason) = 0;
  virtual void CallbackRewardedAdExpired(const std::string& adUnitID) = 0;
  virtual void CallbackRewardedAdFinished(const std::string& context, const std::string& adUnitID) = 0;

  // 48-80: interstitial
  virtual bool ShowInterstitialAd() = 0;  // context Default
  // The context goes in as an enum but comes back to listeners as text: InsteadOfRewarded, value
  // 2, is kInterstitialAdContextNames[2], the string "InsteadOfRewarded". Unlike ShowRewardedAd,
  // this call gives the caller a bool at once.
  virtual bool ShowInterstitialAd(InterstitialAdContext context) = 0;
  virtual bool InterstitialAdReadyToShow() = 0;
  virtual void SubscribeInterstitialAdTriggered(const OnInterstitialAdTriggered& callback) = 0;
  // Found only for interstitials: rewarded ads and banners have no rejected event. The requested
  // and failed delegates also take three strings, which makes them the same type, so a callback
  // subscribed to the wrong one of these still compiles.
  virtual void SubscribeInterstitialAdRejected(const OnInterstitialAdRejected& callback) = 0;
  virtual void SubscribeInterstitialAdImpression(const OnInterstitialAdImpression& callback) = 0;
  virtual void SubscribeInterstitialAdClicked(const OnInterstitialAdClicked& callback) = 0;
  virtual void SubscribeInterstitialAdDismissed(const OnInterstitialAdDismissed& callback) = 0;
  virtual void SubscribeInterstitialAdRequested(const OnInterstitialAdRequested& callback) = 0;
  virtual void SubscribeInterstitialAdLoaded(const OnInterstitialAdLoaded& callback) = 0;
  virtual void SubscribeInterstitialAdFailed(const OnInterstitialAdFailed& callback) = 0;
  virtual void SubscribeInterstitialAdExpired(const OnInterstitialAdExpired& callback) = 0;
  virtual void SubscribeInterstitialAdFinished(const OnInterstitialAdFinished& callback) = 0;
  virtual void UnsubscribeInterstitialAdTriggered(const OnInterstitialAdTriggered& callback) = 0;
  virtual void UnsubscribeInterstitialAdRejected(const OnInterstitialAdRejected& callback) = 0;
  virtual void UnsubscribeInterstitialAdImpression(const OnInterstitialAdImpression& callback) = 0;
  virtual void UnsubscribeInterstitialAdClicked(const OnInterstitialAdClicked& callback) = 0;
  virtual void UnsubscribeInterstitialAdDismissed(const OnInterstitialAdDismissed& callback) = 0;
  virtual void UnsubscribeInterstitialAdRequested(const OnInterstitialAdRequested& callback) = 0;
  virtual void UnsubscribeInterstitialAdLoaded(const OnInterstitialAdLoaded& callback) = 0;
  virtual void UnsubscribeInterstitialAdFailed(const OnInterstitialAdFailed& callback) = 0;
  virtual void UnsubscribeInterstitialAdExpired(const OnInterstitialAdExpired& callback) = 0;
  virtual void UnsubscribeInterstitialAdFinished(const OnInterstitialAdFinished& callback) = 0;
  virtual void CallbackInterstitialAdTriggered(const std::string& context, const std::string& adUnitID) = 0;
  virtual void CallbackInterstitialAdRejected(const std::string& context, const std::string& adUnitID,
                                              const std::string& reason) = 0;
  virtual void CallbackInterstitialAdImpression(const std::string& context, const std::string& adNetwork,
                                                const std::string& placementId, double revenue,
                                                const std::string& adUnitID, int priority) = 0;
  virtual void CallbackInterstitialAdClicked(const std::string& context, const std::string& adUnitID) = 0;
  virtual void CallbackInterstitialAdDismissed(const std::string& context, const std::string& adUnitID) = 0;
  virtual void CallbackInterstitialAdRequested(const std::string& context, const std::string& adUnitID,
                                               const std::string& keywords) = 0;
  virtual void CallbackInterstitialAdLoaded(const std::string& context, const std::string& adUnitID) = 0;
  virtual void CallbackInterstitialAdFailed(const std::string& context, const std::string& adUnitID,
                                            const std::string& reason) = 0;
  virtual void CallbackInterstitialAdExpired(const std::string& context, const std::string& adUnitID) = 0;
  virtual void CallbackInterstitialAdFinished(const std::string& context, const std::string& adUnitID) = 0;

  // 81-101: banner (the impression is subscribed as BannerImpression, raised as BannerAdImpression)
  virtual float GetBannerHeight(float width) = 0;
  // The sizes are whole numbers while GetBannerHeight works in float, so a caller that feeds its
  // result in here must choose how to round; a plain conversion cuts 50.9 to 50.
  virtual void ShowBannerAd(BannerPosition bannerPosition, int bannerWidth, int bannerHeight) = 0;
  virtual void HideBannerAd() = 0;
  virtual void SubscribeBannerImpression(const OnBannerAdImpression& callback) = 0;
  virtual void SubscribeBannerAdClicked(const OnBannerAdClicked& callback) = 0;
  virtual void SubscribeBannerAdRequested(const OnBannerAdRequested& callback) = 0;
  virtual void SubscribeBannerAdLoaded(const OnBannerAdLoaded& callback) = 0;
  virtual void SubscribeBannerAdFailed(const OnBannerAdFailed& callback) = 0;
  virtual void SubscribeBannerVisibilityChanged(const BannerVisibilityChangeDelegate& callback) = 0;
  virtual void UnsubscribeBannerImpression(const OnBannerAdImpression& callback) = 0;
  virtual void UnsubscribeBannerAdClicked(const OnBannerAdClicked& callback) = 0;
  virtual void UnsubscribeBannerAdRequested(const OnBannerAdRequested& callback) = 0;
  virtual void UnsubscribeBannerAdLoaded(const OnBannerAdLoaded& callback) = 0;
  virtual void UnsubscribeBannerAdFailed(const OnBannerAdFailed& callback) = 0;
  virtual void UnsubscribeBannerVisibilityChanged(const BannerVisibilityChangeDelegate& callback) = 0;
  // A banner has neither context nor reward type, so the ad network comes first; the remaining
  // order matches the other two impression callbacks.
  virtual void CallbackBannerAdImpression(const std::string& adNetwork, const std::string& placementId, double revenue,
                                          const std::string& adUnitID, int priority) = 0;
  virtual void CallbackBannerAdClicked(bool success, const std::string& adUnitID) = 0;
  virtual void CallbackBannerAdRequested(const std::string& adUnitID, const std::string& keywords) = 0;
  virtual void CallbackBannerAdLoaded(const std::string& adUnitID) = 0;
  virtual void CallbackBannerAdFailed(const std::string& adUnitID, const std::string& reason) = 0;
  // ShowBannerAd and HideBannerAd return nothing, so listeners learn of the banner's visibility
  // through this event. It names no ad unit.
  virtual void CallbackBannerVisibilityChanged(bool bannerVisibility) = 0;

  // 102
  virtual ConsentApplicability IsConsentApplicable() = 0;
};

}  // namespace kivo
