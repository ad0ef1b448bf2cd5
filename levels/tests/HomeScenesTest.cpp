/*
 * Plays the home scenes of a made-up story order and checks which scene and level each answer
 * leads to, along with the values it saves. Enter stores a scene's place before booting it, so an
 * advance of one or two levels can be read from both the next scene's name and the level number.
 * The replay test fills the saved values first, then checks which of them the opening tap resets
 * and which it leaves alone. Timed checks follow one another on the same simulated clock, so each
 * wait begins where the last one ended.
 */
#include <string>
#include <vector>

#include "flow/TextData.h"
#include "levels/tests/StoryFixture.h"

namespace storytest {
namespace {

// Places in this list are the level numbers checked below: MessyHome is 2, RepaintRoom 3,
// PickWallColor 4 and After 5. The entries past a scene leave room for answers that skip one.
const std::vector<std::string> kOrder = {"MirrorScene",   "MirrorScene", "MessyHome", "RepaintRoom",
                                         "PickWallColor", "After",       "AfterNext", "Later"};

class HomeScenes : public StoryTest {
 protected:
  void SetUp() override {
    UseOrder(kOrder);
    // The default order is set to the same list, so the scenes find the same neighbours whichever
    // of the two orders is in use.
    settings->defaultLevelOrder = MakeOrder(kOrder);
  }
  // Starts `scene` at its place in the order as a later scene of the run (no overlay).
  void Enter(const std::string& scene) {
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

// --- MirrorScene ---

TEST_F(HomeScenes, TheFirstPlayOfMirrorSceneResetsNothingAndMarksItFinishedOnlyAtTheAdvance) {
  // A value that a reset would clear, so finding 5 at the end proves that the first play left it
  // alone.
  PlayerPrefs::SetInt("WeekNo", 5);
  Saved(1, "MirrorScene");
  Boot("MirrorScene");
  Tap("Canvas/TapToPlay");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButton1"));
  EXPECT_EQ(Shown("Canvas/TalkingBubble/Text")->GetComponent<engine::Text>()->text(),
            "Wait... is my belly getting rounder?");
  Tap("Canvas/UIButton1/Answer1");
  EXPECT_EQ(StateOf("Mother"), "Happy");
  ASSERT_TRUE(RunUntilShown("Canvas/ContinueButton", 2.1));
  // The finished flag is still unset while the continue button shows and is written only with the
  // move to the next scene. A player who quits in between gets a first play again.
  EXPECT_EQ(PlayerPrefs::GetInt("IsFirstTime", 0), 0) << "quitting now leaves it unfinished";
  ASSERT_TRUE(RunUntilScene("MessyHome", 1.1));
  EXPECT_EQ(PlayerPrefs::GetInt("IsFirstTime", 0), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("WeekNo", 0), 5);
  EXPECT_EQ(StaticData::GetLevel(), 2);
}

TEST_F(HomeScenes, AReplayOfMirrorSceneStartsTheStoryOverWhileCoinsAndItemsStay) {
  // This flag is what makes the boot below a replay; with it unset the scene resets nothing.
  PlayerPrefs::SetInt("IsFirstTime", 1);
  PlayerPrefs::SetInt("WeekNo", 7);
  PlayerPrefs::SetInt("SelfCareCounter", 2);
  PlayerPrefs::SetInt("PuzzleLevel", 3);
  PlayerPrefs::SetInt("IceCreamCounter", 4);
  PlayerPrefs::SetInt("IsBabyBorn", 1);
  StaticData::SetPuppySceneLoadCount(2);
  StaticData::SetUniqueIdSceneCounter("MessyHome", 3);
  StaticData::SetCoins(120);
  StaticData::SetPaintedColor(2);
  PlayerPrefs::SetString("IsItemBought5", "true");
  StaticData::SetOnOff("Music", "false");
  PlayerPrefs::SetInt("UltraSound", 1);
  Saved(1, "MirrorScene");
  Boot("MirrorScene");
  engine.RunSeconds(2.0);
  EXPECT_EQ(PlayerPrefs::GetInt("WeekNo", 0), 7) << "nothing moves before the tap";

  Tap("Canvas/TapToPlay");
  ASSERT_TRUE(RunUntilShown("Canvas/TalkingBubble"));
  // Reading with a default of -1 separates a stored zero from a missing key. Two of the counters
  // go back to 1 instead of 0.
  EXPECT_EQ(PlayerPrefs::GetInt("WeekNo", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("SelfCareCounter", -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("PuzzleLevel", -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("IceCreamCounter", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("IsBabyBorn", -1), 0);
  EXPECT_EQ(StaticData::PuppySceneLoadCount(), 0);
  EXPECT_EQ(StaticData::UniqueIdSceneCounter("MessyHome"), 0);

  // From here on come the values that must survive a replay: coins, the painted colour, bought
  // items and the player's own switches.
  EXPECT_EQ(StaticData::GetCoins(), 120);
  EXPECT_EQ(StaticData::GetPaintedColor(), 2);
  EXPECT_EQ(PlayerPrefs::GetString("IsItemBought5"), "true");
  EXPECT_FALSE(StaticData::IsOnOff("Music", "true"));
  EXPECT_EQ(PlayerPrefs::GetInt("UltraSound", -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("IsFirstTime", -1), 1);
  EXPECT_EQ(StaticData::GetLevel(), 1);
  EXPECT_EQ(StaticData::GetLastScene(), "MirrorScene");

  const std::string replay = Shown("Canvas/TalkingBubble/Text")->GetComponent<engine::Text>()->text();
  EXPECT_EQ(replay, "Here we go again... is that a little bump?");
  // The replay line must also be present in the settings' text data under this scene's name. One
  // matching entry is enough.
  bool harvested = false;
  for (const auto& entry : settings->talkingBubbleTextData->languageTextData.data)
    if (entry.sceneName == "MirrorScene")
      for (const auto& t : entry.textData) harvested = harvested || t == replay;
  EXPECT_TRUE(harvested);
}

TEST_F(HomeScenes, MirrorScenesSecondAnswerAsksAgainBeforeTheFinish) {
  // Even with the run marked as started, this scene still waits for its opening tap.
  Enter("MirrorScene");
  Tap("Canvas/TapToPlay");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButton1"));
  Tap("Canvas/UIButton1/Answer2");
  EXPECT_FALSE(Shown("Canvas/TalkingBubble"));
  EXPECT_EQ(StateOf("Mother/Face"), "Sad");
  // The belly animation starts together with the second bubble, so it must still be off during the
  // three seconds before it.
  EXPECT_FALSE(AnimatorAt("Mother/Belly")->GetBool("In"));
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble2"), 3.0, 0.06);
  EXPECT_TRUE(AnimatorAt("Mother/Belly")->GetBool("In"));
  EXPECT_NEAR(SecondsUntilShown("Canvas/UIButton2"), 1.0, 0.05);
  Tap("Canvas/UIButton2/Answer2");
  EXPECT_FALSE(Shown("Canvas/UIButton2"));
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 1.0, 0.06);
  ASSERT_TRUE(RunUntilScene("MessyHome", 2.1));
  EXPECT_EQ(StaticData::GetLevel(), 2);
}

// --- MessyHome ---

TEST_F(HomeScenes, MessyHomeCleanUpSkipsALevelAndKeepsItsWaitsWithConfettiOff) {
  settings->disableConfitee = true;
  Enter("MessyHome");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons1"));
  Tap("Canvas/UIButtons1/Answer2");
  EXPECT_TRUE(Shown("Canvas/TalkingBubble")) << "the bubble stays for a moment";
  EXPECT_EQ(StateOf("Mother"), "Happy");
  EXPECT_NEAR(SecondsUntilShown("Room/CleanRoom"), 1.0, 0.05);
  EXPECT_FALSE(Shown("Room/MessyRoom"));
  EXPECT_FALSE(Shown("Canvas/TalkingBubble"));
  EXPECT_FALSE(Shown("FinishEffect")) << "the confetti keeps its own switch";
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
  // Cleaning up goes from level 2 to 4 and so passes over RepaintRoom. The other answer moves on
  // to 3.
  ASSERT_TRUE(RunUntilScene("PickWallColor", 1.6));
  EXPECT_EQ(StaticData::GetLevel(), 4);
}

TEST_F(HomeScenes, MessyHomeFirstAnswerCelebratesAndMovesOnByOne) {
  Enter("MessyHome");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons1"));
  Tap("Canvas/UIButtons1/Answer1");
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 1.0, 0.05);
  EXPECT_TRUE(Shown("Room/MessyRoom"));
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
  ASSERT_TRUE(RunUntilScene("RepaintRoom", 1.6));
  EXPECT_EQ(StaticData::GetLevel(), 3);
}

// --- RepaintRoom ---

TEST_F(HomeScenes, RepaintRoomWaitsOnTheColourPageAndSavesTheColour) {
  Enter("RepaintRoom");
  // Saving the scene in Enter has already stored the right name, so a wrong one is put in its
  // place. The check after the next frame can then pass only if the running scene wrote its name
  // again.
  StaticData::SetLastScene("MessyHome");
  engine.Frame();
  EXPECT_EQ(StaticData::GetLastScene(), "RepaintRoom") << "stored like every scene, so a restart resumes here";
  engine.Frame();
  EXPECT_EQ(StateOf("Mother/Face"), "Happy");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons1"));
  Tap("Canvas/UIButtons1/Answer1");
  EXPECT_TRUE(Shown("Canvas/ColorPage"));
  EXPECT_TRUE(Shown("Canvas/TalkingBubble2"));
  // Six seconds is longer than the whole ending after a colour is picked, which takes at most 1.0
  // + 1.5 + 1.4 s. An ending that had not waited for the page would therefore have shown itself by
  // now.
  engine.RunSeconds(6.0);
  EXPECT_FALSE(Shown("Canvas/ContinueButton")) << "the end waits while the page shows";
  EXPECT_FALSE(AnimatorAt("Main Camera")->enabled());

  Tap("Canvas/ColorPage/ColorLemon");
  EXPECT_EQ(StaticData::GetPaintedColor(), 3);
  EXPECT_FALSE(Shown("Canvas/ColorPage"));
  EXPECT_FALSE(Shown("Canvas/TalkingBubble2"));
  EXPECT_TRUE(AnimatorAt("Main Camera")->enabled());
  EXPECT_EQ(StateOf("Mother"), "Happy");
  // The ending is timed from the choice of colour, however long the page was open.
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 1.0, 0.06);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.5, 0.05);
  ASSERT_TRUE(RunUntilScene("PickWallColor", 1.4));
  EXPECT_EQ(StaticData::GetLevel(), 4);
}

TEST_F(HomeScenes, RepaintRoomSecondAnswerSkipsThePageAndALevel) {
  Enter("RepaintRoom");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons1"));
  Tap("Canvas/UIButtons1/Answer2");
  EXPECT_FALSE(Shown("Canvas/ColorPage"));
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 0.0, 0.05);
  ASSERT_TRUE(RunUntilScene("After", 3.0));
  // This answer jumps from level 3 to 5, past PickWallColor, and leaves the painted colour at 0.
  EXPECT_EQ(StaticData::GetLevel(), 5);
  EXPECT_EQ(StaticData::GetPaintedColor(), 0);
}

// --- PickWallColor ---

TEST_F(HomeScenes, PickWallColorTalksThenMovesOnASecondAfterTheColourWithoutConfetti) {
  Enter("PickWallColor");
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble1"), 1.0, 0.05);
  EXPECT_EQ(StateOf("Mother"), "Talking");
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble2"), 3.0, 0.05);
  EXPECT_EQ(StateOf("Partner"), "Talking");
  // The three waits add up, so the buttons come about six seconds after the scene starts.
  EXPECT_NEAR(SecondsUntilShown("Canvas/UiButton"), 2.0, 0.05);
  EXPECT_TRUE(Shown("Canvas/TalkingBubble1/Header")) << "a bubble with a speaker shows its header";

  Tap("Canvas/UiButton/BoxMint");
  EXPECT_EQ(StaticData::GetPaintedColor(), 1);
  EXPECT_TRUE(Shown("Canvas/ContinueButton"));
  EXPECT_TRUE(Shown("Canvas/TalkingBubble1"));
  // The button is already showing when the clock is read, so the one second measured is the wait
  // between the choice and the next scene.
  double start = engine::Time::timeAsDouble();
  ASSERT_TRUE(RunUntilScene("After", 2.0));
  EXPECT_NEAR(engine::Time::timeAsDouble() - start, 1.0, 0.06);
  EXPECT_EQ(StaticData::GetLevel(), 5);
}

}  // namespace
}  // namespace storytest
