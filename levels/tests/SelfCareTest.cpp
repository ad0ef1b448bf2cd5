/*
 * Plays the self-care hub at level 3 and checks where each answer leads, how far the level moves
 * and how the saved visit counter steers the next visit. With the counter absent or at 1 the hub
 * offers its scenes at once; at 2 it asks first. Leaving turns the counter to 2 or back to 1.
 * Taking a scene moves the level by one and a refusal moves it by two. The quit tests stop the
 * same endings halfway and expect the saved state that the finished ending would have left.
 */
#include <string>
#include <vector>

#include "levels/story/SelfCare/GameManager.h"
#include "levels/tests/StoryFixture.h"
#include "platform/engine/Math.h"

namespace storytest {
namespace {

// The hub at level 3; the second "SelfCare" stands for the self-care scene chosen there.
const std::vector<std::string> kOrder = {"MirrorScene", "MirrorScene", "Before",    "SelfCare",
                                         "SelfCare",    "After",       "AfterNext", "Later"};

// Starts the hub as a later scene of a run and gives the tests its counter and bubble text. The
// self-care scenes are loaded by name and are not in the order.
class SelfCareHub : public StoryTest {
 protected:
  // The self-care scenes from their files where they are built; the others stand in empty.
  void SetUp() override {
    // Positions count from zero: the hub is 3, the slot of the chosen scene 4 and "After" 5.
    UseOrder(kOrder);
    for (const char* scene : {"DoNail", "GetFaceMask"}) {
      if (HasSceneFile(scene)) {
        ASSERT_TRUE(engine::AssetDatabase::Current().RegisterScene(scene));
      } else {
        engine.RegisterScene(scene, [](engine::Scene&) { return true; });
      }
    }
  }
  void Enter() {
    Saved(3, "SelfCare");
    // Marks the run as begun, so the hub opens as a later scene and not as a cold start.
    StaticData::isStarted = true;
    Boot("SelfCare");
  }
  // The default of -1 tells a counter that was not saved from a saved 1, though the hub treats
  // both as a visit without the question.
  static int Counter() { return PlayerPrefs::GetInt("SelfCareCounter", -1); }
  // Call this only while the bubble shows; the lookup result is used without a null check.
  static std::string BubbleText() { return Shown("Canvas/TalkingBubble/Text")->GetComponent<engine::Text>()->text(); }
};

struct OptionCase {
  const char* row;  // the row the option is taken from
  const char* answer;
  std::string scene;
};

// Both answers of a first visit run the whole ending. The counter is still unsaved when the
// continue button shows and becomes 2 with the scene change, while the level goes from 3 to 4.
TEST_F(SelfCareHub, AnOptionLoadsItsSceneAtTheNextLevelAndTogglesTheCounter) {
  for (const OptionCase& c : {OptionCase{"first visit", "Canvas/UIButtons1/Answer1", "DoNail"},
                              OptionCase{"first visit", "Canvas/UIButtons1/Answer2", "GetFaceMask"}}) {
    SCOPED_TRACE(c.answer);
    // Saved values outlive the pass of the loop. The first option leaves 2, and without this line
    // the second pass would open with the question and its other buttons.
    PlayerPrefs::DeleteKey("SelfCareCounter");
    StaticData::SetIsPuppyRewarded("true", 1);
    Enter();
    engine.RunFrames(2);
    EXPECT_TRUE(AnimatorAt("Main Camera")->GetBool("In"));
    EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble"), 1.2, 0.05);
    EXPECT_EQ(StateOf("Mother/Face"), "Thinking");
    EXPECT_EQ(BubbleText(), "I deserve a little pampering today!");
    EXPECT_NEAR(SecondsUntilShown("Canvas/UIButtons1"), 2.0, 0.05);
    EXPECT_FALSE(Shown("Canvas/UIButtons2"));

    Tap(c.answer);
    EXPECT_FALSE(Shown("Canvas/UIButtons1"));
    EXPECT_FALSE(Shown("Canvas/TalkingBubble"));
    EXPECT_FALSE(AnimatorAt("Main Camera")->GetBool("In"));
    auto* hub = SelfCare::GameManager::instance.get();
    EXPECT_TRUE(hub->isSelfCareChoose);
    // Taken before she walks off, so that the later distance to the same spot can show that the
    // puppy moved towards it.
    const float dogFrom = engine::math::Distance(Shown("Puppy")->transform().position(),
                                                 Shown("Bedroom/DogSpot")->transform().position());
    engine.RunSeconds(0.4);
    EXPECT_TRUE(hub->runNow);
    EXPECT_EQ(StateOf("Mother/Face"), "Happy");
    // Counted after the 0.4 s already run, so the confetti comes about 1.85 s after the tap is
    // done.
    EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 1.45, 0.06);
    EXPECT_GE(hub->pointCount, 1) << "she walks off along the path";
    EXPECT_LT(engine::math::Distance(Shown("Puppy")->transform().position(),
                                     Shown("Bedroom/DogSpot")->transform().position()),
              dogFrom)
        << "the puppy follows";
    EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.5, 0.05);
    EXPECT_EQ(Counter(), -1) << "toggled only as the scene goes";
    ASSERT_TRUE(RunUntilScene(c.scene, 1.6));
    EXPECT_EQ(StaticData::GetLevel(), 4);
    EXPECT_EQ(Counter(), 2);
  }
}

