/*
 * Relays ad callbacks to the analytics adaptors: each handler makes one Report call, which writes
 * a log line and then hands the arguments on. Rewarded and interstitial triggers and dismissals
 * also go through OnAppPause, so the session record and the adaptors see a full-screen ad as a
 * pause; the other ad events leave the session alone. Most lambdas capture the arguments by
 * reference, so Report has to run them before it returns. Nothing is checked or stored here: unit
 * ids, networks and revenue pass through as they came.
 */
#include "measurement/AnalyticsManager.h"
#include "measurement/AnalyticsManagerDetail.h"

namespace kivo {

using namespace analytics_detail;

// --- Ad listeners ---------------------------------------------------------------------------------------------

void AnalyticsManager::TrackCustomAdImpression(const AdImpressionData& data) {
  // The impression travels as one whole struct, so a field added to AdImpressionData reaches the
  // adaptors with no change here. The log line shows none of its fields.
  Report(
      "TrackCustomAdImpression", LogLevel::Info, [] { return std::string("[TRACK] Custom ad impression"); },
      [&](AnalyticsAdaptor& a) { a.TrackCustomAdImpression(data); });
}

// Starts the pause at the trigger, not at the impression, so time spent waiting for the ad to show
// already falls inside it. TrackRewardedAdDismiss has to follow to end it; no other rewarded
// handler does.
void AnalyticsManager::TrackRewardedAdTrigger(const std::string& context, const std::string& adUnitID) {
  Report("TrackRewardedAdTrigger", LogLevel::Info, Fixed("[TRACK] TrackRewardedAdTrigger"),
         [&](AnalyticsAdaptor& a) { a.TrackRewardedAdTrigger(context, adUnitID); });
  // Comes after Report so that the adaptors hear of the trigger before their OnPause(true).
  OnAppPause(true);
}

// The priority is left unnamed because the adaptor call does not take it. Revenue is passed on
// without rounding or conversion.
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

// Closes the pause opened by the trigger. The sequence trigger, impression, click, reward, dismiss
// thus makes five reports but asks for just two session stamps, one pause and one continue.
void AnalyticsManager::TrackRewardedAdDismiss(const std::string& context, const std::string& adUnitID) {
  Report("TrackRewardedAdDismiss", LogLevel::Info, Fixed("[TRACK] TrackRewardedAdDismiss"),
         [&](AnalyticsAdaptor& a) { a.TrackRewardedAdDismiss(context, adUnitID); });
  // Runs last, so the adaptors get the dismissal before OnPause(false).
  OnAppPause(false);
}

// Changes no session state, so a reward may arrive before or after the dismissal without moving
// the end of the pause.
void AnalyticsManager::TrackRewardedAdReward(const std::string& context, const std::string& adUnitID) {
  Report("TrackRewardedAdReward", LogLevel::Info, Fixed("[TRACK] TrackRewardedAdReward"),
         [&](AnalyticsAdaptor& a) { a.TrackRewardedAdReward(context, adUnitID); });
}

// The one ad handler whose line shows its arguments, hence a lambda in place of Fixed, which holds
// constant text. For the unit "rv1" the line ends in ":adUnitId:rv1:status:" and the word
// TrueFalse gives for the status.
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

// The reason reaches the adaptors but not the log line.
void AnalyticsManager::TrackRewardedAdFailed(const std::string& adUnitID, const std::string& reason) {
  Report("TrackRewardedAdFailed", LogLevel::Info, Fixed("[TRACK] TrackRewardedAdFailed"),
         [&](AnalyticsAdaptor& a) { a.TrackRewardedAdFailed(adUnitID, reason); });
}

// Follows the same rule as the rewarded trigger: the pause lasts until TrackInterstitialAdDismiss.
// The log line says "Triggered" while the operation name says "Trigger", so a log search must
// allow for both.
void AnalyticsManager::TrackInterstitialAdTrigger(const std::string& context, const std::string& adUnitID) {
  Report("TrackInterstitialAdTrigger", LogLevel::Info, Fixed("[TRACK] TrackInterstitialAdTriggered"),
         [&](AnalyticsAdaptor& a) { a.TrackInterstitialAdTrigger(context, adUnitID); });
  OnAppPause(true);
}

// The method name is spelled differently from the operation, the log line and the adaptor call;
// callers must use the spelling declared in the header.
void AnalyticsManager::TrackInsterstitialAdRejected(const std::string& context, const std::string& adUnitID,
                                                    const std::string& reason) {
  Report("TrackInterstitialAdRejected", LogLevel::Info, Fixed("[TRACK] TrackInterstitialAdRejected"),
         [&](AnalyticsAdaptor& a) { a.TrackInterstitialAdRejected(context, adUnitID, reason); });
}

// The context, network and placement are neighbouring strings, so swapping two of them still
// compiles and would send them under the wrong names. Keep the order the same here and in the
// adaptor call.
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

// Ends the pause begun by the interstitial trigger, again with the report first and the resume
// second.
void AnalyticsManager::TrackInterstitialAdDismiss(const std::string& context, const std::string& adUnitID) {
  Report("TrackInterstitialAdDismiss", LogLevel::Info, Fixed("[TRACK] TrackInterstitialAdDismiss"),
         [&](AnalyticsAdaptor& a) { a.TrackInterstitialAdDismiss(context, adUnitID); });
  OnAppPause(false);
}

// The context comes first here and in the loaded and failed handlers below, whereas their rewarded
// counterparts have no context and start with the ad unit.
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

// The operation and the adaptor method are called TrackBannerAdImpression, while this method and
// its log line leave out "Ad".
void AnalyticsManager::TrackBannerImpression(const std::string& adNetwork, const std::string& placementId,
                                             double revenue, const std::string& adUnitID, int /*priority*/) {
  Report("TrackBannerAdImpression", LogLevel::Info, Fixed("[TRACK] TrackBannerImpression"),
         [&](AnalyticsAdaptor& a) { a.TrackBannerAdImpression(adNetwork, placementId, revenue, adUnitID); });
}

// For the requested, loaded and failed banner events it is the other way round: this class has
// "Ad" in the name, the adaptor methods and log lines do not.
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

// The success flag is not passed on, so the adaptors cannot tell a click reported with false from
// one reported with true.
void AnalyticsManager::TrackBannerClick(bool /*success*/, const std::string& adUnitID) {
  Report("TrackBannerClick", LogLevel::Info, Fixed("[TRACK] TrackBannerClick"),
         [&](AnalyticsAdaptor& a) { a.TrackBannerClick(adUnitID); });
}

}  // namespace kivo
