// The economy screens package: loaded only when its settings asset enables it, the purse, the
// level-complete and level-failed screens played through the input layer, and the rate-us popup.
#include <gmock/gmock.h>

#include "core/GameEconomicsData.h"
#include "core/GameEconomicsInitializer.h"
#include "platform/assets/Resources.h"
#include "platform/prefs/PlayerPrefs.h"
#include "ui/GameEconomicsController.h"
#include "ui/tests/ScreenFixture.h"

namespace {

using kivo::GameEconomicsController;
using kivo::KivoRetryScreen;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Object paths from the package's root object down to each screen. Tests append the panel and
// button names to them.
constexpr const char* kCompleted = "KivoGameEconomics/GameEconomicsCanvas/KivoLevelCompletedScreenHC";
constexpr const char* kFailed = "KivoGameEconomics/GameEconomicsCanvas/KivoLevelFailedScreenHC";
constexpr const char* kRateUs = "KivoGameEconomics/GameEconomicsCanvas/UIRateUs";

// Runs the package on a booted root and records what it reports: purse changes, results and
// retries through its callbacks, external events through the heard list. SetUp keeps the enabled
// flag of the shared asset and TearDown puts it back, so one test's choice does not leak into the
// next.
class EconomyScreensTest : public uitest::ScreenFixture {
 protected:
  void SetUp() override {
    settings = engine::Resources::Load<kivo::GameEconomicsData>(GameEconomicsController::kDataPath);
    ASSERT_TRUE(settings);
    enabledBefore = settings->EnableGameEconomics;
  }
  // The settings asset is shared by path for the whole run.
  void TearDown() override { settings->EnableGameEconomics = enabledBefore; }

  // Boots the root and loads the package as the root does, with the package switched on or off.
  void Start(bool enabled) {
    // Must be set before Boot, since the flag is read while the root is being created.
    settings->EnableGameEconomics = enabled;
    Boot();  // the root loads the package when it is created
    AdaptorsReady();
    Frames(2);
    // Listening starts after the package has loaded, so events sent during its start are looked
    // for in the log instead.
    ListenToGameEvents({kivo::GameEventType::OnExternalEventCallback});
    controller = GameEconomicsController::Instance();
    // With the package switched off there is no controller to subscribe to. Returning here leaves
    // the pointer null for the test to check.
    if (!controller) return;
    ASSERT_TRUE(controller->IsInitCompleted());
    controller->TotalCoinsChanged.Add([this](int from, int to) { coinChanges.push_back({from, to}); });
    controller->KivoResultScreen()->ResultScreenResulted.Add([this](bool multiplied, int level, int purse) {
      results.push_back({multiplied, level, purse});
    });
    controller->KivoRetryScreen()->RetryScreenResulted.Add([this](bool continued, KivoRetryScreen::RewardType type) {
      retries.push_back({continued, type});
    });
  }
  // A heard line is the event number, a colon and the payload. Searching with rfind from position
  // 0 tests the prefix only, and substr(3) cuts off "38:", so "38:GEM_X,1" becomes "GEM_X,1".
  std::vector<std::string> ExternalEvents() {
    std::vector<std::string> out;
    for (const auto& line : heard)
      if (line.rfind("38:GEM_", 0) == 0) out.push_back(line.substr(3));
    return out;
  }

  // One report of the result screen; purse is the total after the payout. The defaulted comparison
  // lets ElementsAre match whole records, which also proves how many reports came.
  struct Result {
    bool multiplied;
    int level, purse;
    friend bool operator==(const Result&, const Result&) = default;
  };
  struct Retry {
    bool continued;
    KivoRetryScreen::RewardType type;
    friend bool operator==(const Retry&, const Retry&) = default;
  };

  std::shared_ptr<kivo::GameEconomicsData> settings;
  // The asset's flag as it was before the test, needed by TearDown.
  bool enabledBefore = false;
  GameEconomicsController* controller = nullptr;
  std::vector<std::pair<int, int>> coinChanges;
  std::vector<Result> results;
  std::vector<Retry> retries;
};

TEST_F(EconomyScreensTest, NothingOfThePackageExistsWhenItsSettingsSwitchItOff) {
  Start(false);
  EXPECT_FALSE(controller);
  EXPECT_FALSE(engine->Find("KivoGameEconomics"));
  EXPECT_THAT(log.Joined(), HasSubstr("[Kivo Game Economics] not enabled"));
}

// The first start puts 100 coins into the purse and sets a stored setup key, which keeps a later
// load from granting them again.
TEST_F(EconomyScreensTest, AFreshInstallGetsOneHundredCoinsOnceAndOneController) {
  Start(true);
  ASSERT_TRUE(controller);
  EXPECT_EQ(controller->GetTotalCoins(), 100);
  EXPECT_EQ(controller->GameEconomicsParent()->transform().localPosition(), engine::Vec3(0, 30000, -30000));
  Frames(2);
  EXPECT_THAT(log.Joined(), HasSubstr("Track External Event | eventId:GEM_Game_Economics_Initialized"));

  // A second load keeps the live controller; the purse is set up only once.
  kivo::GameEconomicsInitializer::Init();
  Frames(2);
  EXPECT_EQ(GameEconomicsController::Instance(), controller);
  EXPECT_EQ(engine::FindObjectsOfType<GameEconomicsController>().size(), 1u);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(GameEconomicsController::kSetupKey), 1);

