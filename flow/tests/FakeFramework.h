/*
 * Test doubles for the framework's module interfaces, so the game flow can run without real SDKs.
 * FakeModule holds the life cycle the four fakes share: Initialize stores the settings, marks the
 * request and, unless told to wait, completes at once. The A/B testing and catalogue fakes answer
 * from public containers that a test fills, while the consent fake takes no action. The ad fake
 * logs show, hide and readiness calls as strings and keeps only the rewarded callbacks, which
 * GrantReward raises. A test that wants a delayed start clears completeAtInitialize before
 * Initialize and calls Complete itself.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/GameEventManager.h"
#include "core/IABTestingManager.h"
#include "core/IGameModManager.h"
#include "core/KivoGameManager.h"
#include "core/KivoMainThreadHost.h"
#include "core/contracts/IAdManager.h"
#include "core/contracts/IConsentManager.h"

namespace flowtest {

// The module contract for the fakes: complete at Initialize or when the test says so.
template <typename I, typename S>
class FakeModule : public I {
 public:
  // The settings and the requested flag are in place before Complete can run, so an InitCompleted
  // handler that reads them already sees their final values.
  void Initialize(std::shared_ptr<S> settings) override {
    _settings = std::move(settings);
    _requested = true;
    // With the flag off, the module stays requested but not completed until the test calls
    // Complete, which imitates a slow start-up.
    if (completeAtInitialize) Complete();
  }
  // Null until Initialize has run, and null afterwards too if it was given null settings.
  std::shared_ptr<S> GetSettings() const override { return _settings; }
  engine::Multicast<>& InitCompleted() override { return _initCompleted; }
  bool IsInitRequested() const override { return _requested; }
  bool IsInitCompleted() const override { return _completed; }
  // Disposing changes nothing: the settings and both flags stay, so a disposed fake still reports
  // itself as completed.
  void Dispose() override {}
  void Update(float) override {}
  void OnAppPause(bool) override {}
  void OnAppQuit() override {}
  // The fakes offer no start-up step, so code that collects steps has to accept null here.
  std::shared_ptr<kivo::SDKInitializationStep> GetInitializationStep() const override { return nullptr; }
  // The flag is set before the event is raised, so a handler that asks IsInitCompleted gets true.
  // Each call raises the event: with completeAtInitialize left on, calling this after Initialize
  // gives a second raise.
  void Complete() {
    _completed = true;
    _initCompleted.Raise();
  }
  // Read only inside Initialize, so changing it later does not undo or trigger a completion.
  bool completeAtInitialize = true;

 private:
  std::shared_ptr<S> _settings;
  // Neither this flag nor _completed is ever cleared; a test that needs an uninitialised module
  // creates a new fake.
  bool _requested = false;
  bool _completed = false;
  engine::Multicast<> _initCompleted;
};

// Serves integers and booleans from two public maps. The other value kinds are reported as absent
// and read as empty or zero, so code that checks the Has methods first falls back to its own
// defaults.
class FakeABTesting : public FakeModule<kivo::IABTestingManager, kivo::IABTestingSettings> {
 public:
  // Nothing in this class raises the event; a test can raise it through the returned reference
  // after filling the maps.
  engine::Multicast<>& RemoteConfigsFetched() override { return _fetched; }
  std::string GetString(const std::string&) override { return {}; }
  // The count check keeps operator[] from inserting a zero for an unknown key, which would make
  // HasInt report that key as present from then on.
  int32_t GetInt(const std::string& key) override { return ints.count(key) ? ints[key] : 0; }
  float GetFloat(const std::string&) override { return 0.0f; }
  // A missing key and a stored false both read as false; only HasBool tells them apart.
  bool GetBool(const std::string& key) override { return bools.count(key) ? bools[key] : false; }
  int64_t GetLong(const std::string&) override { return 0; }
  bool HasString(const std::string&) const override { return false; }
  // Depends on presence, not on value: after ints["a"] = 0, HasInt("a") is true and GetInt("a") is
  // 0, while an unset "b" gives false and also 0.
  bool HasInt(const std::string& key) const override { return ints.count(key) != 0; }
  bool HasFloat(const std::string&) const override { return false; }
  bool HasBool(const std::string& key) const override { return bools.count(key) != 0; }
  bool HasLong(const std::string&) const override { return false; }
  bool SetMLOverrides(kivo::MLConfigKeys) override { return false; }
  std::string GetRemoteConfigJSON() override { return {}; }

  // The maps are looked up on each call, so a value changed in the middle of a test shows at the
  // next read.
  std::map<std::string, int32_t> ints;
  std::map<std::string, bool> bools;

 private:
  engine::Multicast<> _fetched;
};

// Completes like any other module but makes no consent decision: requests and applied values leave
// no trace, and no handler is called by the fake itself.
class FakeConsent : public FakeModule<kivo::IConsentManager, kivo::IConsentSettings> {
 public:
  // ApplyConsent does not raise this event. A test that needs subscribers to react raises it
  // through the returned reference, with all four arguments.
  engine::Multicast<kivo::ConsentChangeReason, kivo::ConsentApplicability, bool, bool>& ConsentApplied() override {
    return _applied;
  }
  void ApplyConsent(kivo::ConsentChangeReason, bool, bool, bool) override {}
  // A default-constructed routine, so the fake itself adds no popup and no waiting.
  engine::Routine RequestConsent() override { return {}; }

 private:
  engine::Multicast<kivo::ConsentChangeReason, kivo::ConsentApplicability, bool, bool> _applied;
};

// Supplies the level order and the excluded levels only; each item lookup comes back null or
// empty, as if the catalogue held no content.
class FakeCatalog : public FakeModule<kivo::IGameModManager, kivo::IGameModSettings> {
 public:
  kivo::ContentItemPtr GetContentItemById(int32_t) const override { return nullptr; }
  kivo::ContentItems GetContentItemsById(const std::vector<int32_t>&) const override { return {}; }
  kivo::ContentItemPtr GetContentItemByName(const std::string&) const override { return nullptr; }
  std::shared_ptr<kivo::RewardContentItem> GetRewardItem(int32_t) const override { return nullptr; }
  // Returned by value, so a caller that edits its list leaves the fake's own list unchanged.
  std::vector<int32_t> GetExcludedLevels() const override { return excluded; }
  // The excluded levels are not taken out here: with sequence {3, 1, 2} and excluded {1}, all
  // three entries are returned and the filtering is left to the caller.
  std::vector<int32_t> GetLevelSequence() const override { return sequence; }

  std::vector<int32_t> sequence;
  std::vector<int32_t> excluded;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// The ad module's interface, recording the calls the game flow makes; a granted reward is raised by
// the test with GrantReward.
class FakeAdManager : public FakeModule<kivo::IAdManager, kivo::IAdSettings> {
 public:
  using AdRuleConfiguration = kivo::AdRuleConfiguration;
  using ConsentApplicability = kivo::ConsentApplicability;
  using BannerPosition = kivo::BannerPosition;
  using InterstitialAdContext = kivo::InterstitialAdContext;
  using AdProviderEventType = kivo::AdProviderEventType;
  using AdImpressionData = kivo::AdImpressionData;
  using ImpressionDataEventCallback = kivo::ImpressionDataEventCallback;
  using OnAdProviderEventSent = kivo::OnAdProviderEventSent;
  using BannerVisibilityChangeDelegate = kivo::BannerVisibilityChangeDelegate;
  using OnBannerAdClicked = kivo::OnBannerAdClicked;
  using OnBannerAdFailed = kivo::OnBannerAdFailed;
  using OnBannerAdImpression = kivo::OnBannerAdImpression;
  using OnBannerAdLoaded = kivo::OnBannerAdLoaded;
  using OnBannerAdRequested = kivo::OnBannerAdRequested;
  using OnInterstitialAdClicked = kivo::OnInterstitialAdClicked;
  using OnInterstitialAdDismissed = kivo::OnInterstitialAdDismissed;
  using OnInterstitialAdExpired = kivo::OnInterstitialAdExpired;
  using OnInterstitialAdFailed = kivo::OnInterstitialAdFailed;
  using OnInterstitialAdFinished = kivo::OnInterstitialAdFinished;
  using OnInterstitialAdImpression = kivo::OnInterstitialAdImpression;
  using OnInterstitialAdLoaded = kivo::OnInterstitialAdLoaded;
  using OnInterstitialAdRejected = kivo::OnInterstitialAdRejected;
  using OnInterstitialAdRequested = kivo::OnInterstitialAdRequested;
  using OnInterstitialAdTriggered = kivo::OnInterstitialAdTriggered;
  using OnRewardedAdClicked = kivo::OnRewardedAdClicked;
  using OnRewardedAdDismissed = kivo::OnRewardedAdDismissed;
  using OnRewardedAdExpired = kivo::OnRewardedAdExpired;
  using OnRewardedAdFailed = kivo::OnRewardedAdFailed;
  using OnRewardedAdFinished = kivo::OnRewardedAdFinished;
  using OnRewardedAdImpression = kivo::OnRewardedAdImpression;
  using OnRewardedAdLoaded = kivo::OnRewardedAdLoaded;
  using OnRewardedAdRequested = kivo::OnRewardedAdRequested;
  using OnRewardedAdRewarded = kivo::OnRewardedAdRewarded;
  using OnRewardedAdStatusChanged = kivo::OnRewardedAdStatusChanged;
  using OnRewardedAdTriggered = kivo::OnRewardedAdTriggered;

  // Null, so code that reads the rule configuration through this fake must handle its absence.
  std::shared_ptr<AdRuleConfiguration> AdConfiguration() const override { return {}; }
  // A default time_point is the clock's epoch, so the last failure lies far in the past and a
  // retry delay measured from it has long run out.
  std::chrono::system_clock::time_point LastFailTime() const override { return {}; }
  // This and the next three getters are constant and do not follow the recorded calls, so the fake
  // never builds up a play or watch history.
  int GamesPlayedSinceLastInterstitial() const override { return 0; }
  int LastPlayedLevel() const override { return 0; }
  bool CurrentRewardedWatchStatus() const override { return false; }
  float CurrentProgressLevel() const override { return 0; }
  // Impression and provider events are dropped on both sides: subscribing keeps no callback and
  // dispatching reaches nobody.
  void SubscribeImpressionDataEvent(const ImpressionDataEventCallback& callback) override {}
  void UnsubscribeImpressionDataEvent(const ImpressionDataEventCallback& callback) override {}
  void DispatchImpressionDataEvent(const AdImpressionData& adImpressionData) override {}
  void SubscribeAdProviderEvent(AdProviderEventType eventType, const OnAdProviderEventSent& callback) override {}
  void UnsubscribeAdProviderEvent(AdProviderEventType eventType, const OnAdProviderEventSent& callback) override {}
  void DispatchAdProviderEvent(AdProviderEventType eventType, const std::vector<std::string>& eventData) override {}
  // The context becomes part of the entry, so a test looks for the full text, for example
  // "ShowRewardedAd(WeekCompleted)". No reward follows by itself; the test calls GrantReward for
  // that.
  void ShowRewardedAd(const std::string& context) override { calls.push_back("ShowRewardedAd(" + context + ")"); }
  // The question is recorded as well as the answer given, so a test that compares the whole list
  // must allow for this entry.
  bool RewardedAdReadyToShow() override {
    calls.push_back("RewardedAdReadyToShow");
    return rewardedReady;
  }
  // Among the rewarded-ad events, only the rewarded one stores its callbacks; the others accept a
  // subscription and forget it.
  void SubscribeRewardedAdTriggered(const OnRewardedAdTriggered& callback) override {}
  void SubscribeRewardedAdImpression(const OnRewardedAdImpression& callback) override {}
  void SubscribeRewardedAdClicked(const OnRewardedAdClicked& callback) override {}
  void SubscribeRewardedAdDismissed(const OnRewardedAdDismissed& callback) override {}
  void SubscribeRewardedAdStatusChanged(const OnRewardedAdStatusChanged& callback) override {}
  // Puts the callback into the event that GrantReward raises, which is the one way a reward
  // reaches the game flow through this fake.
  void SubscribeRewardedAdRewarded(const OnRewardedAdRewarded& callback) override { callback.AddTo(rewarded); }
  void SubscribeRewardedAdRequested(const OnRewardedAdRequested& callback) override {}
  void SubscribeRewardedAdLoaded(const OnRewardedAdLoaded& callback) override {}
  void SubscribeRewardedAdFailed(const OnRewardedAdFailed& callback) override {}
  void SubscribeRewardedAdExpired(const OnRewardedAdExpired& callback) override {}
  void SubscribeRewardedAdFinished(const OnRewardedAdFinished& callback) override {}
  void UnsubscribeRewardedAdTriggered(const OnRewardedAdTriggered& callback) override {}
  void UnsubscribeRewardedAdImpression(const OnRewardedAdImpression& callback) override {}
  void UnsubscribeRewardedAdClicked(const OnRewardedAdClicked& callback) override {}
  void UnsubscribeRewardedAdDismissed(const OnRewardedAdDismissed& callback) override {}
  void UnsubscribeRewardedAdStatusChanged(const OnRewardedAdStatusChanged& callback) override {}
  // Undoes the matching subscription, so a page that unsubscribes properly no longer hears a later
  // GrantReward.
  void UnsubscribeRewardedAdRewarded(const OnRewardedAdRewarded& callback) override { callback.RemoveFrom(rewarded); }
  void UnsubscribeRewardedAdRequested(const OnRewardedAdRequested& callback) override {}
  void UnsubscribeRewardedAdLoaded(const OnRewardedAdLoaded& callback) override {}
  void UnsubscribeRewardedAdFailed(const OnRewardedAdFailed& callback) override {}
  void UnsubscribeRewardedAdExpired(const OnRewardedAdExpired& callback) override {}
  void UnsubscribeRewardedAdFinished(const OnRewardedAdFinished& callback) override {}
  void CallbackRewardedAdTriggered(const std::string& context, const std::string& adUnitID) override {}
  void CallbackRewardedAdImpression(const std::string& rewardType, const std::string& adNetwork,
                                    const std::string& placementId, double revenue, const std::string& adUnitID,
                                    int priority) override {}
  void CallbackRewardedAdClicked(const std::string& context, const std::string& adUnitID) override {}
  void CallbackRewardedAdDismissed(const std::string& context, const std::string& adUnitID) override {}
  void CallbackRewardedAdStatusChanged(const std::string& adUnitID, bool status) override {}
  // Empty like the other provider callbacks: calling it does not reach the rewarded subscribers,
  // so tests use GrantReward instead.
  void CallbackRewardedAdRewarded(const std::string& context, const std::string& adUnitID) override {}
  void CallbackRewardedAdRequested(const std::string& adUnitID, const std::string& keywords) override {}
  void CallbackRewardedAdLoaded(const std::string& adUnitID) override {}
  void CallbackRewardedAdFailed(const std::string& adUnitID, const std::string& reason) override {}
  void CallbackRewardedAdExpired(const std::string& adUnitID) override {}
  void CallbackRewardedAdFinished(const std::string& context, const std::string& adUnitID) override {}
  // The attempt is recorded even when the answer is false, so an entry in calls means that an ad
  // was asked for, not that one was shown.
  bool ShowInterstitialAd() override {
    calls.push_back("ShowInterstitialAd");
    return interstitialReady;
  }
  // The word in brackets is fixed text, not the context's value. It keeps this overload apart from
  // the plain one, so Count("ShowInterstitialAd") does not include these calls.
  bool ShowInterstitialAd(InterstitialAdContext context) override {
    calls.push_back("ShowInterstitialAd(context)");
    return interstitialReady;
  }
  bool InterstitialAdReadyToShow() override {
    calls.push_back("InterstitialAdReadyToShow");
    return interstitialReady;
  }
  // Interstitial subscriptions are all dropped, so flow code that waits for a dismissed or
  // finished event gets none from this fake.
  void SubscribeInterstitialAdTriggered(const OnInterstitialAdTriggered& callback) override {}
  void SubscribeInterstitialAdRejected(const OnInterstitialAdRejected& callback) override {}
  void SubscribeInterstitialAdImpression(const OnInterstitialAdImpression& callback) override {}
  void SubscribeInterstitialAdClicked(const OnInterstitialAdClicked& callback) override {}
  void SubscribeInterstitialAdDismissed(const OnInterstitialAdDismissed& callback) override {}
  void SubscribeInterstitialAdRequested(const OnInterstitialAdRequested& callback) override {}
  void SubscribeInterstitialAdLoaded(const OnInterstitialAdLoaded& callback) override {}
  void SubscribeInterstitialAdFailed(const OnInterstitialAdFailed& callback) override {}
  void SubscribeInterstitialAdExpired(const OnInterstitialAdExpired& callback) override {}
  void SubscribeInterstitialAdFinished(const OnInterstitialAdFinished& callback) override {}
  void UnsubscribeInterstitialAdTriggered(const OnInterstitialAdTriggered& callback) override {}
  void UnsubscribeInterstitialAdRejected(const OnInterstitialAdRejected& callback) override {}
  void UnsubscribeInterstitialAdImpression(const OnInterstitialAdImpression& callback) override {}
  void UnsubscribeInterstitialAdClicked(const OnInterstitialAdClicked& callback) override {}
  void UnsubscribeInterstitialAdDismissed(const OnInterstitialAdDismissed& callback) override {}
  void UnsubscribeInterstitialAdRequested(const OnInterstitialAdRequested& callback) override {}
  void UnsubscribeInterstitialAdLoaded(const OnInterstitialAdLoaded& callback) override {}
  void UnsubscribeInterstitialAdFailed(const OnInterstitialAdFailed& callback) override {}
  void UnsubscribeInterstitialAdExpired(const OnInterstitialAdExpired& callback) override {}
  void UnsubscribeInterstitialAdFinished(const OnInterstitialAdFinished& callback) override {}
  void CallbackInterstitialAdTriggered(const std::string& context, const std::string& adUnitID) override {}
  void CallbackInterstitialAdRejected(const std::string& context, const std::string& adUnitID,
                                      const std::string& reason) override {}
  void CallbackInterstitialAdImpression(const std::string& context, const std::string& adNetwork,
                                        const std::string& placementId, double revenue, const std::string& adUnitID,
                                        int priority) override {}
  void CallbackInterstitialAdClicked(const std::string& context, const std::string& adUnitID) override {}
  void CallbackInterstitialAdDismissed(const std::string& context, const std::string& adUnitID) override {}
  void CallbackInterstitialAdRequested(const std::string& context, const std::string& adUnitID,
                                       const std::string& keywords) override {}
  void CallbackInterstitialAdLoaded(const std::string& context, const std::string& adUnitID) override {}
  void CallbackInterstitialAdFailed(const std::string& context, const std::string& adUnitID,
                                    const std::string& reason) override {}
  void CallbackInterstitialAdExpired(const std::string& context, const std::string& adUnitID) override {}
  void CallbackInterstitialAdFinished(const std::string& context, const std::string& adUnitID) override {}
  // Zero for any width, so a layout that makes room for the banner reserves nothing.
  float GetBannerHeight(float width) override { return 0; }
  // The position is written as its number and the parts are joined without spaces: a position of
  // value 1 with width 320 and height 50 gives "ShowBannerAd(1,320,50)".
  void ShowBannerAd(BannerPosition bannerPosition, int bannerWidth, int bannerHeight) override {
    calls.push_back("ShowBannerAd(" + std::to_string(static_cast<int>(bannerPosition)) + "," +
                    std::to_string(bannerWidth) + "," + std::to_string(bannerHeight) + ")");
  }
  void HideBannerAd() override { calls.push_back("HideBannerAd"); }
  void SubscribeBannerImpression(const OnBannerAdImpression& callback) override {}
  void SubscribeBannerAdClicked(const OnBannerAdClicked& callback) override {}
  void SubscribeBannerAdRequested(const OnBannerAdRequested& callback) override {}
  void SubscribeBannerAdLoaded(const OnBannerAdLoaded& callback) override {}
  void SubscribeBannerAdFailed(const OnBannerAdFailed& callback) override {}
  void SubscribeBannerVisibilityChanged(const BannerVisibilityChangeDelegate& callback) override {}
  void UnsubscribeBannerImpression(const OnBannerAdImpression& callback) override {}
  void UnsubscribeBannerAdClicked(const OnBannerAdClicked& callback) override {}
  void UnsubscribeBannerAdRequested(const OnBannerAdRequested& callback) override {}
  void UnsubscribeBannerAdLoaded(const OnBannerAdLoaded& callback) override {}
  void UnsubscribeBannerAdFailed(const OnBannerAdFailed& callback) override {}
  void UnsubscribeBannerVisibilityChanged(const BannerVisibilityChangeDelegate& callback) override {}
  void CallbackBannerAdImpression(const std::string& adNetwork, const std::string& placementId, double revenue,
                                  const std::string& adUnitID, int priority) override {}
  void CallbackBannerAdClicked(bool success, const std::string& adUnitID) override {}
  void CallbackBannerAdRequested(const std::string& adUnitID, const std::string& keywords) override {}
  void CallbackBannerAdLoaded(const std::string& adUnitID) override {}
  void CallbackBannerAdFailed(const std::string& adUnitID, const std::string& reason) override {}
  void CallbackBannerVisibilityChanged(bool bannerVisibility) override {}
  ConsentApplicability IsConsentApplicable() override { return {}; }

  // Works whether or not an ad was shown or rewardedReady is set, so the test decides when the
  // reward comes. The context should equal the one the page passed to ShowRewardedAd if
  // subscribers compare it.
  void GrantReward(const std::string& context) { rewarded.Raise(context, "test-unit"); }
  // Counts entries equal to the whole string, not prefixes: with HideBannerAd, ShowInterstitialAd,
  // HideBannerAd recorded, Count("HideBannerAd") adds 1, 0 and 1 and returns 2.
  size_t Count(const std::string& call) const {
    size_t n = 0;
    for (const auto& c : calls) n += c == call ? 1 : 0;
    return n;
  }

  // Affects only the answer of RewardedAdReadyToShow; ShowRewardedAd records its call either way.
  bool rewardedReady = false;
  // Shared by the readiness query and both show overloads, so they cannot disagree within a test
  // unless it changes the flag between calls.
  bool interstitialReady = false;
  // Kept in call order and never emptied by the fake; a test that checks one step at a time clears
  // it in between.
  std::vector<std::string> calls;
  engine::Multicast<const std::string&, const std::string&> rewarded;
};
#pragma GCC diagnostic pop

}  // namespace flowtest
