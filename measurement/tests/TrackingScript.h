/*
 * Builds a fixed list of labelled calls that can be replayed on an adaptor. A test takes the list,
 * walks through it and passes its own adaptor to each `track`, then looks up what it expects by
 * `title`. The functions capture nothing and the arguments are constants, so the same list can
 * drive several adaptors and give each the same input. Any state that builds up between calls
 * belongs to the adaptor.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "measurement/AnalyticsAdaptor.h"

namespace measuretest {

// One call of every tracking operation of the adaptor contract, with a well-formed payload; golden
// tables name the calls by `title`.
struct TrackingCall {
  // Serves as the lookup key, so it has to stay unique in the list, and renaming it means renaming
  // the matching golden entries.
  std::string title;
  // Takes the adaptor by reference: the caller owns it and decides whether the calls share one
  // instance or get a new one each.
  std::function<void(kivo::AnalyticsAdaptor&)> track;
};

// Returns a new vector on each call, so a caller may filter or reorder its copy. The elements are
// copied out of an initializer list, so a lambda added here must be copyable.
inline std::vector<TrackingCall> EveryTrackingCall() {
  using A = kivo::AnalyticsAdaptor;
  using kivo::ConsentApplicability;
  using kivo::ConsentChangeReason;
  // The order is not that of a real play session: "session start" comes after the level and ad
  // calls, and level "4" fails without having started. An adaptor that keeps state between calls
  // sees them in this order. The session payloads do agree with each other: the end time
  // 1700000600000 less the start time 1700000000000 is the 600000 passed after them.
  return {
      {"level start",
       [](A& a) {
         a.TrackLevelStart({"3", "10", "uniqueLevelID", "MirrorScene"});
       }},
      {"level complete",
       [](A& a) {
         // Differs from the start payload only in its second value, 25 instead of 10, so output
         // that mixes up the two calls can be noticed.
         a.TrackLevelComplete({"3", "25", "uniqueLevelID", "MirrorScene"});
       }},
      {"level fail",
       [](A& a) {
         a.TrackLevelFail({"4", "0.5"});
       }},
      {"custom event",
       [](A& a) {
         // The event name comes first, followed by keys and values in turn, here one pair with
         // "from" set to "menu". The next entry sends the name alone, which covers the empty list
         // of pairs.
         a.TrackCustomEvent({"Shop_Open", "from", "menu"});
       }},
      {"custom event without pairs", [](A& a) { a.TrackCustomEvent({"Daily_Gift"}); }},
      {"level progress",
       [](A& a) {
         a.TrackLevelProgress({"5", "0.75"});
       }},
      {"level resumed",
       [](A& a) {
         a.TrackLevelResumed({"5", "0.25", "RewardedVideo"});
       }},
      {"purchase request",
       [](A& a) {
         // Amounts in the purchase and subscription payloads are text, while the ad impressions
         // below pass theirs as numbers.
         a.TrackIAPRequested({"USD", "4.99", "coins", "pack_small", "shop"});
       }},
      {"purchase response",
       [](A& a) {
         // Carries the request's currency, amount and pack behind a leading receipt, and ends with
         // the outcome as the text "True" rather than a bool.
         a.TrackIAPResponse({"receipt-xyz", "USD", "4.99", "consumable", "pack_small", "shop", "True"});
       }},
      {"subscription request",
       [](A& a) {
         a.TrackSubscriptionRequested({"EUR", "0.99", "monthly", "vip"});
       }},
      {"subscription response",
       [](A& a) {
         // Takes the other branch from the purchase response: "No_Receipt" stands in the receipt's
         // place and the outcome is "False".
         a.TrackSubscriptionResponse({"No_Receipt", "EUR", "0.99", "monthly", "vip", "False"});
       }},
      {"resource progression", [](A& a) { a.TrackResourceProgression(50); }},
      {"resource from ad", [](A& a) { a.TrackResourceAd(20); }},
      {"custom ad impression",
       [](A& a) {
         // Each impression in the list has its own amount (0.0125, 0.02, 0.01 and 0.0005), so a
         // value that turns up under the wrong ad type can be recognised.
         a.TrackCustomAdImpression(
             {"Unity Ads", kivo::AdFormat::Interstitial, "int-unit", "Interstitial", 0.0125, "USD", "exact"});
       }},
      {"rewarded trigger", [](A& a) { a.TrackRewardedAdTrigger("NextScene_BabyBored", "rew-unit"); }},
      {"rewarded impression",
       [](A& a) { a.TrackRewardedAdImpression("ExtraCoin", "Mintegral", "np_rew", 0.02, "rew-unit"); }},
      {"rewarded click", [](A& a) { a.TrackRewardedAdClick("ExtraCoin", "rew-unit"); }},
      {"rewarded dismiss", [](A& a) { a.TrackRewardedAdDismiss("ExtraCoin", "rew-unit"); }},
      {"rewarded status", [](A& a) { a.TrackRewardedAdStatusChanged("rew-unit", true); }},
      {"rewarded reward", [](A& a) { a.TrackRewardedAdReward("ExtraCoin", "rew-unit"); }},
      {"rewarded requested", [](A& a) { a.TrackRewardedAdRequested("rew-unit", "level:3"); }},
      {"rewarded loaded", [](A& a) { a.TrackRewardedAdLoaded("rew-unit"); }},
      {"rewarded failed", [](A& a) { a.TrackRewardedAdFailed("rew-unit", "No Fill"); }},
      {"interstitial trigger", [](A& a) { a.TrackInterstitialAdTrigger("Default", "int-unit"); }},
      {"interstitial rejected",
       [](A& a) { a.TrackInterstitialAdRejected("Default", "int-unit", "MinTimeSinceLogin"); }},
      {"interstitial impression",
       [](A& a) { a.TrackInterstitialAdImpression("AfterResume", "AppLovin", "np_int", 0.01, "int-unit"); }},
      {"interstitial click", [](A& a) { a.TrackInterstitialAdClick("Default", "int-unit"); }},
      {"interstitial dismiss", [](A& a) { a.TrackInterstitialAdDismiss("Default", "int-unit"); }},
      {"interstitial requested", [](A& a) { a.TrackInterstitialAdRequested("Default", "int-unit", "level:3"); }},
      {"interstitial loaded", [](A& a) { a.TrackInterstitialAdLoaded("Default", "int-unit"); }},
      {"interstitial failed", [](A& a) { a.TrackInterstitialAdFailed("Default", "int-unit", "Timeout"); }},
      {"vibration button", [](A& a) { a.TrackSettingsVibrationClick({"True"}); }},
      {"sound button", [](A& a) { a.TrackSettingsSoundClick({"False"}); }},
      {"GDPR button", [](A& a) { a.TrackSettingsGDPRClick({}); }},
      {"banner impression", [](A& a) { a.TrackBannerAdImpression("AppLovin", "np_ban", 0.0005, "ban-unit"); }},
      {"banner requested", [](A& a) { a.TrackBannerRequested("ban-unit", "level:3"); }},
      {"banner loaded", [](A& a) { a.TrackBannerLoaded("ban-unit"); }},
      {"banner failed", [](A& a) { a.TrackBannerFailed("ban-unit", "No Fill"); }},
      {"banner click", [](A& a) { a.TrackBannerClick("ban-unit"); }},
      {"session start", [](A& a) { a.TrackSessionStart("2.0.3", "1700000000000", "1700000000000", "512", "1"); }},
      {"session end", [](A& a) { a.TrackSessionEnd("2.0.3", "1700000000000", "1700000600000", "600000", "1"); }},
      {"session continue",
       [](A& a) { a.TrackSessionContinue("2.0.3", "1700000000000", "1700000300000", "120000", "480", "1"); }},
      {"session pause", [](A& a) { a.TrackSessionPause("2.0.3", "1700000000000", "1700000200000", "120000", "1"); }},
      {"consent change",
       [](A& a) {
         // The two flags differ on purpose of telling them apart: swapping them would change the
         // recorded result.
         a.TrackConsentStatusChange(ConsentChangeReason::Forced, ConsentApplicability::Unknown, true, false);
       }},
      {"consent popup opened", [](A& a) { a.TrackConsentPopupOpen("UserInitiated"); }},
      {"hardcore model",
       [](A& a) {
         // The second argument is a list of named inputs, here one pair. The next model call uses
         // another score and another pair, so the two cannot be confused.
         a.TrackHardcoreUserModel("0.8", {{"sessions", "12"}});
       }},
      {"high-value model",
       [](A& a) {
         a.TrackHighValueUserModel("0.3", {{"spend", "0"}});
       }},
      {"churn model", [](A& a) { a.TrackAdChurnModel("0.1", "0.2", "0.3", "0.4", "0.5", "0.6"); }},
      {"churn segments", [](A& a) { a.TrackAdChurnSegments("0.7", "0.6", "0.5", "0.4"); }},
      {"session state",
       [](A& a) {
         // All eight values differ and the numbers rise with their position, so a field that is
         // shifted by one shows up as a neighbouring number.
         a.TrackSessionStateUpdate({"s1", "1", "2", "3", "4", "5", "6", "7"});
       }},
      {"level state",
       [](A& a) {
         // These nine values are also distinct, but they do not follow their position, so compare
         // them with this list when reading a mismatch.
         a.TrackLevelStateUpdate({"L1", "2", "10", "20", "won", "5", "1", "0", "6"});
       }},
      {"sign-up", [](A& a) { a.TrackSignUp("1.0.0", "Pixel 8"); }},
      {"advertising id", [](A& a) { a.TrackIDFAResponse("ad-id-1", "True", ""); }},
      {"publisher popup opened", [](A& a) { a.TrackKivoConsentPopupOpened({"2"}); }},
      {"publisher popup result", [](A& a) { a.TrackKivoConsentPopupResult({"True"}); }},
      {"tracking prompt opened", [](A& a) { a.TrackATTPopupOpened(); }},
      {"tracking prompt result", [](A& a) { a.TrackATTPopupResult({"3"}); }},
      {"tracking prompt bypassed", [](A& a) { a.TrackATTBypassResult({"0"}); }},
      {"fake native popup opened", [](A& a) { a.TrackFakeNativeConsentPopupOpened(); }},
      {"fake native popup result", [](A& a) { a.TrackFakeNativeConsentPopupResult({"1"}); }},
      {"remote config", [](A& a) { a.TrackRemoteConfigValues({R"({"levelsOrder":"A,B"})"}); }},
      {"external event",
       [](A& a) {
         // Has the same shape as a custom event, a name and then a pair. The mixed-case name shows
         // whether an adaptor changes the case.
         a.TrackExternalEvent({"GEM_Buy", "item", "7"});
       }},
  };
}

}  // namespace measuretest