  // RemoveCoins returns the total after the call, and it takes all of the amount or none of it.
  // The 150 is refused, adding 0 or -5 changes nothing, then 100 - 60 = 40 and 40 + 2 = 42. Only
  // the two real changes are reported.
  EXPECT_EQ(controller->RemoveCoins(150), 100);  // more than the purse: nothing
  controller->AddCoins(0);
  controller->AddCoins(-5);
  EXPECT_EQ(controller->RemoveCoins(60), 40);
  controller->AddCoins(2);
  EXPECT_THAT(coinChanges, ElementsAre(std::pair{100, 40}, std::pair{40, 42}));
}

TEST_F(EconomyScreensTest, LevelPayoutGrowsAndStopsAtLevelTwoHundred) {
  // Levels below 1 pay the base of 100, and level 2 still does. Level 10 pays 110, a number the
  // collect cases rely on, and from level 200 on the payout stays at 725.
  const std::pair<int, int> cases[] = {{-3, 100}, {0, 100}, {1, 100}, {2, 100}, {10, 110}, {200, 725}, {250, 725}};
  for (auto [level, coins] : cases) EXPECT_EQ(GameEconomicsController::GetLevelCoins(level), coins) << level;
}

// One way through the level-complete screen with what it must pay and how many interstitials it
// must ask for. adWatched has an effect only when the taps start the multiply ad.
struct CollectCase {
  const char* name;
  bool passed;
  std::vector<const char*> taps;  // under the screen's panel
  bool adWatched;                 // the player watches the multiply ad to its end
  bool interstitialReady;
  int coinsAdded;
  int interstitialRequests;
};

class CollectTest : public EconomyScreensTest, public ::testing::WithParamInterface<CollectCase> {};

// A showing ends in exactly one payout and one report, whatever is pressed and however the ad
// ends.
TEST_P(CollectTest, PaysOncePerShowing) {
  const auto& c = GetParam();
  Start(true);
  scripted->interstitialReady = c.interstitialReady;
  // Level 10 is worth 110, and the multiply button offers three times that, 330. A failed level
  // offers 0 on both labels.
  controller->ShowResultScreen(c.passed, 10);
  EXPECT_EQ(TextOf(std::string(kCompleted) + "/Panel/Earn"), c.passed ? "+110" : "+0");
  EXPECT_EQ(TextOf(std::string(kCompleted) + "/Panel/MultiplyButton/Amount"), c.passed ? "330" : "0");
  // The presses are all sent before the ad or the interstitial is played out, so a second one
  // competes with the answer already given.
  for (const char* tap : c.taps) input->TapOn(std::string(kCompleted) + "/Panel/" + tap);
  Frames(3);
  if (!scripted->shownRewarded.empty()) {
    EXPECT_EQ(scripted->shownRewarded, std::vector<std::string>{"ExtraCoin"});
    scripted->CloseRewarded(c.adWatched);
    scripted->CloseRewarded(c.adWatched);  // a late second report pays nothing more
  }
  // Only a ready interstitial holds the result back, so its end has to be reported by hand. In the
  // multiplied case one is ready too but is never requested, and this block is skipped.
  if (c.interstitialReady && scripted->interstitialRequests > 0) {
    Frames(3);
    EXPECT_TRUE(results.empty());  // waits for the interstitial's end
    ads->CallbackInterstitialAdFinished("Default", "unit");
  }
  Frames(3);
  // The 100 are the coins of a fresh install, so a multiplied result ends at 100 + 330 = 430.
  EXPECT_EQ(controller->GetTotalCoins(), 100 + c.coinsAdded);
  EXPECT_EQ(scripted->interstitialRequests, c.interstitialRequests);
  EXPECT_THAT(results, ElementsAre(Result{c.adWatched && !scripted->shownRewarded.empty(), 10, 100 + c.coinsAdded}));
  EXPECT_FALSE(Active(kCompleted));
  EXPECT_FALSE(controller->ActiveScreen());
  EXPECT_EQ(states->GetCurrentState(), kivo::GameState::MainMenu);
  // The event carries the base reward and the multiplier apart, so it reads 110 and 3 even when
  // 330 was paid.
  EXPECT_THAT(ExternalEvents(), ::testing::Contains("GEM_Result_Screen_Closed,level_id,10,base_reward," +
                                                    std::string(c.passed ? "110" : "0") + ",multiplier,3"));
}