// A refusal passes over the slot kept for a self-care scene: level 3 becomes 5, which is "After".
// The counter goes from 2 to 1, so the visit after that offers the scenes without asking.
TEST_F(SelfCareHub, TheNextVisitAsksFirstAndANoSkipsTwoLevels) {
  PlayerPrefs::SetInt("SelfCareCounter", 2);
  Enter();
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons2"));
  EXPECT_EQ(BubbleText(), "Hmm, do I need a little more self-care?");
  EXPECT_FALSE(Shown("Canvas/UIButtons1"));
  Tap("Canvas/UIButtons2/Answer2");
  EXPECT_FALSE(Shown("Canvas/UIButtons2"));
  EXPECT_EQ(StateOf("Mother/Face"), "Happy");
  EXPECT_FALSE(Shown("Canvas/TalkingBubble"));
  EXPECT_TRUE(Shown("FinishEffect"));
  // The confetti appears at the start of the tap, and the tap itself runs four frames of 1/60 s,
  // so about 1.43 of the 1.5 seconds remain.
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.5 - 4.0 / 60.0, 0.05);
  ASSERT_TRUE(RunUntilScene("After", 1.6));
  EXPECT_EQ(StaticData::GetLevel(), 5);
  EXPECT_EQ(Counter(), 1);
}

// The second answer leads to the same scene here as on a first visit, although it sits in another
// row of buttons. The level moves by one, not two, and the counter returns to 1.
TEST_F(SelfCareHub, AYesOnTheNextVisitOffersTheScenesASecondLater) {
  PlayerPrefs::SetInt("SelfCareCounter", 2);
  Enter();
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons2"));
  Tap("Canvas/UIButtons2/Answer1");
  EXPECT_TRUE(Shown("Canvas/TalkingBubble")) << "the question stays until an option is taken";
  EXPECT_NEAR(SecondsUntilShown("Canvas/UIButtons3"), 1.0 - 4.0 / 60.0, 0.05);
  Tap("Canvas/UIButtons3/Answer2");
  EXPECT_FALSE(Shown("Canvas/UIButtons3"));
  ASSERT_TRUE(RunUntilScene("GetFaceMask", 5.0));
  EXPECT_EQ(StaticData::GetLevel(), 4);
  EXPECT_EQ(Counter(), 1);
}

