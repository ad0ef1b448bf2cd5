/*
 * Plays the two scenes that offer a rewarded ad, from load to exit, on simulated time with
 * scripted taps. Enter picks the platform that decides how the ad answers, saves the level that
 * belongs to the scene, marks the run as started and boots it. The tests then step time and read
 * what is shown, heard and stored. Parameterised cases send the same offer down different paths,
 * and the stored decision, the saved level and the next scene tell those paths apart. Waits follow
 * on from one another, so the order of the checks is part of the timing.
 */
#include <string>
#include <vector>

#include "levels/story/PuppyAtDoor/GameManager.h"
#include "levels/story/SmashCake/GameManager.h"
#include "levels/tests/StoryFixture.h"
#include "platform/services/haptics/Haptics.h"

namespace storytest {
namespace {

// The position in this list is the level number, so PuppyAtDoor is level 3 and SmashCake level 6.
// The neighbours are there to be landed on: 4 is AfterPuppy, 7 the cake game and 8 AfterCake.
const std::vector<std::string> kOrder = {"MirrorScene", "MirrorScene", "Before",       "PuppyAtDoor", "AfterPuppy",
                                         "Later",       "SmashCake",   "CakeMiniGame", "AfterCake",   "End"};

// How the rewarded ad answers: the editor grants it at once (an ad that fills); a phone without one shows
// the "no ad" popup and grants nothing.
enum class Ad { Fills, NoFill };

class AdGatedScenes : public StoryTest {
 protected:
  void SetUp() override { UseOrder(kOrder); }
  void Enter(const std::string& scene, Ad ad = Ad::NoFill) {
    engine::Application::SetPlatform(ad == Ad::Fills ? engine::RuntimePlatform::LinuxEditor
                                                     : engine::RuntimePlatform::Android);
    // Looks the level up from the order, so the saved level and scene agree at boot. A name that
    // is not in the list saves nothing and boots with whatever was stored before.
    for (size_t i = 1; i < kOrder.size(); ++i)
      if (kOrder[i] == scene) Saved(static_cast<int>(i), scene);
    StaticData::isStarted = true;
    Boot(scene);
  }
  // The empty default keeps three answers apart: "true" for a puppy kept, "false" for one given
  // away and "" for one not decided yet.
  static std::string Decision(int id) { return PlayerPrefs::GetString("IsPuppyRewarded" + std::to_string(id), ""); }
  static int Visits() { return PlayerPrefs::GetInt("PuppySceneLoadCount", 0); }
  // A failed assertion in here returns from this helper alone; the calling test runs on and fails
  // again at its next scene check.
  void LeaveWeeklyPage() {
    ASSERT_TRUE(RunUntilShown("Canvas/WeeklyPage/NoThanks", 10.0));
    Tap("Canvas/WeeklyPage/NoThanks");
  }
};

// --- PuppyAtDoor ---

TEST_F(AdGatedScenes, ThePuppyRingsWalksInAndIsOffered) {
  Enter("PuppyAtDoor");
  engine.Frame();
  EXPECT_FALSE(Shown("Companion")) << "no puppy kept yet";
  EXPECT_EQ(engine::ScriptedInput::FindActive("Canvas/Header")->GetComponent<engine::Text>()->text(),
            "A puppy at the door!");
  engine.RunSeconds(0.6);
  EXPECT_GT(Played(kivo::eClipName::doorBell), 0);
  engine.RunSeconds(1.3);
  EXPECT_EQ(StateOf("Mother"), "Walk");
  EXPECT_TRUE(AnimatorAt("Main Camera")->GetBool("In"));
  ASSERT_TRUE(RunUntil([&] { return StateOf("Mother") == "OpenDoor"; }, 3.0));
  EXPECT_NEAR(
      engine::math::Distance(Shown("Mother")->transform().position(), Shown("WalkPoint")->transform().position()), 0.0,
      0.25);
  engine.RunSeconds(0.3);
  EXPECT_TRUE(AnimatorAt("Door")->GetBool("In"));
  EXPECT_GT(Played(kivo::eClipName::doorOpen), 0);
  ASSERT_TRUE(RunUntil([&] { return StateOf("Puppy") == "Happy"; }, 5.0));
  EXPECT_EQ(StateOf("Mother"), "PlayWithDog");
  // Each measurement runs time forward and ends when the object shows. The 2.45 seconds therefore
  // count from the puppy's Happy state, and the delay of the refusal button counts from the video
  // button.
  EXPECT_NEAR(SecondsUntilShown("Canvas/VideoButton"), 2.45, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/LoseIt"), StaticData::noThanksDelay, 0.05);
}

struct PuppyCase {
  const char* name;
  Ad ad;
  bool keep;             // she taps "keep" (the ad) first
  std::string decision;  // stored for the first puppy
};

class PuppyDecision : public AdGatedScenes, public ::testing::WithParamInterface<PuppyCase> {};

// An ad that fills decides at once and removes both buttons. Without a fill the tap stores
// nothing, so the test closes the popup and falls through to the refusal, which the declined case
// reaches directly. All three paths count one visit and go from level 3 to 4.
TEST_P(PuppyDecision, IsSavedOnceAndTheWeeklyPageMovesOn) {
  const PuppyCase& c = GetParam();
  Enter("PuppyAtDoor", c.ad);
  ASSERT_TRUE(RunUntilShown("Canvas/LoseIt", 20.0));
  if (c.keep) {
    Tap("Canvas/VideoButton");
    EXPECT_TRUE(Shown("FinishEffect")) << "the confetti comes before the ad";
    engine.RunSeconds(0.3);
    if (c.ad == Ad::NoFill) {
      ASSERT_TRUE(Shown("NoAdsAvailable"));
      EXPECT_EQ(Decision(1), "");
      EXPECT_TRUE(Shown("Canvas/LoseIt")) << "giving it away stays possible";
      Tap("NoAdsAvailable/Panel/ButtonClose");
    }
  }
  if (Shown("Canvas/LoseIt")) Tap("Canvas/LoseIt");
  EXPECT_EQ(Decision(1), c.decision);
  EXPECT_EQ(Decision(2), "");
  EXPECT_EQ(Visits(), 1);
  EXPECT_TRUE(Shown("Canvas/ContinueButton"));
  EXPECT_FALSE(Shown("Canvas/VideoButton"));
  EXPECT_FALSE(Shown("Canvas/LoseIt"));
  LeaveWeeklyPage();
  ASSERT_TRUE(RunUntilScene("AfterPuppy", 1.0));
  EXPECT_EQ(StaticData::GetLevel(), 4);
}

INSTANTIATE_TEST_SUITE_P(Paths, PuppyDecision,
                         ::testing::Values(PuppyCase{"AdFills", Ad::Fills, true, "true"},
                                           PuppyCase{"NoFill", Ad::NoFill, true, "false"},
                                           PuppyCase{"Declined", Ad::NoFill, false, "false"}),
                         [](const ::testing::TestParamInfo<PuppyCase>& p) { return std::string(p.param.name); });

class LaterPuppy : public AdGatedScenes, public ::testing::WithParamInterface<int> {};

// A later visit: the kept companion cries at the door, and the decision is the second puppy's.
TEST_P(LaterPuppy, IsTheSecondPuppyAndTheCompanionGreetsIt) {
  // The stored count is of earlier visits, so 1 makes this the second visit and 2 the third. Both
  // must write decision 2 and leave decision 1 alone; the header text checked below belongs to the
  // second visit.
  PlayerPrefs::SetInt("PuppySceneLoadCount", GetParam());
  PlayerPrefs::SetString("IsPuppyRewarded1", "true");
  Enter("PuppyAtDoor", Ad::Fills);
  engine.Frame();
  ASSERT_TRUE(Shown("Companion"));
  const std::string header = Shown("Canvas/Header")->GetComponent<engine::Text>()->text();
  EXPECT_EQ(header == "Another puppy just showed up!", GetParam() == 1) << header;
  ASSERT_TRUE(RunUntil([&] { return StateOf("Companion") == "Cry"; }, 8.0));
  ASSERT_TRUE(RunUntilShown("Canvas/VideoButton", 8.0));
  Tap("Canvas/VideoButton");
  engine.RunSeconds(0.3);
  EXPECT_EQ(Decision(2), "true");
  EXPECT_EQ(Decision(1), "true");
  EXPECT_EQ(Visits(), GetParam() + 1);
}

INSTANTIATE_TEST_SUITE_P(Visits, LaterPuppy, ::testing::Values(1, 2));

// --- SmashCake ---

TEST_F(AdGatedScenes, TheVideoFormShowsNoOverlayAndOffersTheAdAtOnce) {
  // Boots without Enter, which sets isStarted itself and would leave the check on that flag
  // proving nothing about the scene.
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  Saved(6, "SmashCake");
  Boot("SmashCake");
  EXPECT_TRUE(StaticData::isStarted);
  EXPECT_FALSE(Shown("Canvas/TapToPlay"));
  engine.Frame();
  EXPECT_EQ(StateOf("Baby"), "Video");
  EXPECT_EQ(StateOf("Mom"), "Video");
  EXPECT_TRUE(Shown("Canvas/ButtonSmashIt"));
  EXPECT_NEAR(SecondsUntilShown("Canvas/NoThanks"), StaticData::noThanksDelay, 0.05);
}

struct CakeCase {
  const char* name;
  Ad ad;
  bool watch;        // she taps the ad button first
  std::string next;  // the scene that follows
  int level;         // the saved level then
};

class CakeOffer : public AdGatedScenes, public ::testing::WithParamInterface<CakeCase> {};

// Refusing moves on twice: the tap takes level 6 to 7 while the weekly page is opening, and
// leaving that page takes 7 to 8, which passes the cake game by. A filled ad advances once, from 6
// to 7, and lands in the game.
TEST_P(CakeOffer, LeadsToTheCakeOrPassesItBy) {
  const CakeCase& c = GetParam();
  Enter("SmashCake", c.ad);
  ASSERT_TRUE(RunUntilShown("Canvas/ButtonSmashIt"));
  if (c.watch) {
    Tap("Canvas/ButtonSmashIt");
    if (c.ad == Ad::NoFill) {
      ASSERT_TRUE(Shown("NoAdsAvailable"));
      Tap("NoAdsAvailable/Panel/ButtonClose");
    }
  }
  if (c.ad == Ad::NoFill || !c.watch) {
    EXPECT_FALSE(Shown("Canvas/ContinueButton"));
    ASSERT_TRUE(RunUntilShown("Canvas/NoThanks", 4.0));
    Tap("Canvas/NoThanks");
    EXPECT_TRUE(Shown("Canvas/WeeklyPage"));
    engine.RunSeconds(0.3);
    EXPECT_EQ(StaticData::GetLevel(), 7) << "one level on at once";
    LeaveWeeklyPage();
  } else {
    EXPECT_TRUE(Shown("Canvas/ContinueButton"));
    // Four seconds is the limit within which the refusal button has to show on the other path, so
    // its absence here means it was cancelled.
    engine.RunSeconds(4.0);
    EXPECT_FALSE(Shown("Canvas/NoThanks")) << "the reward calls it off";
  }
  ASSERT_TRUE(RunUntilScene(c.next, 2.0));
  EXPECT_EQ(StaticData::GetLevel(), c.level);
}

INSTANTIATE_TEST_SUITE_P(Paths, CakeOffer,
                         ::testing::Values(CakeCase{"AdFills", Ad::Fills, true, "CakeMiniGame", 7},
                                           CakeCase{"NoFill", Ad::NoFill, true, "AfterCake", 8},
                                           CakeCase{"Declined", Ad::NoFill, false, "AfterCake", 8}),
                         [](const ::testing::TestParamInfo<CakeCase>& p) { return std::string(p.param.name); });

class PlainSmash : public AdGatedScenes, public ::testing::WithParamInterface<bool> {};

// The plain form: the baby's clip smashes the cake; the end is the weekly page or a fixed scene.
TEST_P(PlainSmash, TheBabysClipSmashesTheCake) {
  const bool weekEnd = GetParam();
  // Clears the recorded haptics, so a heavy impact counted below comes from this scene.
  engine::Haptics::Reset();
  Enter("SmashCake");
  SmashCake::GameManager::instance->isVideo = false;
  SmashCake::GameManager::instance->isWeekEnd = weekEnd;
  ASSERT_TRUE(RunUntilShown("Canvas/TalkingBubble1", 0.1));
  engine.RunSeconds(2.05);
  EXPECT_EQ(StateOf("Mom"), "Start");
  EXPECT_EQ(StateOf("Baby"), "Start");
  EXPECT_FALSE(AnimatorAt("Table/Cake")->enabled()) << "the cake waits for the smash";
  // The heavy impact marks the moment of the smash. The waits below chain from it: the cake face
  // at 0.4 seconds, confetti at 3.9 and the continue button at 5.4.
  ASSERT_TRUE(RunUntil([] { return engine::Haptics::Local().Count(engine::HapticType::HeavyImpact) > 0; }, 2.0));
  EXPECT_TRUE(AnimatorAt("Table/Cake")->enabled());
  EXPECT_NEAR(SecondsUntilShown("Dad/CakeFace"), 0.4, 0.05);
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 3.5, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.5, 0.05);
  EXPECT_EQ(Shown("Canvas/WeeklyPage") != nullptr, weekEnd);
  if (weekEnd) return;
  ASSERT_TRUE(RunUntilScene("CakeMiniGame", 1.6));
  EXPECT_EQ(StaticData::GetLevel(), 6) << "the fixed scene leaves the level as it is";
}

INSTANTIATE_TEST_SUITE_P(Endings, PlainSmash, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "WeekEnd" : "FixedScene"; });

}  // namespace
}  // namespace storytest
