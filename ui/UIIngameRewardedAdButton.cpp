/*
 * Runs one rewarded-ad request at a time and applies the reward from the component's own update. A
 * click subscribes two ad callbacks and asks for the ad; the callbacks only set flags. Update
 * waits for the finished flag, unsubscribes, and then calls GiveReward if the rewarded flag is set
 * too.
 */
#include "ui/UIIngameRewardedAdButton.h"

#include "core/KivoExtensions.h"
#include "platform/engine/Fields.h"
#include "ui/UIScreenSupport.h"

namespace kivo {
namespace {

enum : std::uintptr_t { kRewardedHandler = 1, kFinishedHandler };

}  // namespace

UIIngameRewardedAdButton::UIIngameRewardedAdButton()
    : _rewarded(this, kRewardedHandler,
                [this](const std::string& context, const std::string&) {
                  // The callback's context is compared with the converted form of
                  // rewardedAdContext, although ShowRewardedAd is given the unconverted string.
                  // Callbacks for other contexts leave the flags alone.
                  if (context == KivoExtensions::ToAlphanumericUnderscore(rewardedAdContext)) rewarded = true;
                }),
      _finished(this, kFinishedHandler, [this](const std::string& context, const std::string&) {
        if (context == KivoExtensions::ToAlphanumericUnderscore(rewardedAdContext)) finished = true;
      }) {
  Expose("OnRewardedAdButtonClicked", &UIIngameRewardedAdButton::OnRewardedAdButtonClicked);
}

void UIIngameRewardedAdButton::Bind(engine::Fields& f) {
  f("rewardedAdContext", rewardedAdContext);
  f("developmentMode", developmentMode);
}

void UIIngameRewardedAdButton::OnRewardedAdButtonClicked() {
  // Development mode grants the reward at once, with no ad and no subscription.
  if (developmentMode) {
    GiveReward();
    return;
  }
  if (waitingForDismissal) return;
  auto ads = screens::Ads();
  if (!ads) return;
  // Subscribed for this request only, so pairs of listeners never pile up.
  ads->SubscribeRewardedAdRewarded(_rewarded);
  ads->SubscribeRewardedAdFinished(_finished);
  waitingForDismissal = true;
  // Cleared before ShowRewardedAd, so a callback that arrives inside that call is not wiped out.
  rewarded = finished = false;
  ads->ShowRewardedAd(rewardedAdContext);
}

void UIIngameRewardedAdButton::Update() {
  if (!waitingForDismissal || !finished) return;
  waitingForDismissal = false;
  Unsubscribe();
  if (rewarded) GiveReward();
  rewarded = finished = false;
}

void UIIngameRewardedAdButton::GiveReward() {
  // Contexts other than "SkipLevel" end here without a reward.
  if (rewardedAdContext != "SkipLevel") return;
  screens::SetGameState(GameState::GameOverVictory);
  if (auto events = screens::Events()) events->IntegrationEvents().SkipLevelRewardApplied();
}

void UIIngameRewardedAdButton::Unsubscribe() {
  if (auto ads = screens::Ads()) {
    ads->UnsubscribeRewardedAdRewarded(_rewarded);
    ads->UnsubscribeRewardedAdFinished(_finished);
  }
}

void UIIngameRewardedAdButton::OnDestroy() {
  Unsubscribe();
}

}  // namespace kivo
