/*
 * Plays the partner story scenes through the taps a player would make and checks the timing,
 * animation states and scene that follows. Each test enters a scene at its place in one shared
 * order, waits for the next object to show, and taps a button to choose a branch. The waits run on
 * from one another, so an expected time is the gap since the previous event, not the time since
 * the scene began. The scene reached and the saved level together tell whether the game went on by
 * one place or skipped one.
 */
#include <string>
#include <vector>

#include "levels/story/WhoDoITell/GameManager.h"
#include "levels/tests/StoryFixture.h"
#include "platform/engine/Math.h"

namespace storytest {
namespace {

// The index of a scene is its level number, and the expected levels below depend on it:
// BoyFriendOrHusband is 2, MomScene 3, WhoDoITell 4, ChatWithDad 8 and ComplimentScene 9.
// Inserting or moving an entry changes those numbers.
const std::vector<std::string> kOrder = {
    "MirrorScene", "MirrorScene", "BoyFriendOrHusband", "MomScene",        "WhoDoITell", "After",
    "AfterNext",   "Later",       "ChatWithDad",        "ComplimentScene", "End"};

class PartnerScenes : public StoryTest {
 protected:
  void SetUp() override { UseOrder(kOrder); }
  // Starts `scene` at its place in the order as a later scene of the run (no overlay).
  void Enter(const std::string& scene) {
    // Starts at 1 and stops at the first match. A name that isn't in the order saves no level, so
    // a scene has to be added to kOrder before it is entered here.
    for (size_t i = 1; i < kOrder.size(); ++i) {
      if (kOrder[i] == scene) {
        Saved(static_cast<int>(i), scene);
        break;
      }
    }
    StaticData::isStarted = true;
    Boot(scene);
  }
};

// --- BoyFriendOrHusband ---

TEST_F(PartnerScenes, TheNewsEndsOnTheBonusRowWhileItsSwitchIsOn) {
  Enter("BoyFriendOrHusband");
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble1"), 0.5, 0.05);
  EXPECT_EQ(StateOf("Mother"), "News");
  EXPECT_NEAR(SecondsUntilShown("Canvas/UiButton1"), 1.5, 0.05);
  Tap("Canvas/UiButton1/Answer2");
  EXPECT_FALSE(Shown("Canvas/UiButton1"));
  EXPECT_FALSE(Shown("Canvas/TalkingBubble1"));
  EXPECT_EQ(StateOf("Partner"), "News");
  EXPECT_EQ(StateOf("Mother/Face"), "Happy");
  // The effect comes 2.25 seconds after the answer and the row 1.75 after the effect, 4.0 in
  // total. That is the same moment the continue button appears when the switch is off.
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 2.25, 0.06);
  EXPECT_EQ(StateOf("Partner"), "Hug");
  EXPECT_NEAR(SecondsUntilShown("Canvas/BonusLevelButtons"), 1.75, 0.05);

  engine.RunSeconds(10.0);
  EXPECT_EQ(Active(), "BoyFriendOrHusband") << "only the bonus row moves the game on";
  EXPECT_FALSE(Shown("Canvas/ContinueButton"));
  // Goes from level 2 straight to 4, passing over MomScene at 3.
  Tap("Canvas/BonusLevelButtons/NoThanks");
  ASSERT_TRUE(RunUntilScene("WhoDoITell", 2.0)) << "no thanks skips the bonus scene";
  EXPECT_EQ(StaticData::GetLevel(), 4);
}

TEST_F(PartnerScenes, TheBonusRowsAdLeadsToTheBonusScene) {
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);  // the editor grants rewards at once
  Enter("BoyFriendOrHusband");
  ASSERT_TRUE(RunUntilShown("Canvas/UiButton1"));
  Tap("Canvas/UiButton1/Answer1");
  ASSERT_TRUE(RunUntilShown("Canvas/BonusLevelButtons", 5.0));
  Tap("Canvas/BonusLevelButtons/ButtonTellMom");
  EXPECT_TRUE(Shown("Canvas/WhiteScreen"));
  ASSERT_TRUE(RunUntilScene("MomScene", 2.0));
  EXPECT_EQ(StaticData::GetLevel(), 3);
}