// A multiply ad closed early falls back to the base 110 and asks for an interstitial, as a refusal
// does; a watched one asks for none. The lambda turns each case name into a test name, so the
// names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CollectTest,
    ::testing::Values(
        CollectCase{"MultipliedSkipsInterstitial", true, {"MultiplyButton"}, true, true, 330, 0},
        CollectCase{"AdClosedEarlyPaysBase", true, {"MultiplyButton"}, false, false, 110, 1},
        CollectCase{"RejectedAsksInterstitial", true, {"NoThanksButton"}, false, false, 110, 1},
        CollectCase{"InterstitialShownWaitsForIt", true, {"NoThanksButton"}, false, true, 110, 1},
        CollectCase{"DoublePressCreditsOnce", true, {"NoThanksButton", "NoThanksButton"}, false, false, 110, 1},
        CollectCase{"BothButtonsCreditOnce", true, {"MultiplyButton", "NoThanksButton"}, true, false, 330, 0},
        CollectCase{"FailedLevelPaysNothing", false, {"NoThanksButton"}, false, false, 0, 1}),
    [](const auto& param) { return std::string(param.param.name); });

// Nobody presses anything. After 7 seconds the countdown must still be running, and it must then
// end by itself within the bound and report a refusal.
TEST_F(EconomyScreensTest, FailedLevelEndsWhenTheCountdownRunsOut) {
  Start(true);
  controller->ShowRetryScreen(4, KivoRetryScreen::RewardType::SkipLevel);
  EXPECT_EQ(TextOf(std::string(kFailed) + "/Panel/Middle"), "Pass?");
  EXPECT_EQ(TextOf(std::string(kFailed) + "/Panel/RewardedButton/Text"), "SkipLevel");
  engine->RunSeconds(7.0);
  EXPECT_TRUE(retries.empty());
  ASSERT_TRUE(engine->RunUntil([this] { return !retries.empty(); }, 600));
  EXPECT_THAT(retries, ElementsAre(Retry{false, KivoRetryScreen::RewardType::SkipLevel}));
  EXPECT_EQ(states->GetCurrentState(), kivo::GameState::MainMenu);
  EXPECT_FALSE(Active(kFailed));
  EXPECT_THAT(ExternalEvents(), ::testing::Contains("GEM_Retry_Screen_Closed,level_id,4,reward_type,SkipLevel"));
}

// Both passes share one boot. The retries are cleared each time but the list of shown ads is not,
// so it holds one ad after the first pass and two after the second, although the button is pressed
// twice in each.
TEST_F(EconomyScreensTest, FailedLevelContinuesOnlyAfterAWatchedAd) {
  Start(true);
  for (bool watched : {true, false}) {
    retries.clear();
    controller->ShowRetryScreen(4, KivoRetryScreen::RewardType::Revive);
    EXPECT_EQ(TextOf(std::string(kFailed) + "/Panel/Middle"), "Second\nChance?");
    Tap(std::string(kFailed) + "/Panel/RewardedButton");
    Tap(std::string(kFailed) + "/Panel/RewardedButton");  // while the ad shows: nothing more
    EXPECT_EQ(scripted->shownRewarded.size(), watched ? 1u : 2u);
    EXPECT_EQ(states->GetCurrentState(), kivo::GameState::AdBreak);
    engine->RunSeconds(10.0);  // the countdown stopped with the press
    EXPECT_TRUE(retries.empty());
    scripted->CloseRewarded(watched);
    Frames(3);
    EXPECT_THAT(retries, ElementsAre(Retry{watched, KivoRetryScreen::RewardType::Revive}));
    // A watched ad takes the player back into the game; one closed early ends in the main menu, as
    // a refusal would.
    EXPECT_EQ(states->GetCurrentState(), watched ? kivo::GameState::CoreGame : kivo::GameState::MainMenu);
  }
}

TEST_F(EconomyScreensTest, RateUsPopupShowsOnceFromItsLevelOn) {
  // Both variants exist only as defaults and are put into the settings before Start, so that the
  // A/B module finds them when the root boots.
  kivo::ABVariantBool active;
  active._variantKey = "KivoRateUsActive";
  active._defaultValue = true;
  kivo::ABVariantInt level;
  level._variantKey = "KivoRateUsLevel";
  level._defaultValue = 5;
  abSettings->_defaultBoolVariants = {active};
  abSettings->_defaultIntVariants = {level};
  config->abTestingEnabled = true;
  Start(true);
  // The A/B module may still be starting after Start returns, so the test waits for it before it
  // shows the first screen.
  ASSERT_TRUE(engine->RunUntil([this] { return ab->IsInitCompleted(); }, 60));
  Frames(2);

  std::vector<bool> shown;
  // Level 4 is below the limit of 5, so there is no popup. Level 5 shows it and sets the stored
  // key, and that key keeps it away at level 6.
  for (int played : {4, 5, 6}) {
    scripted->lastPlayedLevel = played;
    controller->ShowResultScreen(true, played);
    Frames(2);
    shown.push_back(Active(kRateUs) != nullptr);
    // The popup is answered before the result screen is left, so each round ends with both closed.
    if (Active(kRateUs)) Tap(std::string(kRateUs) + "/NoButton");
    Tap(std::string(kCompleted) + "/Panel/NoThanksButton");
  }
  EXPECT_THAT(shown, ElementsAre(false, true, false));
  EXPECT_EQ(engine::PlayerPrefs::GetInt(GameEconomicsController::kRateUsShowedKey), 1);
  EXPECT_THAT(log.Joined(), HasSubstr("[GEM] Rate us popup <color=red>NO</color> clicked"));
}

}  // namespace
