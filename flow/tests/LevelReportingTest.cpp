/*
 * Plays short levels through the real reporting components and compares the events they send.
 * Loading a scene runs its builder, the HUD strip reports the start, Win() activates confetti and
 * level end, and the level end reports progress and finish 0.45 s later, or earlier if its scene
 * or the application goes. Start and end are tied together by the level and unique id, and the
 * scene's counter moves on once the end has been handled. Events are recorded only after
 * MakeRoot(), so the tests call it before Load().
 */
#include <functional>

#include "flow/LevelEnd.h"
#include "flow/Levels.h"
#include "flow/RemoteConfigManager.h"
#include "flow/tests/RootFixture.h"
#include "platform/ui/Graphic.h"

using flowtest::MakeOrder;
using kivo::StaticData;

namespace {

// A level scene built in code: HUD strip, tap-to-play overlay, confetti and level-end object.
class LevelReporting : public flowtest::RootedFlowTest {
 protected:
  LevelReporting() {
    // A stands at 1 and again at 3, so a first playing of A has id 1 and a second has id 3; B has
    // only index 2.
    settings->defaultLevelOrder = MakeOrder({"A", "A", "B", "A", "C"});
    settings->levelOrders = MakeOrder({"A", "A", "B", "A", "C"});
    for (const char* name : {"A", "B", "C", "DoNail"}) {
      // The builder runs at each load and reads the fixture's fields then, so values such as lNo,
      // images and endHasSettings must be set before Load().
      engine.RegisterScene(name, [this](engine::Scene& s) {
        Build(s);
        return true;
      });
    }
  }

  // Replaces strip, confetti and levelEnd with the objects of the scene being loaded. Pointers
  // kept from an earlier load must not be used after the next one.
  void Build(engine::Scene& s) {
    auto& hud = engine.CreateObject("Levels", nullptr, &s);
    strip = &hud.AddComponent<kivo::Levels>();
    strip->gameSettings = settings;
    strip->lNo = lNo;
    for (int i = 0; i < images; ++i) {
      auto& img = engine.CreateObject("Image" + std::to_string(i), &hud, &s).AddComponent<engine::Image>();
      // Starts dark, so an enabled image later proves that the strip lit it.
      img.SetEnabled(false);
      strip->levels.emplace_back(&img);
    }
    auto& group = engine.CreateObject("Group", &hud, &s);
    strip->lvlGrp = &group;

    auto& confettiObject = engine.CreateObject("Confetti", nullptr, &s);
    // Inactive before the component is added, so its settings are in place when Win() wakes it.
    // The level-end object below follows the same order.
    confettiObject.SetActive(false);
    confetti = &confettiObject.AddComponent<kivo::FinishEffect>();
    confetti->gameSettings = settings;

    auto& endObject = engine.CreateObject("LevelEnd", nullptr, &s);
    endObject.SetActive(false);
    levelEnd = &endObject.AddComponent<kivo::LevelEnd>();
    levelEnd->gameSettings = endHasSettings ? settings : nullptr;
  }