// The number is passed straight to the handler. A refused option must leave the buttons up and the
// choice flag unset, so that the player can still pick a real one.
TEST_F(SelfCareHub, AnOptionWithoutASceneIsRefused) {
  PlayerPrefs::DeleteKey("SelfCareCounter");
  Enter();
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons1"));
  SelfCare::GameManager::instance->ButtonUIButtons(3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[SelfCare] option 3 names no self-care scene"));
  EXPECT_TRUE(Shown("Canvas/UIButtons1"));
  EXPECT_FALSE(SelfCare::GameManager::instance->isSelfCareChoose);
}

// The hub sends the player to the nail level and, the next time round, asks first.
TEST_F(SelfCareHub, TheRoundTripThroughTheNailLevelBringsTheQuestionOnTheNextVisit) {
  PlayerPrefs::DeleteKey("SelfCareCounter");
  app::Autoplayer autoplayer(engine, nullptr);
  std::vector<std::string> road;
  // Added before the hub is booted, so that the hub's own load is the first entry of the road.
  engine.sceneLoaded().Add([&](const std::string& name) { road.push_back(name); });
  Enter();
  ASSERT_TRUE(RunUntilScene("DoNail", 15.0)) << log.Joined();
  EXPECT_EQ(StaticData::GetLevel(), 4) << "the nail level takes the slot after the hub";
  EXPECT_EQ(Counter(), 2);
  EXPECT_EQ(StaticData::lastScene, "");
  ASSERT_TRUE(RunUntilScene("After", 90.0)) << log.Joined();
  EXPECT_EQ(StaticData::GetLevel(), 5);
  EXPECT_EQ(StaticData::lastScene, "DoNail") << "the nail level was left";
  EXPECT_EQ(road, (std::vector<std::string>{"SelfCare", "DoNail", "After"}));

  // The trip ended at level 5, so the hub is put back at 3 by hand. The counter is left alone: the
  // 2 saved on the way to the nail level is what brings the question.
  Saved(3, "SelfCare");
  Boot("SelfCare");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons2"));
  EXPECT_EQ(BubbleText(), "Hmm, do I need a little more self-care?");
}

// --- Quitting while the confetti shows ---

struct QuitCase {
  // Becomes part of the test's name, so it must be unique and made of letters and digits.
  std::string name;
  int counter;                       // the visit's "SelfCareCounter"
  std::vector<std::string> answers;  // tapped before the quit
  std::string quitWhenShown;         // the quit comes as this shows
  int level;                         // the saved level afterwards
  std::string scene;                 // the scene to resume afterwards
  int counterAfter;
  size_t levelEnds;  // level ends reported by the hub's hook
};

class HubQuit : public SelfCareHub, public ::testing::WithParamInterface<QuitCase> {};

// A quit during the confetti must save the full result at once. After an option from counter 1
// that is level 4, "DoNail" and counter 2; after a refusal from counter 2 it is level 5, "After"
// and counter 1. A quit before the confetti changes nothing and reports no level end.
TEST_P(HubQuit, SavesWhatTheInterruptedEndingWouldHave) {
  const QuitCase& c = GetParam();
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);  // the editor logs each level end
  PlayerPrefs::SetInt("SelfCareCounter", c.counter);
  Enter();
  for (const auto& answer : c.answers) {
    ASSERT_TRUE(RunUntilShown(answer));
    Tap(answer);
  }
  ASSERT_TRUE(RunUntilShown(c.quitWhenShown));
  engine.Quit();
  EXPECT_EQ(StaticData::GetLevel(), c.level);
  EXPECT_EQ(StaticData::GetLastScene(), c.scene);
  EXPECT_EQ(Counter(), c.counterAfter);
  // The report carries the level being left. It stays 3 even where the saved level has already
  // gone to 5.
  EXPECT_EQ(log.Count("End Event Level 3"), c.levelEnds);
}

INSTANTIATE_TEST_SUITE_P(
    Hub, HubQuit,
    ::testing::Values(QuitCase{"AfterAnOption", 1, {"Canvas/UIButtons1/Answer1"}, "FinishEffect", 4, "DoNail", 2, 1},
                      QuitCase{"AfterASecondYes",
                               2,
                               {"Canvas/UIButtons2/Answer1", "Canvas/UIButtons3/Answer2"},
                               "FinishEffect",
                               4,
                               "GetFaceMask",
                               1,
                               1},
                      QuitCase{"AfterANo", 2, {"Canvas/UIButtons2/Answer2"}, "FinishEffect", 5, "After", 1, 1},
                      QuitCase{"BeforeTheConfetti", 1, {}, "Canvas/UIButtons1", 3, "SelfCare", 1, 0}),
    [](const ::testing::TestParamInfo<QuitCase>& p) { return p.param.name; });

// Once the continue button is up, the quit is marked by the "Level End Found" entry, logged as an
// error and expected here. The progress is the same as for a quit during the confetti: level 4 and
// the chosen scene.
TEST_F(SelfCareHub, AQuitRightAfterTheContinueButtonLeavesTheReportToItsLevelEnd) {
  PlayerPrefs::SetInt("SelfCareCounter", 1);
  Enter();
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons1"));
  Tap("Canvas/UIButtons1/Answer2");
  ASSERT_TRUE(RunUntilShown("Canvas/ContinueButton"));
  engine.Quit();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Level End Found"));
  EXPECT_EQ(StaticData::GetLevel(), 4);
  EXPECT_EQ(StaticData::GetLastScene(), "GetFaceMask");
}

}  // namespace
}  // namespace storytest