TEST_F(PartnerScenes, WithTheSwitchOffTheNewsMovesOnByItself) {
  // Turned off before the scene loads, so the whole scene runs without the bonus row.
  StaticData::showTellMomTooButton = false;
  Enter("BoyFriendOrHusband");
  ASSERT_TRUE(RunUntilShown("Canvas/UiButton1"));
  Tap("Canvas/UiButton1/Answer1");
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 4.0, 0.06);
  EXPECT_FALSE(Shown("Canvas/BonusLevelButtons"));
  ASSERT_TRUE(RunUntilScene("MomScene", 1.6));
  EXPECT_EQ(StaticData::GetLevel(), 3);
}

// --- WhoDoITell ---

TEST_F(PartnerScenes, WhoDoITellWalksHerAlongThePathAndWaitsOnTheRatePage) {
  Enter("WhoDoITell");
  ASSERT_TRUE(RunUntilShown("Canvas/TalkingBubble"));
  EXPECT_TRUE(AnimatorAt("Main Camera")->GetBool("In2"));
  EXPECT_EQ(StateOf("Mother"), "Thinking");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButton1"));
  EXPECT_FALSE(AnimatorAt("Main Camera")->GetBool("In2"));
  Tap("Canvas/UIButton1/Answer2");
  EXPECT_EQ(StateOf("Mother/Face"), "Happy");
  EXPECT_FLOAT_EQ(AnimatorAt("Mother")->GetFloat("Speed"), 1.0f);
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 1.5, 0.06);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.5, 0.05);
  // Counted from the answer, the page appears after 1.5 + 1.5 + 1.0 = 4.0 seconds.
  EXPECT_NEAR(SecondsUntilShown("Canvas/RatePage"), 1.0, 0.05);

  // Long enough both for an automatic advance to show up, if there were one, and for her to finish
  // walking the path.
  engine.RunSeconds(8.0);
  EXPECT_EQ(Active(), "WhoDoITell") << "the rate page decides when to go on";
  auto* manager = WhoDoITell::GameManager::instance.get();
  ASSERT_TRUE(manager);
  EXPECT_EQ(manager->pointCount, 3) << "she walked the whole path";
  const auto& last = manager->pointsToGo.back()->transform().position();
  // Arrival is accepted within 0.1 of the last point, as the walk need not end exactly on it.
  EXPECT_LE(engine::math::Distance(Shown("Mother")->transform().position(), last), 0.1f);
  EXPECT_FLOAT_EQ(AnimatorAt("Mother")->GetFloat("Speed"), 1.0f) << "left as it was at the last point";

  Tap("Canvas/RatePage/ButtonRate");
  // Tapped right after the first button, before the load has happened. A second advance would
  // leave the level at 6 instead of 5.
  Tap("Canvas/RatePage/ButtonLater");
  ASSERT_TRUE(RunUntilScene("After", 1.1));
  EXPECT_EQ(StaticData::GetLevel(), 5) << "two taps on the page advance once";
}

TEST_F(PartnerScenes, WhoDoITellWithoutTheRatePageMovesOnASecondAfterTheContinueButton) {
  Enter("WhoDoITell");
  // Changed on the loaded manager, before the answer that starts the walk and the finish. With no
  // points to go to, her Speed must stay 0.
  WhoDoITell::GameManager::instance->showRate = false;
  WhoDoITell::GameManager::instance->pointsToGo.clear();
  ASSERT_TRUE(RunUntilShown("Canvas/UIButton1"));
  Tap("Canvas/UIButton1/Answer1");
  ASSERT_TRUE(RunUntilShown("Canvas/ContinueButton"));
  EXPECT_FLOAT_EQ(AnimatorAt("Mother")->GetFloat("Speed"), 0.0f) << "no path, no walk";
  double start = engine::Time::timeAsDouble();
  ASSERT_TRUE(RunUntilScene("After", 1.5));
  EXPECT_NEAR(engine::Time::timeAsDouble() - start, 1.0, 0.05);
  EXPECT_EQ(StaticData::GetLevel(), 5);
}

// --- ChatWithDad and ComplimentScene: talks in a series of bubbles ---

struct Step {
  // A "tap:" step takes no time of its own and checks that the button's row hides; its other two
  // fields are not read.
  std::string shows;        // an object that shows, or "tap:" and a button to tap
  double after;             // seconds after the previous step
  std::string hidden = "";  // an object hidden by then
};

