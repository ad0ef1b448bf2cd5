#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kivo {

enum class GameOverType { Retry = 0, Failed = 1, Passed = 2 };

// A game-over screen request, as the OnGameOver UI event carries it.
struct GameOverUIEventData {
  GameOverUIEventData(GameOverType type, int32_t score, int32_t bestScore, int32_t rewardAmount,
                      int32_t rewardContentItemID, bool rewardedWatched, bool skip, float duration,
                      float autoCloseSeconds, std::string retryButtonText, std::string rejectButtonText,
                      std::string adWatchButtonText, std::string rejectOfferButtonText, std::string continueButtonText);

  GameOverType gameOverType;
  std::string retryButtonText;
  std::string rejectButtonText;
  std::string adWatchButtonText;
  std::string rejectOfferButtonText;
  std::string continueButtonText;
  float duration;
  float autoCloseSeconds;
  int32_t score;
  int32_t bestScore;
  int32_t rewardAmount;
  int32_t rewardContentItemID;
  bool rewardedWatched;
  bool skip;
};

class UIEventUtility {
 public:
  // The OnGameOver payload: three elements for a retry without score, five with one, nine for a failed or
  // passed level, none for any other type. The reward amount and item never travel.
  static std::vector<std::string> ToStringArray(const GameOverUIEventData& data);
};

}  // namespace kivo
