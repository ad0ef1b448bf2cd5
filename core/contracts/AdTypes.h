#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/Delegate.h"

namespace kivo {

enum class InterstitialAdContext { Default = 0, AfterResume = 1, InsteadOfRewarded = 2 };
enum class AdFormat { Banner = 0, Interstitial = 1, Rewarded = 2 };
enum class BannerPosition { BottomCenter = 0, TopCenter = 1 };
enum class AdProviderEventType { OnAdjustUserIDReadyToSet = 0 };

// Interstitial listener events carry the context as its value name.
inline constexpr std::array<std::string_view, 3> kInterstitialAdContextNames = {"Default", "AfterResume",
                                                                                "InsteadOfRewarded"};
inline constexpr std::array<std::string_view, 3> kAdFormatNames = {"Banner", "Interstitial", "Rewarded"};
inline constexpr std::array<std::string_view, 2> kBannerPositionNames = {"BottomCenter", "TopCenter"};

// One paid ad impression; a plain value, copied whenever it is passed.
struct AdImpressionData {
  std::string AdNetworkName;  // "undefined" when the SDK gave none
  kivo::AdFormat AdFormat = kivo::AdFormat::Banner;
  std::string AdUnit;
  std::string Placement;
  double Revenue = 0.0;
  std::string Currency = "USD";
  std::string Precision;
};

// Listener callback types of every ad event.
using OnRewardedAdTriggered = Delegate<const std::string&, const std::string&>;  // (context, adUnitID)
using OnRewardedAdImpression =
    Delegate<const std::string&, const std::string&, const std::string&, double, const std::string&,
             int>;  // (rewardType, adNetwork, placementId, revenue, adUnitID, priority)
using OnRewardedAdClicked = Delegate<const std::string&, const std::string&>;        // (context, adUnitID)
using OnRewardedAdDismissed = Delegate<const std::string&, const std::string&>;      // (context, adUnitID)
using OnRewardedAdStatusChanged = Delegate<const std::string&, bool>;                // (adUnitID, status)
using OnRewardedAdRewarded = Delegate<const std::string&, const std::string&>;       // (context, adUnitID)
using OnRewardedAdRequested = Delegate<const std::string&, const std::string&>;      // (adUnitID, keywords)
using OnRewardedAdLoaded = Delegate<const std::string&>;                             // (adUnitID)
using OnRewardedAdFailed = Delegate<const std::string&, const std::string&>;         // (adUnitID, reason)
using OnRewardedAdExpired = Delegate<const std::string&>;                            // (adUnitID)
using OnRewardedAdFinished = Delegate<const std::string&, const std::string&>;       // (context, adUnitID)
using OnInterstitialAdTriggered = Delegate<const std::string&, const std::string&>;  // (context, adUnitID)
using OnInterstitialAdRejected =
    Delegate<const std::string&, const std::string&, const std::string&>;  // (context, adUnitID, reason)
using OnInterstitialAdImpression =
    Delegate<const std::string&, const std::string&, const std::string&, double, const std::string&,
             int>;  // (context, adNetwork, placementId, revenue, adUnitID, priority)
using OnInterstitialAdClicked = Delegate<const std::string&, const std::string&>;    // (context, adUnitID)
using OnInterstitialAdDismissed = Delegate<const std::string&, const std::string&>;  // (context, adUnitID)
using OnInterstitialAdRequested =
    Delegate<const std::string&, const std::string&, const std::string&>;         // (context, adUnitID, keywords)
using OnInterstitialAdLoaded = Delegate<const std::string&, const std::string&>;  // (context, adUnitID)
using OnInterstitialAdFailed =
    Delegate<const std::string&, const std::string&, const std::string&>;           // (context, adUnitID, reason)
using OnInterstitialAdExpired = Delegate<const std::string&, const std::string&>;   // (context, adUnitID)
using OnInterstitialAdFinished = Delegate<const std::string&, const std::string&>;  // (context, adUnitID)
using OnBannerAdImpression = Delegate<const std::string&, const std::string&, double, const std::string&,
                                      int>;                    // (adNetwork, placementId, revenue, adUnitID, priority)
using OnBannerAdClicked = Delegate<bool, const std::string&>;  // (success, adUnitID)
using OnBannerAdRequested = Delegate<const std::string&, const std::string&>;  // (adUnitID, keywords)
using OnBannerAdLoaded = Delegate<const std::string&>;                         // (adUnitID)
using OnBannerAdFailed = Delegate<const std::string&, const std::string&>;     // (adUnitID, reason)
using BannerVisibilityChangeDelegate = Delegate<bool>;                         // (bannerVisibility)
using ImpressionDataEventCallback = Delegate<const AdImpressionData&>;
using OnAdProviderEventSent = Delegate<const std::vector<std::string>&>;

}  // namespace kivo
