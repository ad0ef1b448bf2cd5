/*
 * Checks which rule, if any, rejects the interstitial asked for at a level's end. Most cases are
 * rows of a table: one parameterised test sets a row's AB values, boots, replays its history and
 * compares the answer of a single request with the expected text. Histories that need several
 * requests, or values that change after the boot, are tests of their own on a fixture that is
 * already booted. The last test calls one rule directly, with no fixture at all.
 */
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ads/tests/AdsFixture.h"

namespace {

using adstest::AdsFixture;
using Value = adstest::FakeABTesting::Value;

// The rows are filled by position, so the order of the fields is part of the table. The name also
// becomes the name of the generated test, so it must be unique and hold only letters, digits and
// underscores.
struct RuleCase {
  std::string name;
  std::vector<std::pair<std::string, Value>> ab;
  std::function<void(AdsFixture&)> play;  // what happened before the level-end request
  std::string expected;                   // the rejection reason, or "shown"
};

void StartSession(AdsFixture& f) {
  f.Tracking()->ProcessAppContinue();
}

// A second session: the first one paused for longer than a session survives.
void StartSecondSession(AdsFixture& f) {
  StartSession(f);
  f.Tracking()->ProcessAppPause();
  // 700000 ms is 700 seconds. Only the server clock moves here, while After moves both clocks.
  f.serverTime->Advance(700000);
  f.Tracking()->ProcessAppContinue();
}

// Moves both clocks by the same span, so rules that read either one agree. The server clock counts
// milliseconds: 10 seconds become 10000, multiplied as a 64-bit value.
void After(AdsFixture& f, int seconds) {
  f.serverTime->Advance(seconds * 1000LL);
  f.localNow += std::chrono::seconds(seconds);
}

// The table is built when the tests are registered, before any fixture exists. That is why each
// history is a function that gets its fixture later.
std::vector<RuleCase> Cases() {
  // The expected text holds the measured value too, so a row checks the number as well as the
  // rule. Equality rejects for caps and for frequency: a count of 0 reaches a cap of 0, and 1 game
  // is not enough for a frequency of 1.
  return {
      {"FirstSessionTooSoonAfterLogin",
       {{"secondsBeforeFirstInterstitialFirstSession", 60}},
       [](AdsFixture& f) {
         StartSession(f);
         After(f, 10);
         f.StartLevel("1");
       },
       "firstSession timeSinceLogin is not enough. timeSinceLogin: 10"},
      {"ASecondSessionSkipsTheFirstSessionRule",
       {{"secondsBeforeFirstInterstitialFirstSession", 60}},
       [](AdsFixture& f) {
         // The limit of 60 and the 10 seconds are those of the row above, so only the second
         // session explains the different answer.
         StartSecondSession(f);
         After(f, 10);
         f.StartLevel("1");
       },
       "shown"},
      {"TooSoonAfterLoginInAnySession",
       {{"secondsBeforeFirstInterstitial", 30}},
       [](AdsFixture& f) {
         // The server clock is 710 seconds past the first login, yet the reason says 10: the time
         // since login starts over with the second session.
         StartSecondSession(f);
         After(f, 10);
         f.StartLevel("1");
       },
       "timeSinceLogin is not enough. timeSinceLogin: 10"},
      {"DailyCapOfZeroRejects",
       {{"maxInterstitialsPerDay", 0}},
       [](AdsFixture& f) { f.StartLevel("1"); },
       "dailyMaxInterstitialCount reached. interstitialCount: 0"},
      {"CountsOfAnEarlierDayDoNotCount",
       {{"maxInterstitialsPerDay", 3}},
       [](AdsFixture& f) {
         // The integer division gives a day number. Storing the record under today - 1 makes its
         // counts belong to a day that is over.
         const int64_t today = f.serverTime->NowUnixMilliseconds() / kivo::TrackingData::MILLISECONDS_IN_A_DAY;
         kivo::CurrentDataManager()->GetTracking()->SetData(
             std::make_shared<kivo::TrackingData>(2, 3, 0, -1, -1, -1, -1, 0, today - 1, 0, false, 7, 0.0));
         f.StartLevel("1");
       },
       "shown"},
      {"SessionCapOfZeroRejects",
       {{"maxInterstitialPerSession", 0}},
       [](AdsFixture& f) { f.StartLevel("1"); },
       "sessionMaxInterstitialCount reached. interstitialCount: 0"},
      {"TooSoonAfterALevelFail",
       {{"delaySecondsAfterLevelFail", 5.0f}},
       [](AdsFixture& f) {
         // The start of level 2 after the fail is what brings the delay into force; 2 seconds are
         // then short of the 5.
         f.FailLevel("1", "0.5");
         f.StartLevel("2");
         After(f, 2);
       },
       "timeSinceLastFail is not enough. timeSinceLastFail: 2"},
      {"AFailCountsOnlyFromTheNextLevelStart",
       {{"delaySecondsAfterLevelFail", 5.0f}},
       [](AdsFixture& f) {
         // No time at all passes after this fail, but no level starts after it either, so the
         // delay does not apply yet.
         f.StartLevel("1");
         f.FailLevel("1", "0.5");
       },
       "shown"},
      {"BeforeTheMinimumLevel",
       {{"interstitialAfterLevel", 5}},
       [](AdsFixture& f) { f.StartLevel("4"); },
       "minLevelForInterstitial is not reached. lastPlayedLevel: 4"},
      {"ALevelThatIsNotANumberPassesTheMinimumLevel",
       {{"interstitialAfterLevel", 5}},
       [](AdsFixture& f) { f.StartLevel("bonus"); },
       "shown"},
      {"NotEnoughGamesSinceTheLastInterstitial",
       {{"interstitialAdFrequency", 1}},
       [](AdsFixture& f) { f.StartLevel("1"); },
       "gamesPlayedSinceLastInterstitial is not enough. gamesPlayedSinceLastInterstitial: 1"},
      {"ARewardedPayoutInThisLevel",
       {{"skipAfterRewarded", true}},
       [](AdsFixture& f) {
         // The payout must follow the level start to count for this level. The callback is called
         // directly, so no rewarded ad has to be played.
         f.StartLevel("1");
         f.ads->CallbackRewardedAdRewarded("ExtraCoin", "rew-unit");
       },
       "skipAfterRewarded."},
      {"ARewardedPayoutWithTheSwitchOff",
       {{"skipAfterRewarded", false}},
       [](AdsFixture& f) {
         f.StartLevel("1");
         f.ads->CallbackRewardedAdRewarded("ExtraCoin", "rew-unit");
       },
       "shown"},
      {"LastProgressTooLow",
       {{"skipInterstitialBelowProgress", 0.5f}},
       [](AdsFixture& f) {
         // Starting level 2 keeps the progress of level 1, so 0.25 is compared with 0.5.
         f.FailLevel("1", "0.25");
         f.StartLevel("2");
       },
       "previousGameProgress is too low. previousGameProgress: 0.25"},
      {"NoLevelResultYetIsProgressZero",
       {{"skipInterstitialBelowProgress", 0.5f}},
       [](AdsFixture& f) { f.StartLevel("1"); },
       "previousGameProgress is too low. previousGameProgress: 0"},
      {"AFailRatioThatIsNotANumberCountsAsDone",
       {{"skipInterstitialBelowProgress", 0.5f}},
       [](AdsFixture& f) {
         // A ratio that cannot be read passes the rule, whereas having no result at all counts as
         // 0 and fails it.
         f.FailLevel("1", "half");
         f.StartLevel("2");
       },
       "shown"},
      {"TheFirstFailingRuleWins",
       {{"secondsBeforeFirstInterstitial", 30}, {"interstitialAdFrequency", 5}},
       [](AdsFixture& f) {
         // Both rules would reject: 10 seconds are under 30, and 1 game is under 5. Only the login
         // reason comes back, so the row fixes the order of the checks.
         StartSecondSession(f);
         After(f, 10);
         f.StartLevel("1");
       },
       "timeSinceLogin is not enough. timeSinceLogin: 10"},
  };
}

class InterstitialRule : public AdsFixture, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(InterstitialRule, DecidesTheLevelEndRequest) {
  // The caps are lifted before the row's values are set, so that a row can put a cap back, as the
  // two rows with a cap of zero do.
  LiftDailyAndSessionCaps();
  for (const auto& [key, value] : GetParam().ab) SetAB(key, value);
  Boot();
  GetParam().play(*this);
  EXPECT_EQ(RequestInterstitial(), GetParam().expected) << log.Joined();
}

INSTANTIATE_TEST_SUITE_P(Rules, InterstitialRule, ::testing::ValuesIn(Cases()),
                         [](const auto& testInfo) { return testInfo.param.name; });

class InterstitialRules : public AdsFixture {
 protected:
  void SetUp() override {
    LiftDailyAndSessionCaps();
    Boot();
  }
  // A failed assertion leaves only this helper: the ad is then not watched, but the calling test
  // goes on.
  void ShowAndWatch() {
    ASSERT_EQ(RequestInterstitial(), "shown");
    WatchToTheEnd();
  }
};

TEST_F(InterstitialRules, FrequencyTwoRejectsTheTwoLevelsAfterAnInterstitial) {
  SetAB("interstitialAdFrequency", 2);
  for (int level : {1, 2, 3}) StartLevel(std::to_string(level));
  ShowAndWatch();
  // The next ad must be loaded before the requests below, or they could be refused for want of an
  // ad instead of by the frequency rule.
  ASSERT_TRUE(InterstitialLoaded(600));

  StartLevel("4");
  EXPECT_EQ(RequestInterstitial(),
            "gamesPlayedSinceLastInterstitial is not enough. gamesPlayedSinceLastInterstitial: 1");
  StartLevel("5");
  EXPECT_EQ(RequestInterstitial(),
            "gamesPlayedSinceLastInterstitial is not enough. gamesPlayedSinceLastInterstitial: 2");
  EXPECT_TRUE(log.Contains(
      "[AD MANAGEMENT] [ShowInterstitialAd] Not enough games played for next interstitial ad. Games Played Since Last "
      "Interstitial: 2 / Ad Freq: 2"));
  // The third start after the ad makes the count 3, which is above the frequency of 2.
  StartLevel("6");
  EXPECT_EQ(RequestInterstitial(), "shown");
}

TEST_F(InterstitialRules, TheGapAfterAnInterstitialRunsFromItsDismissal) {
  SetAB("secondsNeededForNextInterstitial", 30);
  StartLevel("1");
  ShowAndWatch();
  ASSERT_TRUE(InterstitialLoaded(600));
  serverTime->Advance(12000);
  StartLevel("2");
  EXPECT_EQ(RequestInterstitial(), "timeSinceLastInterstitial is not enough. timeSinceLastInterstitial: 12");
  // 12 + 18 makes exactly 30 seconds, and that is enough: the gap rejects only below its limit.
  serverTime->Advance(18000);
  EXPECT_EQ(RequestInterstitial(), "shown");
}

TEST_F(InterstitialRules, ThresholdsAreReadAtEveryCheck) {
  StartLevel("3");
  SetAB("interstitialAfterLevel", 4);
  EXPECT_FALSE(ads->InterstitialAdReadyToShow());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "[AD MANAGEMENT] [InterstitialAdReadyToShow] Cannot show interstitial ad before level 4. "
                           "Current Level: 3"));
  // The level is still 3. A level equal to the minimum passes, and the new value works without
  // another boot or level start.
  SetAB("interstitialAfterLevel", 3);
  EXPECT_TRUE(ads->InterstitialAdReadyToShow());
  EXPECT_TRUE(Take().empty()) << "a readiness check raises no listener event";
}

TEST_F(InterstitialRules, ASkippedLevelEndsWithTheNextLevelStart) {
  SetAB("skipAfterRewarded", true);
  StartLevel("1");
  ads->CallbackRewardedAdRewarded("ExtraCoin", kRewardedUnit);
  EXPECT_EQ(RequestInterstitial(), "skipAfterRewarded.");
  // The refused request did not use up the skip; the new level start clears it.
  StartLevel("2");
  EXPECT_EQ(RequestInterstitial(), "shown");
}

TEST(InterstitialRulesWithoutRoot, RefuseWhileThereIsNoConfigurationToRead) {
  engine::Engine engine;
  // Clears the static state first, so that a manager left by another test cannot supply a
  // configuration.
  kivo::KivoGameManager::ResetStatics();
  std::string debug, reason;
  kivo::InterstitialAfterLevel rule;
  EXPECT_FALSE(rule.CheckRule(debug, reason));
  EXPECT_EQ(reason, "ad rule configuration not available");
}

}  // namespace
