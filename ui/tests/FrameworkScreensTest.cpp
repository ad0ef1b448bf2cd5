// The result, retry and reward screens made from their templates through the UI module's entries, their
// buttons pressed through the input layer, ads played out by the test.
#include <gmock/gmock.h>

#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "ui/tests/ScreenFixture.h"

namespace {

using kivo::GameEventType;
using kivo::GameState;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kResult = "UIResultScreen/Panel/";
constexpr const char* kRetry = "UIRetryScreen/Panel/";

// Boots the UI module with the real screen templates. The tests open the screens through the
// module's own entries, press buttons and let the scripted ad source end the ads.
class ResultScreenTest : public uitest::ScreenFixture {
 protected:
  // The prefabs are set before Boot. The events listed here are the only ones that reach heard, so
  // a test can compare that list exactly, order included.
  void BootWithScreens() {
    uiSettings->SetResultScreenPrefab(Template("KivoUI/UIResultScreen"));
    uiSettings->SetRewardEntryPrefab(Template("KivoUI/UIRewardEntry"));
    uiSettings->SetRetryScreenPrefab(Template("KivoUI/UIRetryScreen"));
    Boot();
    ListenToGameEvents({GameEventType::OnRewardCollected, GameEventType::OnRewardMultiplyAccepted,
                        GameEventType::OnRewardMultiplyRejected, GameEventType::OnRetryAccepted,
                        GameEventType::OnRetryRejected, GameEventType::OnLevelResumed});
  }
  int Level() { return data->GetPlayerData()->Data()->currentLevel; }
  GameState State() { return states->GetCurrentState(); }
};

// One boot serves all cases, so coins and level are compared as differences. An accepted offer
// sends the accept event (15) before the reward is collected (12), because the ad comes between.
// Otherwise the reward is collected first and the rejection (16) follows.
TEST_F(ResultScreenTest, TheOfferPaysTheRewardOnceByTheWayThePlayerChooses) {
  BootWithScreens();
  struct Case {
    const char* name;
    bool success;
    bool adReady;
    std::vector<std::string> taps;
    bool watchToTheEnd;
    int coinsGained;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {"Watched", true, true, {"AdWatchButton"}, true, 100, {"15", "12"}},
      {"ClosedEarly", true, true, {"AdWatchButton"}, false, 50, {"15", "12"}},
      {"Rejected", true, true, {"RejectOfferButton", "RejectOfferButton"}, false, 50, {"12", "16"}},
      {"NoAdToOffer", true, false, {"ContinueButton"}, false, 50, {"12", "16"}},
      {"Failed", false, true, {"ContinueButton", "ContinueButton"}, false, 50, {"12", "16"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case left behind, or its ad and events would count for this one.
    scripted->rewardedReady = c.adReady;
    scripted->shownRewarded.clear();
    heard.clear();
    const int coins = Coins();
    const int level = Level();
    // The last argument is the auto-close time in seconds, and -1 switches it off, so only the
    // player's press can end the screen.
    ui->ShowResultScreen(12, 50, kCoinReward, c.success, false, false, -1.0f);
    ASSERT_TRUE(Active("UIResultScreen"));
    EXPECT_EQ(TextOf(std::string(kResult) + "RewardContainer/UIRewardEntry/Amount"), "+50");
    EXPECT_EQ(TextOf(std::string(kResult) + "ScoreText"), c.success ? "You did it! 12 points" : "So close: 12 points");
    // The ad offer needs both a won level and a ready ad. The Failed case has an ad ready and
    // still gets the plain continue button.
    const bool offered = c.success && c.adReady;
    EXPECT_EQ(Active(std::string(kResult) + "AdWatchButton") != nullptr, offered);
    EXPECT_EQ(Active(std::string(kResult) + "ContinueButton") != nullptr, !offered);

    for (size_t i = 0; i < c.taps.size(); ++i) {
      const std::string path = std::string(kResult) + c.taps[i];
      if (i == 0 || Active(path)) Tap(path);  // a second press lands on a spent button, if any
    }
    // An ad is shown only in the cases that tap the watch button, and the screen stays open until
    // that ad reports its end.
    if (!scripted->shownRewarded.empty()) {
      EXPECT_THAT(scripted->shownRewarded, ElementsAre("ExtraCoin"));
      EXPECT_TRUE(Active("UIResultScreen"));  // waits for the ad
      scripted->CloseRewarded(c.watchToTheEnd);
      Frames(2);
    }
    // A watched ad doubles the 50 to 100. Closing it early still pays the 50.
    EXPECT_EQ(Coins() - coins, c.coinsGained);
    EXPECT_EQ(heard, c.events);
    EXPECT_FALSE(Active("UIResultScreen"));
    EXPECT_EQ(State(), GameState::MainMenu);
    EXPECT_EQ(Level() - level, c.success ? 1 : 0);
  }
}

// The purse is never reset here, so the expected totals add up: 50 after the skip, 100 after the
// answered screen, still 100 after the round without a reward, 150 at the end.
TEST_F(ResultScreenTest, SkipAutoCloseAndTheInterstitialLeaveOnlyOnce) {
  BootWithScreens();
  // Skip: collected and left without the screen ever showing.
  ui->ShowResultScreen(3, 50, kCoinReward, false, false, true, -1.0f);
  EXPECT_FALSE(Active("UIResultScreen"));
  EXPECT_EQ(Coins(), 50);

  // Auto-close after the player already answered: nothing is paid twice.
  ui->ShowResultScreen(3, 50, kCoinReward, false, false, false, 1.0f);
  Tap(std::string(kResult) + "ContinueButton");
  // Runs past the one-second auto-close, which must find the screen already answered.
  engine->RunSeconds(2.0);
  EXPECT_EQ(Coins(), 100);

  // Auto-close alone, and a round without a reward of its own pays nothing more.
  ui->ShowResultScreen(3, 0, -1, false, false, false, 1.0f);
  engine->RunSeconds(1.5);
  EXPECT_FALSE(Active("UIResultScreen"));
  EXPECT_EQ(Coins(), 100);

  // An interstitial after the reward: the way back waits for it to close.
  scripted->interstitialReady = true;
  ui->ShowResultScreen(3, 50, kCoinReward, true, false, false, -1.0f);
  Tap(std::string(kResult) + "RejectOfferButton");
  // The reward is answered, but the screen stays open until the ads module reports the end of the
  // interstitial.
  EXPECT_TRUE(log.Contains("Waiting for interstitial dismiss."));
  Frames(5);
  EXPECT_TRUE(Active("UIResultScreen"));
  ads->CallbackInterstitialAdFinished("Default", "unit");
  Frames(3);
  EXPECT_FALSE(Active("UIResultScreen"));
  EXPECT_EQ(State(), GameState::MainMenu);
  EXPECT_EQ(Coins(), 150);
}

TEST_F(ResultScreenTest, ABadGameOverPayloadShowsNothing) {
  BootWithScreens();
  auto* screen = ui->ResultScreen();
  ASSERT_TRUE(screen);
  // Goes to the screen directly, as the module's entry takes typed arguments and could not send
  // such a payload. It differs from the good one below in two strings: the sixth, "Yes" in place
  // of "True", and the last, "2" in place of "-1".
  screen->Show(std::vector<std::string>{"12", "40", "Watch", "Skip", "Next", "Yes", "False", "False", "2"});
  EXPECT_TRUE(log.Contains("Sent event data has invalid items."));
  EXPECT_FALSE(Active("UIResultScreen"));
  screen->Show(std::vector<std::string>{"12", "40", "Watch", "Skip", "Next", "True", "False", "False", "-1"});
  EXPECT_TRUE(Active("UIResultScreen"));
  Frames(1);  // started: the rotating coin renders into a texture of the screen's size
  ASSERT_TRUE(screen->coinRotateTexture);
  EXPECT_TRUE(screen->coinRotateTexture->IsCreated());
  EXPECT_EQ(screen->coinRotateTexture->width(), engine::Screen::width());
  EXPECT_EQ(screen->coinRotateTexture->depth(), 24);
  EXPECT_TRUE(Active("UIResultScreen/WorldObjects"));
}

TEST_F(ResultScreenTest, TheRetryCountdownEndsTheGameWhenNobodyAnswers) {
  // Set before the boot, so that the countdown takes 3 seconds.
  catalogSettings->SetRetryScreenWaitingSeconds(3);
  BootWithScreens();
  ui->ShowRetryScreen(7);
  ASSERT_TRUE(Active("UIRetryScreen"));
  EXPECT_EQ(TextOf(std::string(kRetry) + "ScoreText"), "Score: 7");
  EXPECT_EQ(TextOf(std::string(kRetry) + "RewardedAdButton/Text"), "CONTINUE");
  auto* fill = Active(std::string(kRetry) + "Counter/DurationFG")->GetComponent<engine::Image>();
  // The fill is the share of time left: 3/3, then 2/3 and 1/3 after one and two seconds. The
  // tolerance covers time that passes in whole frames.
  std::vector<float> fills;
  fills.push_back(fill->fillAmount());
  for (int i = 0; i < 2; ++i) {
    engine->RunSeconds(1.0);
    fills.push_back(fill->fillAmount());
  }
  EXPECT_THAT(fills, ElementsAre(1.0f, ::testing::FloatNear(0.667f, 1e-3f), ::testing::FloatNear(0.333f, 1e-3f)));
  EXPECT_EQ(State(), GameState::Start);
  // Brings the total to 3.1 seconds, just past the end of the countdown.
  engine->RunSeconds(1.1);
  EXPECT_EQ(State(), GameState::GameOverDefeat);
  EXPECT_FALSE(Active("UIRetryScreen"));

  scripted->rewardedReady = false;  // no ad to offer: the game ends at once
  // The first half left the state at defeat, so it is moved away first. Otherwise the check below
  // would pass without the screen doing anything.
  states->SetCurrentState(GameState::CoreGame);
  ui->ShowRetryScreen(7);
  EXPECT_EQ(State(), GameState::GameOverDefeat);
  EXPECT_TRUE(log.Contains("Retry Screen: Rewarded Ad is not ready to show"));
}

// Accepting sends event 13 at the press, before the ad has ended, and only a watched ad adds the
// resume event 10. An ad closed early ends the game without a refusal event; 14 comes from the
// refuse button alone.
TEST_F(ResultScreenTest, ASecondChanceResumesTheLevelAtItsProgress) {
  BootWithScreens();
  // The progress of 0.5 has to come back in the resume event. The level there is 1, not the 3 sent
  // here, so it is not taken from this payload.
  Dispatch(GameEventType::OnLevelProgress, {"3", "0.5"});
  struct Case {
    const char* name;
    std::string tap;
    bool adClosed, watched;
    GameState state;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {"Watched", "RewardedAdButton", true, true, GameState::CoreGame, {"13", "10:1,0.5,RewardedVideo"}},
      {"ClosedEarly", "RewardedAdButton", true, false, GameState::GameOverDefeat, {"13"}},
      {"Refused", "RejectOfferButton", false, false, GameState::GameOverDefeat, {"14"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    scripted->shownRewarded.clear();
    ui->ShowNoScoreRetryScreen("Keep going", "No, thanks");
    // This entry has no score to show, so only the label remains.
    EXPECT_EQ(TextOf(std::string(kRetry) + "ScoreText"), "Score: ");
    Tap(std::string(kRetry) + c.tap);
    if (c.tap == "RewardedAdButton") {
      Tap(std::string(kRetry) + c.tap);  // pressed again while the ad plays: no second ad
      EXPECT_EQ(State(), GameState::AdBreak);
      EXPECT_THAT(scripted->shownRewarded, ElementsAre("ExtraLife"));
    }
    // The refused case never opens an ad, so there is none to close.
    if (c.adClosed) scripted->CloseRewarded(c.watched);
    Frames(2);
    EXPECT_EQ(State(), c.state);
    EXPECT_EQ(heard, c.events);
    EXPECT_FALSE(Active("UIRetryScreen"));
  }
}

}  // namespace
