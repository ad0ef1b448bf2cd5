/*
 * Runs the end of a level: shows the scores, may offer a rewarded ad to multiply the reward,
 * collects it, may show an interstitial ad, then returns to the main menu. Rejecting the offer
 * collects directly, while accepting it collects when the rewarded ad finishes; both paths meet in
 * AfterCollect. Flags reset by Show let each showing take one answer and collect once, and a round
 * number ties the auto-close timer to its own showing. Ad handlers are subscribed just before an
 * ad is requested and removed once it has served.
 */
#include "ui/UIResultScreen.h"

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIScreenSupport.h"

namespace kivo {
namespace {

using engine::Log;

// The ids differ so that the three handlers, which share the same owner, can be told apart.
enum : std::uintptr_t { kRewardedHandler = 1, kFinishedHandler, kInterstitialHandler };

void ResetButton(const engine::Ref<engine::Button>& button) {
  if (button) button->transform().SetLocalScale(engine::Vec3(1.0f));
}

}  // namespace

// The handlers are kept as members so that the very object given to a subscribe call can be given
// to the matching unsubscribe call later. They capture this screen, so OnDestroy has to remove
// them.
UIResultScreen::UIResultScreen()
    : _rewarded(this, kRewardedHandler, [this](const std::string& c, const std::string&) { RewardedAdWatched(c); }),
      _finished(this, kFinishedHandler, [this](const std::string& c, const std::string&) { RewardedAdFinished(c); }),
      _interstitialFinished(this, kInterstitialHandler, [this](const std::string&, const std::string&) {
        Log::Info("Result Screen: Finished wathcing interstitial ad");
        interstitialCompleted = true;
      }) {
  Expose("OnRejectOffer", &UIResultScreen::OnRejectOffer);
  Expose("OnWatchAd", &UIResultScreen::OnWatchAd);
}

void UIResultScreen::Bind(engine::Fields& f) {
  f("developmentMode", developmentMode);
  f("scoreText", scoreText);
  f("bestScoreText", bestScoreText);
  f("scorePrefixTextSuccess", scorePrefixTextSuccess);
  f("scorePrefixTextFail", scorePrefixTextFail);
  f("scoreSuffixTextSuccess", scoreSuffixTextSuccess);
  f("scoreSuffixTextFail", scoreSuffixTextFail);
  f("bestScorePrefixText", bestScorePrefixText);
  f("bestScoreSuffixText", bestScoreSuffixText);
  f("rejectOfferButton", rejectOfferButton);
  f("adWatchButton", adWatchButton);
  f("continueButton", continueButton);
  f("rejectOfferButtonText", rejectOfferButtonText);
  f("adWatchButtonText", adWatchButtonText);
  f("continueButtonText", continueButtonText);
  f("rejectOfferButtonLabel", rejectOfferButtonLabel);
  f("rewardedAdButtonLabel", rewardedAdButtonLabel);
  f("continueButtonLabel", continueButtonLabel);
  f("rewardContainer", rewardContainer);
  f("coinRotateCamera", coinRotateCamera);
  f("coinRotateImage", coinRotateImage);
  f("worldObjects", worldObjects);
}

void UIResultScreen::Start() {
  // The coin camera draws into a texture of the screen's size, which the image then displays as
  // part of the UI.
  coinRotateTexture = std::make_shared<engine::RenderTexture>(engine::Screen::width(), engine::Screen::height(), 24,
                                                              engine::RenderTextureFormat::ARGB32);
  coinRotateTexture->Create();
  if (coinRotateImage) {
    coinRotateImage->SetTexture(coinRotateTexture);
    coinRotateImage->gameObject().SetActive(true);
  }
  if (coinRotateCamera) coinRotateCamera->SetTargetTexture(coinRotateTexture);
  if (worldObjects) worldObjects->SetActive(true);
  initialized = true;
}

void UIResultScreen::OnDestroy() {
  // Removes all three handlers whatever stage the screen is in, since a later ad event would
  // otherwise call into a destroyed object.
  if (auto ads = screens::Ads()) {
    ads->UnsubscribeRewardedAdRewarded(_rewarded);
    ads->UnsubscribeRewardedAdFinished(_finished);
    ads->UnsubscribeInterstitialAdFinished(_interstitialFinished);
  }
  if (!coinRotateTexture) return;
  // The camera lets go of the texture before it is released, so it never draws into a freed
  // target.
  if (coinRotateCamera) coinRotateCamera->SetTargetTexture(nullptr);
  coinRotateTexture->DiscardContents();
  coinRotateTexture->Release();
}

// --- Showing -----------------------------------------------------------------------------------------------

void UIResultScreen::Show(int score, int bestScore, bool success, bool rewardedWatched, bool skip,
                          float autoCloseSeconds) {
  // Clears what the last showing left behind. Raising the round makes older timers stale: one
  // started in round 4 finds round 5 and does nothing.
  rewardDoubled = false;
  levelPassed = success;
  _rewardedWatched = rewardedWatched;
  _offerAnswered = false;
  _collected = false;
  ++_round;

  const auto& prefix = success ? scorePrefixTextSuccess : scorePrefixTextFail;
  const auto& suffix = success ? scoreSuffixTextSuccess : scoreSuffixTextFail;
  screens::SetText(scoreText, prefix + std::to_string(score) + suffix);
  screens::SetText(bestScoreText, bestScorePrefixText + std::to_string(bestScore) + bestScoreSuffixText);

  ResetButton(adWatchButton);
  ResetButton(continueButton);
  if (rejectOfferButton) {
    if (auto* group = rejectOfferButton->gameObject().GetComponent<engine::CanvasGroup>()) group->SetAlpha(1.0f);
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&rejectOfferButton->transform()))
      rect->SetAnchoredPosition({rect->anchoredPosition().x, -824.0f});
  }
  screens::SetText(rejectOfferButtonText, rejectOfferButtonLabel);
  screens::SetText(adWatchButtonText, rewardedAdButtonLabel);
  screens::SetText(continueButtonText, continueButtonLabel);
  SetButtonsInteractable(true);

  auto ads = screens::Ads();
  // The offer needs a passed level and a rewarded ad that is ready. With it the reject and watch
  // buttons appear; without it only the continue button does.
  const bool offer = success && ads && ads->RewardedAdReadyToShow();
  if (rejectOfferButton) rejectOfferButton->gameObject().SetActive(offer);
  if (adWatchButton) adWatchButton->gameObject().SetActive(offer);
  if (continueButton) continueButton->gameObject().SetActive(!offer);

  // Skipping takes the same path as a rejected offer, so the reward is still collected and the
  // game still moves on, but the screen is not activated here.
  if (skip) {
    OnRejectOffer();
    return;
  }
  gameObject().SetActive(true);
  // A negative time means no auto-close; 0 still starts the timer.
  if (autoCloseSeconds >= 0) StartCoroutine(AutoClose(autoCloseSeconds, _round));
}

