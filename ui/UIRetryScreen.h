/*
 * Declares a component that is driven from outside by its Show overloads and button handlers, and
 * from inside by a countdown routine and Update. The public flags carry the progress of one
 * showing between the ad callbacks and Update, and the private exits differ only in the log line
 * and the game state they hand to Leave.
 */
#pragma once

#include <string>
#include <vector>

#include "core/IGameEventManager.h"
#include "core/IGameStateManager.h"
#include "core/contracts/AdTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace kivo {

// The second-chance screen: a countdown during which a rewarded ad buys the player a continue (or a
// level skip); the countdown running out, a refusal or no ad to show ends the game.
class UIRetryScreen : public engine::Component {
 public:
  // The values index the name table used in Bind, so a new action needs a name at the same
  // position.
  enum class RetryScreenActionType { ContinuePlaying = 0, SkipLevel = 1 };

  UIRetryScreen();
  void Bind(engine::Fields& f) override;
  void Update() override;
  void OnDestroy() override;

  // Starts listening for level progress; calls after the first do nothing.
  void InitializeRetryScreen();
  void Show(int score, int bestScore, int countdown, const std::string& retryText, const std::string& rejectText);
  void ShowNoScore(int countdown, const std::string& retryText, const std::string& rejectText);
  // The three- or five-element retry payload.
  void Show(const std::vector<std::string>& eventData);

  // Button handlers.
  void OnRetryButtonClicked();
  void OnRejectButtonClicked();

  bool developmentMode = false;
  RetryScreenActionType actionType = RetryScreenActionType::ContinuePlaying;
  engine::Ref<engine::Text> scoreText;
  std::string scorePrefixText, scoreSuffixText;
  engine::Ref<engine::Text> bestScoreText;
  std::string bestScorePrefixText, bestScoreSuffixText;
  engine::Ref<engine::Text> retryButtonText, rejectButtonText, durationText;
  engine::Ref<engine::Image> durationFGImage;
  engine::Ref<engine::GameObject> counterContainer;
  engine::Ref<engine::Button> rewardedAdButton, rejectOfferButton;

  bool initialized = false;
  // Last progress ratio received, reported when the level is resumed; Open does not reset it.
  float _levelProgress = 0.0f;
  // Full length of the current countdown, not the time left.
  int duration = 0;
  // Set by the reward callback; without it a finished ad ends the game.
  bool rewardGained = false;
  bool adRewadedRequested = false;
  // True from the accepted offer until Dismiss; it also blocks a second press.
  bool waitingForAdDismissal = false;
  bool adFinished = false;

 private:
  void Open(const std::string& scoreLine, const std::string& bestLine, int countdown, const std::string& retryText,
            const std::string& rejectText);
  engine::Routine Countdown(int from);
  void Dismiss();
  void Unsubscribe();
  void Leave(const char* line, GameState state);
  void EndGame() { Leave("Retry Screen: End game", GameState::GameOverDefeat); }
  void SkipLevel() { Leave("Retry Screen: Skip level", GameState::GameOverVictory); }
  void ContinueGame() { Leave("Retry Screen: Continue game", GameState::CoreGame); }

  OnRewardedAdRewarded _rewarded;
  OnRewardedAdFinished _finished;
  OnGameEventSent _levelProgressListener;
  // Routine started by the latest Open.
  engine::RoutineId _countdown = 0;
};

}  // namespace kivo
