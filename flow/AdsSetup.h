#pragma once

#include <string>

#include "core/contracts/AdTypes.h"

namespace kivo {

// The game's only door to the ad module: the bottom banner, the interstitial at level ends and on
// "no thanks" buttons, rewarded ads with a context text, and the reward router that hands a granted
// reward to the page or level that asked for it. Without the framework root every request is skipped,
// except that a rewarded request still shows the "NoAdsAvailable" popup.
class AdsSetup {
 public:
  static inline bool isBannerLoaded = false;

  static void ShowBanner();
  static void HideBanner();
  static void ShowInterstitialAd();
  static void ShowRewardedAd(const std::string& context);
  static void CallBackVideoWatchedTemp(const std::string& context, const std::string& adUnitId);
  static void CallBackVideoWatched(const std::string& context, const std::string& adUnitId, bool secondary);
  static void BannerAdLoaded();

  // The router's listener of the ad module's reward event, with one identity for the whole process.
  static const OnRewardedAdRewarded& RewardListener();
};

}  // namespace kivo
