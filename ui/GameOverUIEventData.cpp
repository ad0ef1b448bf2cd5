/*
 * Stores a game-over request and flattens it into the text array that UI event listeners take. The
 * array carries no field names, so a value is known only by its position, and the layout depends
 * on the game-over type. Changing the order or number of elements means changing the listeners
 * too.
 */
#include "ui/GameOverUIEventData.h"

#include "core/KivoExtensions.h"

namespace kivo {
namespace {

std::string Number(float value) {
  return KivoExtensions::ToInvariantFixedPointString(value);
}

// The capital letter is part of the payload: a listener comparing text must expect "True", not
// "true" or "1".
const char* TrueFalse(bool b) {
  return b ? "True" : "False";
}

}  // namespace

GameOverUIEventData::GameOverUIEventData(GameOverType type, int32_t score_, int32_t bestScore_, int32_t rewardAmount_,
                                         int32_t rewardContentItemID_, bool rewardedWatched_, bool skip_,
                                         float duration_, float autoCloseSeconds_, std::string retryButtonText_,
                                         std::string rejectButtonText_, std::string adWatchButtonText_,
                                         std::string rejectOfferButtonText_, std::string continueButtonText_)
    : gameOverType(type),
      retryButtonText(std::move(retryButtonText_)),
      rejectButtonText(std::move(rejectButtonText_)),
      adWatchButtonText(std::move(adWatchButtonText_)),
      rejectOfferButtonText(std::move(rejectOfferButtonText_)),
      continueButtonText(std::move(continueButtonText_)),
      duration(duration_),
      autoCloseSeconds(autoCloseSeconds_),
      score(score_),
      bestScore(bestScore_),
      rewardAmount(rewardAmount_),
      rewardContentItemID(rewardContentItemID_),
      rewardedWatched(rewardedWatched_),
      skip(skip_) {}

std::vector<std::string> UIEventUtility::ToStringArray(const GameOverUIEventData& d) {
  switch (d.gameOverType) {
    case GameOverType::Retry:
      // A negative score means a retry without score. With score -1 the duration is element 0;
      // with score 0 the score and best score come first and the duration is element 2.
      if (d.score < 0) return {Number(d.duration), d.retryButtonText, d.rejectButtonText};
      return {std::to_string(d.score), std::to_string(d.bestScore), Number(d.duration), d.retryButtonText,
              d.rejectButtonText};
    // Both outcomes share one layout; the sixth element, "True" for Passed, tells them apart.
    case GameOverType::Failed:
    case GameOverType::Passed:
      return {
          std::to_string(d.score),      std::to_string(d.bestScore), d.adWatchButtonText,
          d.rejectOfferButtonText,      d.continueButtonText,        TrueFalse(d.gameOverType == GameOverType::Passed),
          TrueFalse(d.rewardedWatched), TrueFalse(d.skip),           Number(d.autoCloseSeconds)};
  }
  return {};
}

}  // namespace kivo