// Unpacks a UI event's strings by position: 0 score, 1 best score, 5 success, 6 rewarded watched,
// 7 skip, 8 auto-close seconds. An index past the end yields an empty view instead of reading
// outside the list. If one value fails to parse, nothing is shown and the current state stays
// untouched.
void UIResultScreen::Show(const std::vector<std::string>& eventData) {
  auto at = [&](size_t i) { return i < eventData.size() ? std::string_view(eventData[i]) : std::string_view(); };
  auto score = screens::ParseInt(at(0));
  auto best = screens::ParseInt(at(1));
  auto success = screens::ParseBool(at(5));
  auto watched = screens::ParseBool(at(6));
  auto skip = screens::ParseBool(at(7));
  auto autoClose = screens::ParseFloat(at(8));
  if (!score || !best || !success || !watched || !skip || !autoClose) {
    Log::Error("Sent event data has invalid items.");
    return;
  }
  Show(*score, *best, *success, *watched, *skip, *autoClose);
}

engine::Routine UIResultScreen::AutoClose(float seconds, int round) {
  co_await engine::Wait(seconds);
  // Only the showing that set it, and only while the player has not answered yet.
  if (round == _round && !_offerAnswered) OnRejectOffer();
}

void UIResultScreen::SetButtonsInteractable(bool on) {
  for (const auto* button : {&rejectOfferButton, &adWatchButton, &continueButton})
    if (*button) (*button)->SetInteractable(on);
}

// --- The offer ---------------------------------------------------------------------------------------------

void UIResultScreen::OnRejectOffer() {
  // Rejecting, watching and auto-close share this flag, so the first answer wins and a second tap
  // has no effect.
  if (_offerAnswered) return;
  _offerAnswered = true;
  Log::Info("Result Screen: Rewarded Ad offer rejected");
  SetButtonsInteractable(false);
  CollectReward();
  AfterCollect();
  screens::DispatchGameEvent(GameEventType::OnRewardMultiplyRejected);
}

