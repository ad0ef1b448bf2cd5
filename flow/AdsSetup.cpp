/*
 * Passes ad requests to the ad manager of the current KivoGameManager and routes granted rewards
 * to the live page that should receive them. A rewarded request either goes to the manager, whose
 * reward event returns through RewardListener, or is answered directly by CallBackVideoWatched in
 * the editor and on non-mobile platforms without a ready ad. The router tries the static
 * pending-click flags of two pages first and the context text second.
 */
#include "flow/AdsSetup.h"

#include "core/KivoGameManager.h"
#include "core/contracts/IAdManager.h"
#include "flow/RewardPages.h"
#include "flow/WeeklyPage.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Road.h"

namespace kivo {

namespace {

// Looked up on every call and null without a root, so each caller tests the result.
std::shared_ptr<IAdManager> Ads() {
  KivoGameManager* root = KivoGameManager::Instance();
  return root ? root->AdManager() : nullptr;
}

template <typename T>
T* Live() {
  return engine::FindObjectOfType<T>();
}

}  // namespace

void AdsSetup::ShowBanner() {
  engine::Log::Info("Banner Ads Called !!!!!!!!!!!!!!");
  if (auto ads = Ads()) ads->ShowBannerAd(BannerPosition::BottomCenter, 320, 50);
}

void AdsSetup::HideBanner() {
  if (auto ads = Ads()) ads->HideBannerAd();
}

void AdsSetup::ShowInterstitialAd() {
  auto ads = Ads();
  if (!ads || !ads->InterstitialAdReadyToShow()) return;
  // The ad module puts the ad on the road once, with how it went (shown or failed to show).
  ads->ShowInterstitialAd();
}

void AdsSetup::ShowRewardedAd(const std::string& context) {
  if (engine::Application::isEditor()) {
    CallBackVideoWatched(context, "", false);
    return;
  }
  if (auto ads = Ads(); ads && ads->RewardedAdReadyToShow()) {
    ads->ShowRewardedAd(context);
    return;
  }
  engine::Road::Note("ad", "no rewarded ad ready (" + context + ")");
  engine::Resources::Instantiate("NoAdsAvailable");
  // The popup appears on every platform that gets here, but on mobile the request ends with it and
  // grants no reward; elsewhere the reward follows at once.
  if (engine::Application::isMobilePlatform()) return;
  CallBackVideoWatched(context, "", false);
}

void AdsSetup::CallBackVideoWatchedTemp(const std::string& context, const std::string& adUnitId) {
  CallBackVideoWatched(context, adUnitId, false);
}

// Receivers are looked up among the live components when the reward arrives; a pending-click flag
// whose page is gone is cleared and the reward is routed by its context instead.
void AdsSetup::CallBackVideoWatched(const std::string& context, const std::string&, bool) {
  engine::Log::Info("Call Back Video Watched " + context);
  engine::Road::Note("reward", context);
  if (WatchToNextScene::isRewardedClick) {
    WatchToNextScene::isRewardedClick = false;
    if (auto* page = Live<WatchToNextScene>()) {
      page->CallBackVideo();
      return;
    }
  }
  if (RetryOption::isRewardedClick) {
    RetryOption::isRewardedClick = false;
    if (auto* page = Live<RetryOption>()) {
      page->CallBackVideo();
      return;
    }
  }
  // Parts may stand anywhere in the context and the first match wins, so a text with both
  // "NextScene" and "BonusScene" goes to WatchToNextScene. A text that matches none reaches no
  // receiver.
  auto has = [&context](const char* part) { return context.find(part) != std::string::npos; };
  if (has("NextScene")) {
    if (auto* page = Live<WatchToNextScene>()) page->CallBackVideo();
  } else if (has("WeekCompleted")) {
    if (auto* page = Live<WeeklyPage>()) page->CallBackVideo();
  } else if (has("BonusScene")) {
    if (auto* panel = Live<VideoUIPanel>()) panel->CallBackVideo();
  } else if (has("PhoneCall")) {
    if (auto* chat = Live<PhoneCallRewardReceiver>()) chat->CallBackVideo();
  }
}

void AdsSetup::BannerAdLoaded() {
  isBannerLoaded = true;
}

// The function-local static is built on the first call, and later calls return that same object.
const OnRewardedAdRewarded& AdsSetup::RewardListener() {
  static const OnRewardedAdRewarded listener(&isBannerLoaded, 1, &AdsSetup::CallBackVideoWatchedTemp);
  return listener;
}

}  // namespace kivo
