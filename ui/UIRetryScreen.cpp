/*
 * Runs the second-chance offer from opening to one of its three exits. Opening fills the texts,
 * clears the flags of the previous round and starts a countdown coroutine that ends the game at
 * zero. Pressing retry stops that countdown and asks for a rewarded ad, whose callbacks only set
 * flags; Update sees the finished flag and hands over to Dismiss, which picks the exit from
 * rewardGained and actionType. The exits all pass through Leave, which stops the coroutines, hides
 * the screen and sets the next game state.
 */
#include "ui/UIRetryScreen.h"

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIScreenSupport.h"

namespace kivo {
namespace {

using engine::Log;

// The three delegates share one owner, so each is built with a number of its own.
enum : std::uintptr_t { kRewardedHandler = 1, kFinishedHandler, kProgressHandler };
// In the order of the RetryScreenActionType values, 0 then 1; keep both in step.
constexpr std::string_view kActionTypeNames[] = {"ContinuePlaying", "SkipLevel"};

}  // namespace

UIRetryScreen::UIRetryScreen()
    : _rewarded(this, kRewardedHandler,
                [this](const std::string&, const std::string&) {
                  // Only recorded here. Dismiss reads it later, so the reward and finish callbacks
                  // may come in either order, provided both arrive before the Update that acts on
                  // them.
                  rewardGained = true;
                  Log::Info("Retry screen: second chance acquired");
                }),
      _finished(this, kFinishedHandler,
                [this](const std::string&, const std::string&) {
                  adFinished = true;
                  Log::Info("Retry screen dismiss second chance");
                }),
      // The level-progress payload holds the level in element 0 and the progress ratio in element 1.
      _levelProgressListener(this, kProgressHandler, [this](const GameEventData& data) {
        // A short or unreadable payload leaves the last good ratio in place.
        if (!data || data->size() < 2) return;
        if (auto ratio = screens::ParseFloat((*data)[1])) _levelProgress = *ratio;
      }) {
  Expose("OnRetryButtonClicked", &UIRetryScreen::OnRetryButtonClicked);
  Expose("OnRejectButtonClicked", &UIRetryScreen::OnRejectButtonClicked);
}

void UIRetryScreen::Bind(engine::Fields& f) {
  f("developmentMode", developmentMode);
  f.Field("actionType", actionType, kActionTypeNames);
  f("scoreText", scoreText);
  f("scorePrefixText", scorePrefixText);
  f("scoreSuffixText", scoreSuffixText);
  f("bestScoreText", bestScoreText);
  f("bestScorePrefixText", bestScorePrefixText);
  f("bestScoreSuffixText", bestScoreSuffixText);
  f("retryButtonText", retryButtonText);
  f("rejectButtonText", rejectButtonText);
  f("durationText", durationText);
  f("durationFGImage", durationFGImage);
  f("counterContainer", counterContainer);
  f("rewardedAdButton", rewardedAdButton);
  f("rejectOfferButton", rejectOfferButton);
}

// Needs the event manager to exist already: the flag is set first, so a later call returns without
// subscribing.
void UIRetryScreen::InitializeRetryScreen() {
  if (initialized) return;
  initialized = true;
  if (auto events = screens::Events())
    events->SubscribeGameEvent(GameEventType::OnLevelProgress, _levelProgressListener);
}

// The delegates capture this, so they must be off the managers' lists before the component goes,
// even when an ad is still open. The progress listener is added only by InitializeRetryScreen,
// hence the check of the flag.
void UIRetryScreen::OnDestroy() {
  Unsubscribe();
  if (auto events = initialized ? screens::Events() : nullptr)
    events->UnsubscribeGameEvent(GameEventType::OnLevelProgress, _levelProgressListener);
}

// --- Showing -----------------------------------------------------------------------------------------------

void UIRetryScreen::Show(int score, int bestScore, int countdown, const std::string& retryText,
                         const std::string& rejectText) {
  // With no ad ready there is nothing to offer, so the screen does not open and the game state
  // goes straight to GameOverDefeat.
  auto ads = screens::Ads();
  if (!ads || !ads->RewardedAdReadyToShow()) {
    Log::Info("Retry Screen: Rewarded Ad is not ready to show");
    EndGame();
    return;
  }
  Open(scorePrefixText + std::to_string(score) + scoreSuffixText,
       bestScorePrefixText + std::to_string(bestScore) + bestScoreSuffixText, countdown, retryText, rejectText);
}

void UIRetryScreen::ShowNoScore(int countdown, const std::string& retryText, const std::string& rejectText) {
  // Prefix and suffix are joined with no number between them. Ad readiness is tested only in the
  // scored Show.
  Open(scorePrefixText + scoreSuffixText, bestScorePrefixText + bestScoreSuffixText, countdown, retryText, rejectText);
}

void UIRetryScreen::Show(const std::vector<std::string>& eventData) {
  // The element count picks the layout: three are countdown, retry text and reject text; five put
  // score and best score in front. A number that does not parse falls through to the error log and
  // opens nothing.
  if (eventData.size() == 3) {
    if (auto countdown = screens::ParseInt(eventData[0])) {
      ShowNoScore(*countdown, eventData[1], eventData[2]);
      return;
    }
  } else if (eventData.size() == 5) {
    auto score = screens::ParseInt(eventData[0]);
    auto best = screens::ParseInt(eventData[1]);
    auto countdown = screens::ParseInt(eventData[2]);
    if (score && best && countdown) {
      Show(*score, *best, *countdown, eventData[3], eventData[4]);
      return;
    }
  }
  Log::Error("Sent event data has invalid items.");
}

void UIRetryScreen::Open(const std::string& scoreLine, const std::string& bestLine, int countdown,
                         const std::string& retryText, const std::string& rejectText) {
  screens::SetText(scoreText, scoreLine);
  screens::SetText(bestScoreText, bestLine);
  screens::SetText(retryButtonText, retryText);
  screens::SetText(rejectButtonText, rejectText);
  // Kept for the whole showing as the divisor of the fill ratio in Countdown.
  duration = countdown;
  screens::SetText(durationText, std::to_string(duration));
  if (durationFGImage) durationFGImage->SetFillAmount(0.0f);
  // Cleared before the screen becomes active, so Update cannot act on the ad of an earlier round.
  rewardGained = adFinished = waitingForAdDismissal = adRewadedRequested = false;
  gameObject().SetActive(true);
  for (const auto* button : {&rewardedAdButton, &rejectOfferButton}) {
    if (!*button) continue;
    (*button)->transform().SetLocalScale(engine::Vec3(1.0f));
    (*button)->SetInteractable(true);
  }
  if (rejectOfferButton) {
    if (auto* group = rejectOfferButton->gameObject().GetComponent<engine::CanvasGroup>()) group->SetAlpha(1.0f);
    // Only the height is reset; x keeps its current value.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&rejectOfferButton->transform()))
      rect->SetAnchoredPosition({rect->anchoredPosition().x, -824.0f});
  }
  // The id is kept so that accepting the offer can stop this routine.
  _countdown = StartCoroutine(Countdown(duration));
  Log::Info("Retry Screen: Starting countdown..");
}

// From 5 the image fills to 1.0, 0.8, 0.6, 0.4 and 0.2, a second apart, and the game ends after
// the fifth wait. A start of zero or less skips the loop and ends the game at once.
engine::Routine UIRetryScreen::Countdown(int from) {
  for (int n = from; n > 0; --n) {
    if (durationFGImage && duration > 0) durationFGImage->SetFillAmount(static_cast<float>(n) / duration);
    screens::SetText(durationText, std::to_string(n));
    co_await engine::Wait(1.0f);
  }
  EndGame();
}

// --- The offer ---------------------------------------------------------------------------------------------

void UIRetryScreen::OnRetryButtonClicked() {
  // One ad per showing: a second press while the first waits for its dismissal asks for nothing more.
  if (waitingForAdDismissal) return;
  Log::Info("Retry screen: Rewarded ad show..");
  // Otherwise the countdown could reach zero and end the game while the ad is playing.
  StopCoroutine(_countdown);
  if (rewardedAdButton) rewardedAdButton->SetInteractable(false);
  screens::SetGameState(GameState::AdBreak);
  auto ads = screens::Ads();
  if (ads) {
    // Subscribed before the ad is shown, so that no callback can be missed.
    ads->SubscribeRewardedAdRewarded(_rewarded);
    ads->SubscribeRewardedAdFinished(_finished);
    ads->ShowRewardedAd(actionType == RetryScreenActionType::SkipLevel ? "SkipLevel" : "ExtraLife");
  }
  adRewadedRequested = true;
  waitingForAdDismissal = true;
  // Development mode raises both callbacks itself, so the next Update finds a finished and
  // rewarded ad.
  if (developmentMode) {
    _rewarded("", "");
    _finished("", "");
  }
  // Reports the press, not the reward: the ad may still finish without one.
  screens::DispatchGameEvent(GameEventType::OnRetryAccepted);
}

void UIRetryScreen::Update() {
  if (!waitingForAdDismissal || !adFinished) return;
  Log::Info("Retry screen: update call on dismiss");
  Dismiss();
}

void UIRetryScreen::Dismiss() {
  // Cleared first because adFinished stays true until the next Open; Update would otherwise
  // dismiss again.
  waitingForAdDismissal = false;
  Log::Info("Retry screen unsubscribe events");
  Unsubscribe();
  if (!rewardGained) {
    EndGame();
  } else if (actionType == RetryScreenActionType::SkipLevel) {
    if (auto events = screens::Events()) events->IntegrationEvents().SkipLevelRewardApplied();
    SkipLevel();
  } else {
    // Without a player record the level is reported as 0.
    auto player = screens::Player();
    if (auto events = screens::Events())
      events->IntegrationEvents().ResumeLevel(player ? player->currentLevel : 0, _levelProgress,
                                              IntegrationEvents::ResumeLevelSource::RewardedVideo);
    ContinueGame();
  }
}

// The countdown is still running here; Leave stops it on the way out.
void UIRetryScreen::OnRejectButtonClicked() {
  Log::Info("Retry Screen: Reject offer button clicked");
  screens::DispatchGameEvent(GameEventType::OnRetryRejected);
  EndGame();
}

void UIRetryScreen::Unsubscribe() {
  if (auto ads = screens::Ads()) {
    ads->UnsubscribeRewardedAdRewarded(_rewarded);
    ads->UnsubscribeRewardedAdFinished(_finished);
  }
}

// EndGame may call this from inside Countdown, so the routine being stopped can be the one now
// running. The state is set last, when the screen is already hidden.
void UIRetryScreen::Leave(const char* line, GameState state) {
  Log::Info(line);
  StopAllCoroutines();
  gameObject().SetActive(false);
  screens::SetGameState(state);
}

}  // namespace kivo