// One branch of a talk. The same scene appears once for each first answer, since the answer
// decides which bubbles follow.
struct TalkCase {
  std::string scene;
  std::vector<Step> steps;  // from the first answer on
  std::string lastState;    // the partner's state as the finish begins
  std::string next;
};

TEST_F(PartnerScenes, TalksPlayTheirBubblesInTurnThenCelebrate) {
  const std::vector<TalkCase> cases = {
      {"ChatWithDad",
       {{"tap:Canvas/UiButton1/Answer1", 0},
        {"Canvas/TalkingBubble1C1", 0},
        {"Canvas/TalkingBubble1C2", 2.0, "Canvas/TalkingBubble1C1"},
        {"Canvas/TalkingBubble1C3", 2.0, "Canvas/TalkingBubble1C2"},
        {"FinishEffect", 3.34},
        {"Canvas/TalkingBubble1C3", 0}},
       "Laughing",
       "ComplimentScene"},
      {"ChatWithDad",
       {{"tap:Canvas/UiButton1/Answer2", 0},
        {"Canvas/TalkingBubble2C1", 0},
        {"Canvas/TalkingBubble2C2", 2.0, "Canvas/TalkingBubble2C1"},
        {"FinishEffect", 3.25, "Canvas/TalkingBubble2C2"}},
       "Hug",
       "ComplimentScene"},
      {"ComplimentScene",
       {{"tap:Canvas/UiButton1/Answer1", 0},
        {"Canvas/TalkingBubble1C1", 0},
        {"Canvas/TalkingBubble1C2", 3.0, "Canvas/TalkingBubble1C1"},
        {"Canvas/UIButton2", 4.0},
        {"tap:Canvas/UIButton2/Answer2", 0},
        {"Canvas/TalkingBubble1C3", 0, "Canvas/TalkingBubble1C2"},
        {"FinishEffect", 3.34, "Canvas/TalkingBubble1C3"}},
       "Hug",
       "End"},
      {"ComplimentScene",
       {{"tap:Canvas/UiButton1/Answer2", 0},
        {"Canvas/TalkingBubble2C1", 0},
        {"Canvas/TalkingBubble2C2", 3.0, "Canvas/TalkingBubble2C1"},
        {"FinishEffect", 4.25, "Canvas/TalkingBubble2C2"}},
       "Hug",
       "End"},
  };
  for (const TalkCase& c : cases) {
    SCOPED_TRACE(c.scene + " " + c.steps.front().shows);
    // Boots the scene afresh for each case, so saved level and scene state don't carry over from
    // the case before.
    Enter(c.scene);
    EXPECT_NEAR(SecondsUntilShown("Canvas/UiButton1"), 0.5, 0.05) << "no opening bubble";
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.shows);
      if (step.shows.starts_with("tap:")) {
        // Skips the four characters of "tap:". Cutting the rest at its last slash gives the row
        // that holds the button, so "Canvas/UiButton1/Answer1" leads to "Canvas/UiButton1".
        const std::string button = step.shows.substr(4);
        Tap(button);
        EXPECT_FALSE(Shown(button.substr(0, button.rfind('/')))) << "the row hides";
        continue;
      }
      // A gap of 0 means the object must already be showing, as with a bubble that appears on the
      // tap itself or one that stays up during the finish.
      EXPECT_NEAR(SecondsUntilShown(step.shows), step.after, 0.06);
      if (!step.hidden.empty()) {
        EXPECT_FALSE(Shown(step.hidden));
      }
    }
    EXPECT_EQ(StateOf("Partner"), c.lastState);
    EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.75, 0.05);
    double start = engine::Time::timeAsDouble();
    // A failure here ends the whole test, so the remaining cases are not run; the trace above
    // names the one that failed.
    ASSERT_TRUE(RunUntilScene(c.next, 2.5));
    EXPECT_NEAR(engine::Time::timeAsDouble() - start, 2.0, 0.05);
    // ChatWithDad at 8 goes to 9 and ComplimentScene at 9 goes to 10, whichever answer was given.
    EXPECT_EQ(StaticData::GetLevel(), c.scene == "ChatWithDad" ? 9 : 10) << "one level on either way";
  }
}

}  // namespace
}  // namespace storytest