  void Load(const char* scene) {
    ASSERT_TRUE(engine.LoadSceneNow(scene));
    // One frame lets the components of the new scene start, which is when a test may expect the
    // start event.
    engine.Frame();
  }
  // The level is won: the controller shows confetti and the level-end object.
  void Win() {
    confetti->gameObject().SetActive(true);
    levelEnd->gameObject().SetActive(true);
  }
  size_t Count(const std::string& prefix) const {
    size_t n = 0;
    // rfind with position 0 matches only at the beginning of the string, so a short prefix counts
    // every event of a type and a longer one also pins its level and id.
    for (const auto& e : levelEvents) n += e.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  std::shared_ptr<kivo::GameSettings> settings = std::make_shared<kivo::GameSettings>();
  int lNo = 2;
  int images = 3;
  bool endHasSettings = true;
  kivo::Levels* strip = nullptr;
  kivo::FinishEffect* confetti = nullptr;
  kivo::LevelEnd* levelEnd = nullptr;
};

TEST_F(LevelReporting, TheHudReportsTheStartWithTheUniqueLevelId) {
  MakeRoot();
  StaticData::SetLevel(3);
  StaticData::SetCoins(120);
  StaticData::SetUniqueIdSceneCounter("A", 1);
  Load("A");
  ASSERT_EQ(levelEvents.size(), 1u);
  // The fields are level, coins, then the id. A counter of 1 selects the second A, so the id is 3.
  EXPECT_EQ(levelEvents[0], "OnLevelStarted 3 120 uniqueLevelID 3");
  EXPECT_EQ(ads->Count("ShowBannerAd(0,320,50)"), 1u);
  EXPECT_TRUE(log.Contains("Banner Ads Called !!!!!!!!!!!!!!"));
  EXPECT_TRUE(strip->levels[0]->enabled());
  EXPECT_TRUE(strip->levels[1]->enabled());
  EXPECT_FALSE(strip->levels[2]->enabled());
}

TEST_F(LevelReporting, MoreLitLevelsThanImagesLightsEveryImage) {
  // Nine levels to light but three images: the strip must stop at the end of its list.
  lNo = 9;
  Load("A");
  for (const auto& img : strip->levels) EXPECT_TRUE(img->enabled());
}

TEST_F(LevelReporting, WithoutTheRootNothingIsReported) {
  Load("A");
  Win();
  // Well past the 0.45 s delay, so the missing report is not just a late one. The counter stays at
  // 0 as well.
  engine.RunSeconds(1.0);
  EXPECT_TRUE(levelEvents.empty());
  EXPECT_EQ(StaticData::UniqueIdSceneCounter("A"), 0);
  EXPECT_TRUE(strip->levels[0]->enabled());
}

TEST_F(LevelReporting, TheProgressBarSwitchHidesTheStrip) {
  settings->disableProgressBar = true;
  Load("A");
  EXPECT_FALSE(strip->lvlGrp->activeSelf());
}

TEST_F(LevelReporting, TheLevelEndReportsProgressThenFinish045sAfterActivation) {
  MakeRoot();
  ads->interstitialReady = true;
  StaticData::SetLevel(2);
  StaticData::SetCoins(50);
  Load("B");
  // Drops the start event, leaving the two end events at indices 0 and 1.
  levelEvents.clear();
  Win();
  // The two steps enclose the delay: nothing at 0.40 s, both events by 0.50 s.
  engine.RunSeconds(0.40);
  EXPECT_TRUE(levelEvents.empty());
  engine.RunSeconds(0.10);
  ASSERT_EQ(levelEvents.size(), 2u);
  EXPECT_EQ(levelEvents[0], "OnLevelProgress 2 1 uniqueLevelID 2");
  EXPECT_EQ(levelEvents[1], "OnLevelPassed 2 50 uniqueLevelID 2");
  EXPECT_EQ(ads->Count("ShowInterstitialAd"), 1u);
  EXPECT_TRUE(log.Contains("Requesting interstitial ad."));
  EXPECT_EQ(StaticData::UniqueIdSceneCounter("B"), 1);
  engine.RunSeconds(1.0);
  EXPECT_EQ(levelEvents.size(), 2u);  // once
}

TEST_F(LevelReporting, StartAndEndOfOnePlayingShareTheIdThenTheCounterMoves) {
  MakeRoot();
  StaticData::SetLevel(3);
  Load("A");
  Win();
  engine.RunSeconds(0.5);
  ASSERT_EQ(levelEvents.size(), 3u);
  EXPECT_EQ(levelEvents[0], "OnLevelStarted 3 0 uniqueLevelID 1");
  EXPECT_EQ(levelEvents[2], "OnLevelPassed 3 0 uniqueLevelID 1");
  levelEvents.clear();
  Load("A");
  // The saved level is still 3; the id moved from 1 to 3 because the first end raised A's counter
  // to 1.
  EXPECT_EQ(levelEvents[0], "OnLevelStarted 3 0 uniqueLevelID 3");
}

TEST_F(LevelReporting, DisableAdSkipsTheInterstitial) {
  MakeRoot();
  ads->interstitialReady = true;
  Load("A");
  // Has to follow Load(), which creates the object, and come before the delay has run out.
  levelEnd->DisableAd = true;
  Win();
  engine.RunSeconds(0.5);
  EXPECT_TRUE(log.Contains("Not requesting interstitial ad due to config."));
  // With the switch on, the ad module is not even asked whether an interstitial is ready.
  EXPECT_EQ(ads->Count("InterstitialAdReadyToShow"), 0u);
  EXPECT_EQ(Count("OnLevelPassed"), 1u);
}

TEST_F(LevelReporting, WithoutSettingsTheRoutersAreUsedOrNothingIsSent) {
  endHasSettings = false;
  MakeRoot();
  Load("A");
  Win();
  engine.RunSeconds(0.5);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Game Setting is null"));
  EXPECT_EQ(Count("OnLevelPassed"), 0u);
  // The counter moves although no event could be sent, so the next playing of A still gets a new
  // id.
  EXPECT_EQ(StaticData::UniqueIdSceneCounter("A"), 1);

  auto& routerObject = engine.CreateObject("Router");
  routerObject.SetActive(false);
  // Loading A again below would otherwise destroy the router together with the old scene.
  engine.DontDestroyOnLoad(routerObject);
  auto& router = routerObject.AddComponent<kivo::RemoteConfigManager>();
  kivo::RemoteConfigManager::instance = &router;  // stands for a router that has done its start-up
  router.gameSettings = settings;
  Load("A");
  Win();
  engine.RunSeconds(0.5);
  EXPECT_EQ(Count("OnLevelPassed"), 1u);
  // The pointer is static and would outlive this test's objects.
  kivo::RemoteConfigManager::instance.reset();
}

TEST_F(LevelReporting, SelfCareScenesCountUnderTheHub) {
  MakeRoot();
  Load("DoNail");
  Win();
  engine.RunSeconds(0.5);
  // DoNail is not an entry of the order, so its playing is counted under the name that is.
  EXPECT_EQ(StaticData::UniqueIdSceneCounter("SelfCare"), 1);
  EXPECT_EQ(StaticData::UniqueIdSceneCounter("DoNail"), 0);
}

// A player who taps on within the reporter's delay has still won: the level end goes as the scene goes, once,
// with its interstitial, and names the playing that was on when the level-end object showed.
TEST_F(LevelReporting, ALevelEndObjectLeftWithinItsDelayReportsOnceAsItGoes) {
  struct Case {
    const char* name;
    std::function<void()> leave;
  };
  const Case cases[] = {
      {"the next scene loads", [this] { Load("C"); }},
      {"its object is destroyed", [this] { engine::DestroyImmediate(&levelEnd->gameObject()); }},
      {"its object is hidden, then the scene goes",
       [this] {
         levelEnd->gameObject().SetActive(false);
         // More than twice the delay passes while the object is hidden, and nothing is reported.
         // The report comes only when the next scene replaces this one.
         engine.RunSeconds(1.0);
         EXPECT_EQ(Count("OnLevelPassed"), 0u);
         Load("C");
       }},
  };
  MakeRoot();
  ads->interstitialReady = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StaticData::SetLevel(2);
    // Each case raises the counter by one; without this reset the next case would start from 1.
    StaticData::SetUniqueIdSceneCounter("B", 0);
    Load("B");
    levelEvents.clear();
    // The fake keeps counting over all cases, so each case is measured against its own starting
    // value.
    const size_t interstitials = ads->Count("ShowInterstitialAd");
    Win();
    engine.RunSeconds(0.2);
    StaticData::SetLevel(3);  // the controller moves on before the delay has run
    c.leave();
    // Level 2 although 3 is saved by now: the report holds what was current when the level-end
    // object showed.
    EXPECT_EQ(Count("OnLevelPassed 2 0 uniqueLevelID 2"), 1u);
    EXPECT_EQ(Count("OnLevelPassed"), 1u);
    EXPECT_EQ(ads->Count("ShowInterstitialAd"), interstitials + 1);
    EXPECT_EQ(StaticData::UniqueIdSceneCounter("B"), 1);
    // Runs past the original delay, so a timer left behind by the old object would show as a
    // second report.
    engine.RunSeconds(1.0);
    EXPECT_EQ(Count("OnLevelPassed"), 1u);
  }
}

// A page that moves the saved level on before the report ("no thanks") does not move the level reported.
TEST_F(LevelReporting, TheEndNamesTheLevelAndIdTheStartReported) {
  MakeRoot();
  StaticData::SetLevel(3);
  Load("A");
  // The start has already gone out as level 3, so the end must keep 3 and id 1 and not look up the
  // level again.
  StaticData::SetLevel(4);
  Win();
  engine.RunSeconds(0.5);
  ASSERT_EQ(levelEvents.size(), 3u);
  EXPECT_EQ(levelEvents[0], "OnLevelStarted 3 0 uniqueLevelID 1");
  EXPECT_EQ(levelEvents[2], "OnLevelPassed 3 0 uniqueLevelID 1");
}

class QuitOnConfetti : public LevelReporting {
 protected:
  void PlayLevelTwo() {
    MakeRoot();
    StaticData::SetLevel(2);
    StaticData::SetLastScene("B");
    Load("B");
    // Removes the start event, so the counts in the tests cover only what the win and the quit
    // send.
    levelEvents.clear();
  }
};

TEST_F(QuitOnConfetti, WithoutALevelEndObjectReportsOnceAndAdvances) {
  PlayLevelTwo();
  // Only the confetti is shown. Its quit hook must then do the work of the level end: report,
  // raise the counter, and save level 3 with its scene A.
  confetti->gameObject().SetActive(true);
  engine.Quit();
  EXPECT_TRUE(log.Contains("Application Quit"));
  EXPECT_EQ(Count("OnLevelProgress"), 1u);
  EXPECT_EQ(Count("OnLevelPassed"), 1u);
  EXPECT_EQ(StaticData::UniqueIdSceneCounter("B"), 1);
  EXPECT_EQ(StaticData::GetLevel(), 3);
  EXPECT_EQ(StaticData::GetLastScene(), "A");
}

// A quit within the level end's delay (0.2 s) still reports the end; one after it (0.5 s) adds nothing.
class QuitAfterTheWin : public QuitOnConfetti, public ::testing::WithParamInterface<double> {};

TEST_P(QuitAfterTheWin, ReportsTheEndOnceAndAdvances) {
  PlayLevelTwo();
  Win();
  engine.RunSeconds(GetParam());
  engine.Quit();
  EXPECT_EQ(Count("OnLevelProgress"), 1u);
  EXPECT_EQ(Count("OnLevelPassed"), 1u);
  EXPECT_EQ(StaticData::UniqueIdSceneCounter("B"), 1);
  // One step from 2 in both cases. At 0.5 s the end was already reported, yet the quit still has
  // to advance the level.
  EXPECT_EQ(StaticData::GetLevel(), 3);
}

INSTANTIATE_TEST_SUITE_P(Seconds, QuitAfterTheWin, ::testing::Values(0.2, 0.5), [](const auto& param) {
  // The test framework accepts only letters, digits and underscores in these names, and they must
  // be unique, so the raw 0.2 and 0.5 can't be used.
  return std::string(param.param < 0.45 ? "WithinTheDelay" : "AfterTheEndWasReported");
});

TEST_F(QuitOnConfetti, SwitchedOffConfettiHasNoQuitHook) {
  settings->disableConfitee = true;
  PlayLevelTwo();
  confetti->gameObject().SetActive(true);
  // The switch turns the object off again as soon as it is activated, so no hook is left for the
  // quit.
  EXPECT_FALSE(confetti->gameObject().activeSelf());
  engine.Quit();
  EXPECT_EQ(Count("OnLevelPassed"), 0u);
  EXPECT_EQ(StaticData::GetLevel(), 2);
}

TEST_F(QuitOnConfetti, DisabledQuitLogicDoesNothing) {
  PlayLevelTwo();
  // Set before the object wakes. Unlike the settings switch, this flag belongs to one confetti
  // component.
  confetti->disableQuitLogic = true;
  confetti->gameObject().SetActive(true);
  engine.Quit();
  EXPECT_FALSE(log.Contains("Application Quit"));
  EXPECT_EQ(StaticData::GetLevel(), 2);
}

}  // namespace