void UIResultScreen::OnWatchAd() {
  if (_offerAnswered) return;
  _offerAnswered = true;
  SetButtonsInteractable(false);
  auto ads = screens::Ads();
  if (ads) {
    // Both handlers are in place before the ad is requested, so an event raised during that call
    // is not missed.
    ads->SubscribeRewardedAdRewarded(_rewarded);
    ads->SubscribeRewardedAdFinished(_finished);
  }
  if (developmentMode) {
    // Development mode calls the handlers itself, reward first, because the multiplier has to be
    // applied before the reward is collected.
    RewardedAdWatched("ExtraCoin");
    RewardedAdFinished("ExtraCoin");
  }
  if (ads) ads->ShowRewardedAd("ExtraCoin");
  Log::Info("Result Screen: Show Rewarded Ad");
  screens::DispatchGameEvent(GameEventType::OnRewardMultiplyAccepted);
}

void UIResultScreen::RewardedAdWatched(const std::string&) {
  // Lets the multiplier apply once per showing, even if the reward event comes again.
  if (rewardDoubled) return;
  Log::Info("Result Screen: Rewarded Ad watched");
  auto catalog = screens::Catalog();
  auto catalogSettings = catalog ? catalog->GetSettings() : nullptr;
  if (auto ui = screens::Ui())
    ui->MultiplyReward(catalogSettings ? catalogSettings->GetRewardMultiplierAfterAdWatch() : 1);
  if (auto ads = screens::Ads()) ads->UnsubscribeRewardedAdRewarded(_rewarded);
  didPlayerWatchRewardedAdInThisRound = true;
  rewardDoubled = true;
}

void UIResultScreen::RewardedAdFinished(const std::string&) {
  Log::Info("Result Screen: Rewarded Ad dismissed");
  if (auto ads = screens::Ads()) {
    ads->UnsubscribeRewardedAdFinished(_finished);
    // When the ad closes without a reward, its handler is still subscribed and is removed here;
    // otherwise RewardedAdWatched has already done it. The reward is collected either way, just
    // not multiplied.
    if (!rewardDoubled) ads->UnsubscribeRewardedAdRewarded(_rewarded);
  }
  CollectReward();
  AfterCollect();
}

void UIResultScreen::CollectReward() {
  // More than one path can end here, so the flag keeps the reward from being paid twice in one
  // showing.
  if (_collected) return;
  _collected = true;
  Log::Info("Result Screen: Reward Collected");
  if (auto ui = screens::Ui()) ui->CollectReward();
  screens::DispatchGameEvent(GameEventType::OnRewardCollected);
}

// --- Leaving -----------------------------------------------------------------------------------------------

void UIResultScreen::AfterCollect() {
  auto ads = screens::Ads();
  // Subscribes before asking for the ad. If no ad is shown, the handler is removed again and the
  // screen leaves at once.
  if (ads) ads->SubscribeInterstitialAdFinished(_interstitialFinished);
  if (ads && ads->ShowInterstitialAd()) {
    interstitialCompleted = false;
    Log::Info("Result Screen: Show Interstitial ad");
    if (developmentMode) {
      ads->UnsubscribeInterstitialAdFinished(_interstitialFinished);
      ReturnToMainMenu();
      return;
    }
    StartCoroutine(WaitForInterstitial());
    return;
  }
  Log::Info("Result Screen: Skip Interstitial ad showing");
  if (ads) ads->UnsubscribeInterstitialAdFinished(_interstitialFinished);
  ReturnToMainMenu();
}

// The screen stays up until it leaves, so it owns the wait itself.
engine::Routine UIResultScreen::WaitForInterstitial() {
  Log::Info("Waiting for interstitial dismiss.");
  // Resumes once the interstitial handler has set the flag, which is then cleared for the next ad.
  co_await engine::WaitUntil([this] { return interstitialCompleted; });
  Log::Info("Interstitial Ad Finished.");
  interstitialCompleted = false;
  if (auto ads = screens::Ads()) ads->UnsubscribeInterstitialAdFinished(_interstitialFinished);
  ReturnToMainMenu();
}

void UIResultScreen::ReturnToMainMenu() {
  if (levelPassed) {
    Log::Info("Result Screen: Level Passed");
    auto player = screens::Player();
    auto events = screens::Events();
    const int level = player ? player->currentLevel : 0;
    // Reports the level just played, before it is raised: a player on level 4 finishes 4 and is
    // saved on 5. Without a player, level 0 is reported and nothing is saved.
    if (events) events->IntegrationEvents().FinishLevel(true, level, screens::CurrencyAmount(1), 1.0f);
    if (player) {
      player->currentLevel = level + 1;
      auto store = screens::Data()->GetPlayerData();
      store->SaveData();
      store->RequestData();
    }
  } else {
    Log::Info("Result Screen: Level Failed");
  }
  Log::Info("Result Screen: Going back to main menu");
  // A failed level skips the report and the save but leaves by the same way.
  gameObject().SetActive(false);
  screens::SetGameState(GameState::MainMenu);
}

}  // namespace kivo
