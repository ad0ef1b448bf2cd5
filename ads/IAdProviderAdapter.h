#pragma once

#include <memory>
#include <string>

#include "core/contracts/AdTypes.h"
#include "core/contracts/ConsentTypes.h"
#include "platform/engine/Multicast.h"

namespace kivo {

class AdSettings;

// What the ad module asks of the adapter over a mediation SDK.
class IAdProviderAdapter {
 public:
  virtual ~IAdProviderAdapter() = default;
  // The banner became visible (true) or hidden (false).
  virtual engine::Multicast<bool>& BannerVisibilityChanged() = 0;
  // The SDK has finished its set-up.
  virtual bool IsAdapterReady() const = 0;
  // Takes the ad unit ids and waits for the provider start-up step.
  virtual void Initialize(const std::shared_ptr<AdSettings>& settings) = 0;
  // Shows the loaded interstitial, remembering the context; readiness is the caller's to check.
  virtual void ShowInterstitialAd(InterstitialAdContext context) = 0;
  // Shows the loaded rewarded ad for the context, or does nothing when none is ready.
  virtual void ShowRewardedAd(const std::string& context) = 0;
  // Shows or requests the banner at the position; width and height are not used.
  virtual void ShowBannerAd(BannerPosition bannerPosition, int bannerWidth, int bannerHeight) = 0;
  // Hides the banner and stops a pending banner request.
  virtual void HideBannerAd() = 0;
  virtual bool RewardedAdReadyToShow() = 0;
  virtual bool InterstitialAdReadyToShow() = 0;
  // Whether consent rules apply, as the backend answered.
  virtual ConsentApplicability IsConsentApplicable() const = 0;
};

}  // namespace kivo
