/*
 * Checks the baby scenes one by one for what sets them apart: who reacts, what appears, after how
 * many seconds, and which scene or page follows. Enter boots a scene as level 2 with After and
 * AfterNext behind it, and Answer waits for a button and taps it. Most checks form a timeline in
 * which a wait starts where the last one ended, so moving or removing one shifts those after it.
 * Some tests change a controller's switches right after Enter, before the scene's sequence gets to
 * read them.
 */
#include <string>
#include <vector>

#include "levels/story/BabyGrows/AnimationEvent.h"
#include "levels/story/BabyGrows/GameManager.h"
#include "levels/story/BabyIsLonely2/GameManager.h"
#include "levels/story/BabyName/GameManager.h"
#include "levels/story/BirthScene/GameManager.h"
#include "levels/story/ChangeDiaper/GameManager.h"
#include "levels/story/ColorWithBabyScene/GameManager.h"
#include "levels/story/CommonSittingScene/GameManager.h"
#include "levels/story/TeachTheBaby/GameManager.h"
#include "levels/tests/StoryFixture.h"
#include "platform/engine/Math.h"

namespace storytest {
namespace {

class BabyScenes : public StoryTest {
 protected:
  // Starts `scene` as level 2 of a short order, as a later scene of the run (no overlay).
  void Enter(const std::string& scene) {
    // Installs the order and saves level 2 again on each call, so a test that enters a scene
    // several times in a loop starts every round from the same place.
    UseOrder({"MirrorScene", "MirrorScene", scene, "After", "AfterNext"});
    Saved(2, scene);
    StaticData::isStarted = true;
    Boot(scene);
  }
  // Waits first, because the answers show some time into the scene. If the button does not come,
  // the assertion leaves this helper without tapping and the test carries on to its own checks.
  void Answer(const std::string& path) {
    ASSERT_TRUE(RunUntilShown(path));
    Tap(path);
  }
};

// --- Painted walls ---

class PaintedWall : public BabyScenes, public ::testing::WithParamInterface<std::string> {};

TEST_P(PaintedWall, ShowsTheWallOfThePickedColourOnly) {
  const std::vector<std::string> walls = {"WallPink", "WallMint", "WallSky", "WallLemon"};
  // The colour is an index into the walls, so 2 selects WallSky and the other three must be
  // hidden. It is stored before Enter because the scene picks its wall when it starts.
  StaticData::SetPaintedColor(2);
  Enter(GetParam());
  for (size_t i = 0; i < walls.size(); ++i) EXPECT_EQ(Shown("Room/Walls/" + walls[i]) != nullptr, i == 2) << walls[i];
}

TEST_P(PaintedWall, ASavedColourOutsideTheListShowsNoWallAndSaysSo) {
  // With four walls the valid indexes are 0 to 3. A stored 9 must hide them all and be logged,
  // without stopping the scene's sequence.
  StaticData::SetPaintedColor(9);
  Enter(GetParam());
  EXPECT_FALSE(Shown("Room/Walls/WallPink"));
  EXPECT_TRUE(log.Contains("wall colour 9 is not one of its 4 walls"));
  // The scenes in this list name their question differently: some use UIButtons1, while
  // ChangeDiaper and BabyName use UIButton1.
  EXPECT_TRUE(RunUntil([&] { return Shown("Canvas/UIButtons1") || Shown("Canvas/UIButton1"); }))
      << "the scene plays on";
}

const std::vector<std::string> kWallScenes = {
    "DrawWithBaby",  "BabyDrewOnTheWall", "PlayPuzzleWithBaby", "BabyFirstWord",
    "BabyWantsToys", "BabyLooksSad",      "ChangeDiaper",       "BabyName",
};
INSTANTIATE_TEST_SUITE_P(WallScenes, PaintedWall, ::testing::ValuesIn(kWallScenes));

// --- Colouring and drawing together ---

TEST_F(BabyScenes, ColouringStartsHappyAndTheFirstAnswerNeverShowsConfetti) {
  // The first answer has no confetti even though nothing here switches it off, and the continue
  // button follows after one second.
  Enter("ColorWithBabyScene");
  engine.Frame();
  EXPECT_EQ(StateOf("Mother/Face"), "Happy");
  EXPECT_EQ(StateOf("Baby"), "Start");
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubbles1"), 0.5, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/UIButtons1"), 1.5, 0.05);
  Tap("Canvas/UIButtons1/Answer1");
  EXPECT_EQ(StateOf("Mother"), "Claps");
  EXPECT_EQ(StateOf("Baby"), "Claps");
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
  EXPECT_FALSE(Shown("FinishEffect"));
  ASSERT_TRUE(RunUntilScene("After", 1.4));
}

TEST_F(BabyScenes, TheSecondAnswerCelebratesOnlyWithTheScenesConfettiSwitch) {
  for (bool showFinishEffect : {true, false}) {
    SCOPED_TRACE(showFinishEffect);
    Enter("ColorWithBabyScene");
    // Set after the boot and before the answer, because the branch of the second answer reads it.
    ColorWithBabyScene::GameManager::instance->showFinishEffect = showFinishEffect;
    Answer("Canvas/UIButtons1/Answer2");
    EXPECT_EQ(StateOf("Mother/Face"), "Sad");
    EXPECT_EQ(Shown("FinishEffect") != nullptr, showFinishEffect);
    // Confetti adds 1.5 seconds to the plain second: 2.5 in total with it and 1.0 without.
    EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), showFinishEffect ? 2.5 : 1.0, 0.05);
    ASSERT_TRUE(RunUntilScene("AfterNext", 1.4));
    EXPECT_EQ(StaticData::GetLevel(), 4);
  }
}

TEST_F(BabyScenes, WithConfettiSwitchedOffTheSecondAnswerKeepsOnlyItsOneSecond) {
  // The shared setting overrules the scene's own switch, which is turned on below. The 1.5 seconds
  // of confetti must drop out as well, not just the effect.
  settings->disableConfitee = true;
  Enter("ColorWithBabyScene");
  ColorWithBabyScene::GameManager::instance->showFinishEffect = true;
  Answer("Canvas/UIButtons1/Answer2");
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
  EXPECT_FALSE(Shown("FinishEffect"));
}

// --- The drawing on the wall ---

TEST_F(BabyScenes, ScoldingOrPraisingTheArtistEachHasItsOwnWordsAndAdvance) {
  // With confetti off, the waits that remain are the scene's own: one second to the words and one
  // more to the continue button.
  settings->disableConfitee = true;
  struct Case {
    std::string answer, face, bubble, next;
  };
  for (const Case& c : {Case{"Answer1", "Angry", "Canvas/TalkingBubble2", "After"},
                        Case{"Answer2", "Happy", "Canvas/TalkingBubble3", "AfterNext"}}) {
    SCOPED_TRACE(c.answer);
    Enter("BabyDrewOnTheWall");
    Answer("Canvas/UIButtons1/" + c.answer);
    EXPECT_EQ(StateOf("Mother/Face"), c.face);
    EXPECT_EQ(StateOf("Baby"), "Claps");
    EXPECT_NEAR(SecondsUntilShown(c.bubble), 1.0, 0.05);
    EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
    ASSERT_TRUE(RunUntilScene(c.next, 1.4));
  }
}

// --- The puzzle ---

TEST_F(BabyScenes, PlayingThePuzzlePicksTheBigBoardWithoutConfetti) {
  // Starts from board 1, so finding 2 later proves that this answer wrote it.
  PlayerPrefs::SetInt("PuzzleLevel", 1);
  Enter("PlayPuzzleWithBaby");
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubbles1"), 0.0, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/UIButtons1"), 1.5, 0.05);
  Tap("Canvas/UIButtons1/Answer1");
  engine.RunSeconds(0.5);
  EXPECT_EQ(StateOf("Father"), "Suprise");
  EXPECT_EQ(StateOf("Mother/Face"), "Happy");
  bool boardBeforeButton = false;
  // Reads the board in the same step that first finds the continue button. A board stored any
  // later, such as just before the scene change, would leave the flag false.
  ASSERT_TRUE(RunUntil([&] {
    if (!Shown("Canvas/ContinueButton")) return false;
    boardBeforeButton = PlayerPrefs::GetInt("PuzzleLevel", 0) == 2;
    return true;
  }));
  EXPECT_TRUE(boardBeforeButton);
  EXPECT_FALSE(Shown("FinishEffect"));
  ASSERT_TRUE(RunUntilScene("After", 1.4));
}

TEST_F(BabyScenes, SkippingThePuzzleCelebratesAndLeavesTheBoardAlone) {
  // The same starting board as in the test above; here it must still be 1 after the scene has been
  // left.
  PlayerPrefs::SetInt("PuzzleLevel", 1);
  Enter("PlayPuzzleWithBaby");
  Answer("Canvas/UIButtons1/Answer2");
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 0.5, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
  ASSERT_TRUE(RunUntilScene("AfterNext", 1.4));
  EXPECT_EQ(PlayerPrefs::GetInt("PuzzleLevel", 0), 1);
}

// --- The first word ---

TEST_F(BabyScenes, TheBabySaysExactlyTheChosenWordAndTheParentsCheer) {
  // Both words share one bubble whose text is set by the choice, so the check compares the text
  // and not just which object is shown.
  for (const auto& [answer, word] : {std::pair{"Answer1", "Mom"}, std::pair{"Answer2", "Dad"}}) {
    SCOPED_TRACE(word);
    Enter("BabyFirstWord");
    EXPECT_NEAR(SecondsUntilShown("Canvas/Instructions"), 0.0, 0.05);
    EXPECT_NEAR(SecondsUntilShown("Canvas/UIButtons1"), 1.5, 0.05);
    EXPECT_FALSE(Shown("Canvas/TalkingBubbles1")) << "no bubble before the choice";
    Tap(std::string("Canvas/UIButtons1/") + answer);
    EXPECT_FALSE(Shown("Canvas/Instructions"));
    ASSERT_TRUE(Shown("Canvas/TalkingBubbles1"));
    EXPECT_EQ(Shown("Canvas/TalkingBubbles1/Text")->GetComponent<engine::Text>()->text(), word);
    // The cheering starts once the bubble has gone. Waiting for that moment makes it the starting
    // point of the two seconds to the confetti.
    ASSERT_TRUE(RunUntil([&] { return !Shown("Canvas/TalkingBubbles1"); }, 1.6));
    EXPECT_EQ(StateOf("Father"), "Suprise");
    EXPECT_EQ(StateOf("Mother"), "Happy");
    EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 2.0, 0.05);
    EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
    ASSERT_TRUE(RunUntilScene("After", 1.4));
  }
}

// --- Ends that keep the template's times ---

struct Ending {
  std::string scene;
  std::string answer;
  std::string animator, state;  // a reaction the answer starts at once
  double toContinue;            // seconds from the answer to the continue button
  double toNext;                // seconds from the continue button to the next scene
  std::string next = "After";
};

void PrintTo(const Ending& e, std::ostream* os) {
  *os << e.scene << " " << e.answer;
}

class EndingTimes : public BabyScenes, public ::testing::WithParamInterface<Ending> {};

// Measures an ending as two spans: from the answer to the continue button, and from there to the
// next scene.
TEST_P(EndingTimes, ReactionContinueAndAdvanceComeOnTime) {
  const Ending& e = GetParam();
  Enter(e.scene);
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons1"));
  script->TapOn("Canvas/UIButtons1/" + e.answer);
  // The scripted tap takes some frames to land. Starting the clock when the buttons vanish keeps
  // those frames out of toContinue.
  ASSERT_TRUE(RunUntil([&] { return !Shown("Canvas/UIButtons1"); }, 1.0));
  const double start = engine::Time::timeAsDouble();
  // Gives the animator a frame to enter the state that the answer has just asked for.
  engine.Frame();
  EXPECT_EQ(StateOf(e.animator), e.state);
  ASSERT_TRUE(RunUntilShown("Canvas/ContinueButton"));
  EXPECT_NEAR(engine::Time::timeAsDouble() - start, e.toContinue, 0.05);
  const double shown = engine::Time::timeAsDouble();
  ASSERT_TRUE(RunUntilScene(e.next));
  EXPECT_NEAR(engine::Time::timeAsDouble() - shown, e.toNext, 0.05);
}

const std::vector<Ending> kEndings = {
    {"FindDifference", "Answer2", "Mother", "Claps", 1.0, 1.3},
    {"BabyWantsToys", "Answer1", "Mother", "Claps", 1.0, 1.3},
};
INSTANTIATE_TEST_SUITE_P(BabyScenes, EndingTimes, ::testing::ValuesIn(kEndings));

// --- The puzzle board goes back to the small one ---

class PuzzleBoardReset : public BabyScenes, public ::testing::WithParamInterface<std::string> {};

// The small board has to come back whichever way the scene is entered: first by a resume that goes
// through MirrorScene, then by booting the scene directly.
TEST_P(PuzzleBoardReset, OnEveryEntryAlsoWhenResumedOrReplayed) {
  UseOrder({"MirrorScene", "MirrorScene", GetParam(), "After", "AfterNext"});
  PlayerPrefs::SetInt("PuzzleLevel", 2);
  Saved(2, GetParam());
  Boot("MirrorScene");  // its resume check brings the saved scene back
  // One frame is not enough here: MirrorScene has to run its check and the saved scene has to load
  // and start.
  engine.RunFrames(2);
  ASSERT_EQ(Active(), GetParam());
  EXPECT_EQ(PlayerPrefs::GetInt("PuzzleLevel", 0), 1);

  // Puts the big board back, since the first entry has already reset it and the second would
  // otherwise prove nothing.
  PlayerPrefs::SetInt("PuzzleLevel", 2);
  Boot(GetParam());
  engine.Frame();
  EXPECT_EQ(PlayerPrefs::GetInt("PuzzleLevel", 0), 1);
}

const std::vector<std::string> kBoardResetScenes = {
    "FindDifference",
    "BabyIsLonely",
    "BabyLooksSad",
};
INSTANTIATE_TEST_SUITE_P(BabyScenes, PuzzleBoardReset, ::testing::ValuesIn(kBoardResetScenes));

// --- Wanting toys ---

TEST_F(BabyScenes, WantingToysForgetsTheLastSelfCareSceneEvenWhenItResumesAnother) {
  UseOrder({"MirrorScene", "MirrorScene", "BabyWantsToys", "After"});
  // A leftover name for the scene to clear. The saved state points at MirrorScene, so
  // BabyWantsToys is about to be left again.
  StaticData::lastScene = "DoNail";
  Saved(1, "MirrorScene");
  Boot("BabyWantsToys");
  // Checked before a frame runs, which shows that the name is cleared during the load and does not
  // depend on the scene staying.
  EXPECT_EQ(StaticData::lastScene, "");
  engine.Frame();
  EXPECT_EQ(Active(), "MirrorScene");
}

// --- The lonely baby ---

TEST_F(BabyScenes, TheLonelyBabyGetsTheFriendOrTheToyThenTheMotherClapsAndItCelebrates) {
  // The two answers mirror each other: what comes for one must stay hidden for the other. The
  // reactions and times after that are the same for both.
  for (const auto& [answer, comes, stays] :
       {std::tuple{"Answer1", "BabyFriend", "ToyForKid"}, std::tuple{"Answer2", "ToyForKid", "BabyFriend"}}) {
    SCOPED_TRACE(answer);
    Enter("BabyIsLonely");
    Answer(std::string("Canvas/UIButtons1/") + answer);
    EXPECT_NEAR(SecondsUntilShown(comes), 0.25, 0.05);
    EXPECT_EQ(StateOf("Baby"), "Claps");
    EXPECT_FALSE(Shown(stays));
    EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 2.0, 0.05);
    EXPECT_EQ(StateOf("Mother"), "Claps");
    EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 2.5, 0.05);
    ASSERT_TRUE(RunUntilScene("After", 1.4));
  }
}

TEST_F(BabyScenes, TheLonelyBabysMotherWalksInAsTheSceneOpensAndStopsAtHerPoint) {
  Enter("BabyIsLonely");
  engine::Animator* mother = AnimatorAt("Mother");
  const engine::Vec3 point = Shown("Nursery/WalkPoint")->transform().position();
  // The distance at the start serves twice: to show that she gets closer and to work out how long
  // the walk may take.
  const float before = engine::math::Distance(mother->transform().position(), point);
  engine.RunFrames(3);
  EXPECT_FLOAT_EQ(mother->GetFloat("Speed"), 1.0f);
  EXPECT_LT(engine::math::Distance(mother->transform().position(), point), before);
  // The time allowed grows with the distance: 3 units away gives her 1.5 seconds, so an average
  // pace of 2 units a second is enough. Speed 0 within 0.2 of the point counts as arrived.
  engine.RunSeconds(before / 2.0f);
  EXPECT_FLOAT_EQ(mother->GetFloat("Speed"), 0.0f);
  EXPECT_LE(engine::math::Distance(mother->transform().position(), point), 0.2f);
}

// --- The sad baby ---

TEST_F(BabyScenes, TheSadBabysTeddyCheersBothUp) {
  // The toy, the baby's claps and the mother's smile come a quarter of a second after the tap; the
  // confetti follows two seconds later and the button 2.5 after that.
  Enter("BabyLooksSad");
  Answer("Canvas/UIButtons1/Answer1");
  EXPECT_NEAR(SecondsUntilShown("ToyForKid"), 0.25, 0.05);
  EXPECT_EQ(StateOf("Baby"), "Claps");
  EXPECT_EQ(StateOf("Mother/Face"), "Happy");
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 2.0, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 2.5, 0.05);
  ASSERT_TRUE(RunUntilScene("After", 1.4));
}

TEST_F(BabyScenes, TheWalkWithTheSadBabyClapsOnTheWayAndMovesOnWithoutWaitingForTheDoor) {
  settings->disableConfitee = true;
  Enter("BabyLooksSad");
  engine::Animator* mother = AnimatorAt("Mother");
  const engine::Vec3 start = mother->transform().position();
  // Three idle seconds cover the intro, and her position must be exactly the same afterwards, so
  // the walk can only come from the answer.
  engine.RunSeconds(3.0);
  EXPECT_EQ(mother->transform().position(), start) << "no walk before the answer";
  Answer("Canvas/UIButtons1/Answer2");
  EXPECT_FLOAT_EQ(mother->GetFloat("Speed"), 1.0f);
  // The claps come on a timer about a second into the walk, and the button follows a second later.
  // Arriving at the door is not part of that chain.
  ASSERT_TRUE(RunUntil([&] { return StateOf("Mother") == "Claps"; }, 1.1));
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
  EXPECT_FALSE(Shown("FinishEffect"));
  ASSERT_TRUE(RunUntilScene("After", 1.4));
}

// --- A visitor for the lonely baby ---

class Visitor : public BabyScenes, public ::testing::WithParamInterface<bool> {};

TEST_P(Visitor, TheGuestRingsTheMotherWalksToTheDoorAndAnEarnedPuppyRunsAlong) {
  const bool puppy = GetParam();
  // The decision is stored as text for puppy number 1, and it is set before Enter because the dog
  // is shown or hidden when the scene starts.
  StaticData::SetIsPuppyRewarded(puppy ? "true" : "false", 1);
  Enter("BabyIsLonely2");
  engine.Frame();
  EXPECT_EQ(Shown("Dog") != nullptr, puppy);
  Answer("Canvas/UIButtons1/Answer1");
  EXPECT_EQ(StateOf("Mother"), "Happy");
  // The fixed part of the visit, counted from the answer: the bell has rung by 1.0 second, the
  // camera and the mother are moving by 2.3, and the puppy has barked by 2.6. From there on her
  // arrival sets the pace.
  engine.RunSeconds(1.0);
  EXPECT_EQ(Played(kivo::eClipName::doorBell), 1);
  engine.RunSeconds(1.3);
  EXPECT_TRUE(AnimatorAt("Main Camera")->GetBool("In"));
  EXPECT_FLOAT_EQ(AnimatorAt("Mother")->GetFloat("Speed"), 1.0f);
  engine.RunSeconds(0.3);
  EXPECT_EQ(Played(kivo::eClipName::dogBark), puppy ? 1 : 0);
  ASSERT_TRUE(RunUntil([&] { return StateOf("Mother") == "OpenDoor"; }, 5.0));
  EXPECT_LE(engine::math::Distance(Shown("Mother")->transform().position(),
                                   Shown("LivingRoom/WalkPoint")->transform().position()),
            0.2f);
  engine.RunSeconds(0.3);
  EXPECT_EQ(Played(kivo::eClipName::doorOpen), 1);
  EXPECT_TRUE(AnimatorAt("LivingRoom/Door")->GetBool("In"));
  const float cameraZ = Shown("Main Camera")->transform().position().z;
  // Samples the camera between its two ends, -3.2 and -1.6, to show that it glides in and does not
  // jump. One second later it must have reached -1.6.
  EXPECT_TRUE(cameraZ > -3.2f && cameraZ < -1.6f) << "the camera is on its way in: " << cameraZ;
  engine.RunSeconds(1.0);
  EXPECT_NEAR(Shown("Main Camera")->transform().position().z, -1.6f, 0.01f) << "at the door";
  EXPECT_NEAR(Shown("LivingRoom/Door")->transform().localEulerAngles().y, 180.0f, 0.5f) << "swung open";
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 0.45, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
  // The dog has its own end point beside the mother's, and it must be there before the scene ends.
  if (puppy) {
    EXPECT_TRUE(AnimatorAt("Dog")->GetBool("Follow"));
    EXPECT_LE(engine::math::Distance(Shown("Dog")->transform().position(),
                                     Shown("LivingRoom/DogWalkPoint")->transform().position()),
              0.2f);
  }
  ASSERT_TRUE(RunUntilScene("After", 1.3));
}

INSTANTIATE_TEST_SUITE_P(BabyScenes, Visitor, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "WithPuppy" : "NoPuppy"; });

TEST_F(BabyScenes, EveryAnswerButTheGuestGivesTheBabyAToy) {
  settings->disableConfitee = true;
  Enter("BabyIsLonely2");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons1"));
  // Hands the value 3 straight to the handler, with no button involved, to show that the toy is
  // the branch for values other than the guest's.
  BabyIsLonely2::GameManager::instance->ButtonUIButtons1(3);
  EXPECT_FALSE(Shown("Canvas/UIButtons1"));
  EXPECT_NEAR(SecondsUntilShown("ToyForKid"), 0.25, 0.05);
  EXPECT_EQ(StateOf("Baby"), "Claps");
  EXPECT_EQ(StateOf("Mother/Face"), "Happy");
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 3.0, 0.05);
  ASSERT_TRUE(RunUntilScene("After", 1.3));
}

// --- Feeding the baby ---

TEST_F(BabyScenes, TheMotherWalksToTheCribAndHerFeedingClipLiftsTheBabyIntoHerArms) {
  Enter("FeedTheBaby");
  engine.Frame();
  EXPECT_EQ(StateOf("Nursery/Crib/Baby"), "Start");
  EXPECT_TRUE(Shown("Canvas/TalkingBubble1"));
  EXPECT_NEAR(SecondsUntilShown("Canvas/UIButton1"), 1.2, 0.05);
  Tap("Canvas/UIButton1/Answer1");
  engine::Animator* mother = AnimatorAt("Mother");
  // The walk begins right after the tap, and the feeding state begins on arrival. The length of
  // the walk is therefore left open, with five seconds as the limit.
  EXPECT_TRUE(RunUntil([&] { return mother->GetFloat("Speed") == 1.0f; }, 0.1));
  ASSERT_TRUE(RunUntil([&] { return StateOf("Mother") == "Feed"; }, 5.0));
  EXPECT_FLOAT_EQ(mother->GetFloat("Speed"), 0.0f);
  EXPECT_LE(engine::math::Distance(mother->transform().position(), Shown("Nursery/WalkPoint")->transform().position()),
            0.2f);
  // There are two babies, one in the crib and one in her arms. The swap happens 0.8 seconds into
  // the feeding clip, so the crib must still be full when the clip starts.
  EXPECT_TRUE(Shown("Nursery/Crib/Baby"));
  EXPECT_NEAR(SecondsUntilShown("Mother/BabyInArms"), 0.8, 0.05);
  EXPECT_FALSE(Shown("Nursery/Crib/Baby"));
  EXPECT_FALSE(Shown("Nursery/Crib/Blanket"));
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 1.7, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
  ASSERT_TRUE(RunUntilScene("After", 1.1));
}

TEST_F(BabyScenes, TalkingToThePartnerTurnsTheMotherTowardHimUprightAndEndsWithoutConfettiWhenOff) {
  settings->disableConfitee = true;
  Enter("FeedTheBaby");
  Answer("Canvas/UIButton1/Answer2");
  engine::Transform& mother = Shown("Mother")->transform();
  const engine::Vec3 partner = Shown("Partner")->transform().position();
  // Takes the difference in x alone: with her at -1 and him at 2 the direction is (3, 0, 0).
  // Facing his real position could tilt her or turn her along z.
  const engine::Vec3 side{partner.x - mother.position().x, 0.0f, 0.0f};
  const float before = engine::math::Angle(mother.forward(), side);
  ASSERT_TRUE(RunUntil([&] { return StateOf("Mother") == "Talking"; }, 0.2));
  // Compares two angles because the turn takes time: shortly after the answer it has become
  // smaller, and a second later it is within 1 of zero.
  EXPECT_LT(engine::math::Angle(mother.forward(), side), before);
  engine.RunSeconds(1.0);
  EXPECT_NEAR(engine::math::Angle(mother.forward(), side), 0.0f, 1.0f) << "she faces along his x only";
  EXPECT_NEAR(mother.forward().y, 0.0f, 1e-4f);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
  EXPECT_FALSE(Shown("FinishEffect"));
  ASSERT_TRUE(RunUntilScene("After", 1.1));
}

// --- Changing the diaper ---

TEST_F(BabyScenes, TheMotherChangesItAtOnceAndTheSceneMovesOnWhileSheIsStillWalking) {
  Enter("ChangeDiaper");
  // Turns off the weekly page ending, so the controller advances by itself. The test of the
  // father's turn leaves this switch alone and ends on the page.
  ChangeDiaper::GameManager::instance->isWeekEnd = false;
  engine.Frame();
  EXPECT_EQ(StateOf("Mother"), "Reaction");
  EXPECT_EQ(StateOf("Room/ChangingTable/Baby"), "Start");
  EXPECT_NEAR(SecondsUntilShown("Canvas/UIButton1"), 1.2, 0.05);
  script->TapOn("Canvas/UIButton1/Answer1");
  // Steps to the moment the buttons vanish, because the checks after it depend on single frames:
  // the confetti and the continue button are due one frame later.
  ASSERT_TRUE(RunUntil([&] { return !Shown("Canvas/UIButton1"); }, 1.0));
  EXPECT_FALSE(Shown("Canvas/ContinueButton"));
  engine.Frame();
  EXPECT_TRUE(Shown("FinishEffect")) << "the frame after the choice";
  EXPECT_TRUE(Shown("Canvas/ContinueButton"));
  // Brackets the advance between 0.9 and 1.05 seconds after the continue button. She is still
  // walking just before it, so the end does not wait for her.
  engine.RunSeconds(0.9);
  EXPECT_EQ(Active(), "ChangeDiaper");
  EXPECT_FLOAT_EQ(AnimatorAt("Mother")->GetFloat("Speed"), 1.0f) << "still walking";
  ASSERT_TRUE(RunUntilScene("After", 0.15));
}

TEST_F(BabyScenes, TheFathersTurnTakesHisWalkAndTenSecondsAndEndsOnTheWeeklyPage) {
  Enter("ChangeDiaper");
  Answer("Canvas/UIButton1/Answer2");
  engine::Animator* father = AnimatorAt("Father");
  engine.RunSeconds(1.0);
  EXPECT_EQ(StateOf("Main Camera"), "FocusMale");
  EXPECT_FLOAT_EQ(father->GetFloat("Speed"), 1.0f);
  // His Start state marks the end of the walk. The ten seconds count from here, seven to the first
  // effect and three more to the confetti.
  ASSERT_TRUE(RunUntil([&] { return StateOf("Father") == "Start"; }, 5.0));
  EXPECT_LE(
      engine::math::Distance(father->transform().position(), Shown("Room/DadWalkEndPoint")->transform().position()),
      0.2f);
  EXPECT_FALSE(Shown("Mother") == nullptr);
  EXPECT_NEAR(SecondsUntilShown("Room/ChangingTable/Effect1"), 7.0, 0.05);
  EXPECT_FALSE(Shown("Room/ChangingTable/PoopEffect"));
  EXPECT_EQ(StateOf("Main Camera"), "FocusEnd");
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 3.0, 0.05);
  EXPECT_FALSE(Shown("Canvas/ContinueButton"));
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
  EXPECT_TRUE(Shown("Canvas/WeeklyPage")) << "together with the continue button";

  // The page pays the week and moves on; the controller does not.
  StaticData::SetCoins(0);
  // Until the button is tapped the scene and level stay put. The tap pays 250 coins onto the zero
  // set above and loads the next scene almost at once.
  ASSERT_TRUE(RunUntilShown("Canvas/WeeklyPage/NoThanks", 4.0));
  EXPECT_EQ(Active(), "ChangeDiaper");
  EXPECT_EQ(StaticData::GetLevel(), 2);
  Tap("Canvas/WeeklyPage/NoThanks");
  EXPECT_EQ(StaticData::GetCoins(), 250);
  ASSERT_TRUE(RunUntilScene("After", 0.1));
  EXPECT_EQ(StaticData::GetLevel(), 3);
}

// --- The seated scene's switches ---

TEST_F(BabyScenes, SeatedWithoutStandingUpTheFirstAnswerCelebratesAtOnce) {
  Enter("CommonSittingScene");
  Answer("Canvas/UIButtons1/Answer1");
  // This answer skips standing up, so neither she nor the camera may enter Happy, and the confetti
  // is already there right after the tap.
  EXPECT_NE(StateOf("Mother"), "Happy");
  EXPECT_NE(StateOf("Main Camera"), "Happy");
  EXPECT_TRUE(Shown("FinishEffect"));
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.2, 0.05);
  ASSERT_TRUE(RunUntilScene("After", 1.6));
}

TEST_F(BabyScenes, SeatedWithoutTheBellysMovementTheBubbleFollowsTheSmile) {
  Enter("CommonSittingScene");
  // Has to be set before the first frame, where the start sequence begins. The bubble then comes
  // half a second after the smile, with no belly movement and no surprise.
  CommonSittingScene::GameManager::instance->showBellyAnim = false;
  engine.Frame();
  EXPECT_EQ(StateOf("Mother/Face"), "Happy");
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble1"), 0.5, 0.05);
  EXPECT_EQ(StateOf("Mother/Belly"), "Still");
  EXPECT_NE(StateOf("Mother"), "Surprise");
  EXPECT_NEAR(SecondsUntilShown("Canvas/UIButtons1"), 1.5, 0.05);
}

TEST_F(BabyScenes, SeatedTheSecondQuestionStandsUpOnEitherAnswer) {
  Enter("CommonSittingScene");
  Answer("Canvas/UIButtons1/Answer2");
  EXPECT_EQ(StateOf("Mother"), "LieBack");
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble2"), 2.5, 0.06);
  EXPECT_EQ(StateOf("Mother/Face"), "Sad");
  // Takes the second of the two answers; unlike the first question's first answer it makes her
  // stand up, which puts a second before the confetti.
  Answer("Canvas/UIButtons2/Answer2");
  EXPECT_EQ(StateOf("Mother"), "Happy");
  EXPECT_EQ(StateOf("Main Camera"), "Happy");
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 1.0, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.2, 0.05);
  ASSERT_TRUE(RunUntilScene("After", 1.6));
}

// --- The birth ---

TEST_F(BabyScenes, TheBirthEndsThePregnancyOnTheWeekPageAndItsProgressPage) {
  // One week short of the end, so closing the pages has to turn 39 into 40 and mark the baby as
  // born.
  PlayerPrefs::SetInt("WeekNo", 39);
  Enter("BirthScene");
  engine.Frame();
  EXPECT_EQ(StateOf("Doctor"), "Talking");
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble1"), 0.25, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/UIButton1"), 1.25, 0.05);
  EXPECT_FALSE(Shown("Doctor/Newborn"));
  Tap("Canvas/UIButton1/Answer1");
  EXPECT_EQ(StateOf("Doctor"), "Birth");
  EXPECT_EQ(StateOf("Doctor/Newborn"), "Birth");
  EXPECT_EQ(StateOf("Main Camera"), "ZoomIn");
  // By 2.6 seconds the camera has zoomed in and started back, which leaves 0.7 to the confetti:
  // about 3.3 seconds after the answer in all.
  engine.RunSeconds(2.6);
  EXPECT_EQ(StateOf("Main Camera"), "ZoomOut") << "the second focus goes back";
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 0.7, 0.05);
  EXPECT_EQ(StateOf("Father"), "Happy");
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 2.0, 0.05);
  EXPECT_TRUE(Shown("Canvas/WeekCompletedPage")) << "together with the continue button";

  ASSERT_TRUE(RunUntilShown("Canvas/WeekCompletedPage/NoThanks", 4.0));
  EXPECT_EQ(StaticData::GetLevel(), 2) << "the controller does not advance";
  // Two pages close the scene in turn. Refusing the first one hides it, and the continue button of
  // the progress page brings the week, the birth flag and the advance.
  Tap("Canvas/WeekCompletedPage/NoThanks");
  EXPECT_FALSE(Shown("Canvas/WeekCompletedPage"));
  Tap("Canvas/ProgressPage/ContinueButton");
  EXPECT_EQ(PlayerPrefs::GetInt("WeekNo", 0), 40);
  EXPECT_EQ(PlayerPrefs::GetInt("IsBabyBorn", 0), 1);
  ASSERT_TRUE(RunUntilScene("After", 0.1));
  EXPECT_EQ(StaticData::GetLevel(), 3);
}

TEST_F(BabyScenes, AScaredMotherIsReassuredAndWithoutTheWeekEndTheSceneAdvancesItself) {
  settings->disableConfitee = true;
  Enter("BirthScene");
  // Without the week's end there is no page to move on, so the controller goes from level 2 to 3
  // itself.
  BirthScene::GameManager::instance->weekEnd = false;
  Answer("Canvas/UIButton1/Answer2");
  EXPECT_TRUE(Shown("Canvas/TalkingBubble2"));
  // The reassurance puts two seconds before the birth, and its bubble is still up when the newborn
  // appears; it goes within the next 0.4 seconds.
  EXPECT_NEAR(SecondsUntilShown("Doctor/Newborn"), 2.0, 0.05);
  EXPECT_EQ(StateOf("Doctor/Newborn"), "Birth");
  ASSERT_TRUE(RunUntil([&] { return !Shown("Canvas/TalkingBubble2"); }, 0.4));
  ASSERT_TRUE(RunUntil([&] { return StateOf("Father") == "Happy"; }, 2.9));
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 0.5, 0.05);
  EXPECT_FALSE(Shown("Canvas/WeekCompletedPage"));
  ASSERT_TRUE(RunUntilScene("After", 1.3));
  EXPECT_EQ(StaticData::GetLevel(), 3);
}

// --- Naming the baby ---

TEST_F(BabyScenes, TheNamePageWaitsForANameThenTheParentsCheerAndTheSceneFadesOut) {
  Enter("BabyName");
  engine.Frame();
  EXPECT_EQ(StateOf("Father"), "Talking");
  EXPECT_EQ(StateOf("Baby"), "Play");
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble1"), 0.2, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/UIButton1"), 2.0, 0.05);
  Tap("Canvas/UIButton1/Answer1");
  EXPECT_TRUE(Shown("Canvas/NamePage"));

  Tap("Canvas/NamePage/ContinueButton");
  // One click belongs to the answer and one to the button of the name page. The refusal of an
  // empty name adds no other sound to the count and leaves the page open.
  EXPECT_EQ(Played(kivo::eClipName::buttons), 2) << "the click alone";
  engine.RunSeconds(3.0);
  EXPECT_TRUE(Shown("Canvas/NamePage")) << "no name yet";

  script->TapOn("Canvas/NamePage/NameField").Type("Mia");
  // The script needs a few frames to tap the field and type into it. The text is checked before
  // the button is tapped, so a typing failure shows up as itself.
  engine.RunFrames(4);
  EXPECT_EQ(Shown("Canvas/NamePage/NameField")->GetComponent<engine::InputField>()->text(), "Mia");
  Tap("Canvas/NamePage/ContinueButton");
  EXPECT_FALSE(Shown("Canvas/NamePage"));
  ASSERT_TRUE(RunUntil([&] { return StateOf("Father") == "Suprise"; }, 0.25));
  EXPECT_EQ(StateOf("Mother"), "Happy");
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 2.0, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/FadeWhite"), 1.5, 0.05);
  EXPECT_FALSE(Shown("Canvas/WeeklyPage"));
  ASSERT_TRUE(RunUntilScene("After", 1.1));
  EXPECT_EQ(StaticData::GetLevel(), 3);
}

TEST_F(BabyScenes, LeavingTheNameForLaterSkipsTheCheerAndCanEndOnTheWeeklyPage) {
  settings->disableConfitee = true;
  Enter("BabyName");
  // The weekly page takes the place of the white fade here, and the controller leaves the advance
  // to it. That is why the level is still 2 at the end.
  BabyName::GameManager::instance->showWeeklyPage = true;
  Answer("Canvas/UIButton1/Answer2");
  EXPECT_FALSE(Shown("Canvas/NamePage"));
  EXPECT_NEAR(SecondsUntilShown("Canvas/WeeklyPage"), 0.5, 0.05);
  EXPECT_NE(StateOf("Father"), "Suprise");
  EXPECT_FALSE(Shown("Canvas/FadeWhite"));
  engine.RunSeconds(2.0);
  EXPECT_EQ(Active(), "BabyName") << "the weekly page moves on";
  EXPECT_EQ(StaticData::GetLevel(), 2);
}

// --- The father teaching the baby ---

TEST_F(BabyScenes, TheFathersTalkGoesOnToTheWeeklyPageWithoutAQuestion) {
  Enter("TeachTheBaby");
  engine.Frame();
  EXPECT_EQ(StateOf("Father"), "Talking");
  EXPECT_EQ(StateOf("Baby"), "Play");
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble1"), 0.2, 0.05);
  // The smile ends the talk and is the reference for what follows: confetti half a second later
  // and the weekly page 1.5 seconds after that.
  ASSERT_TRUE(RunUntil([&] { return StateOf("Father/Face") == "Happy"; }, 2.1));
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 0.5, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/WeeklyPage"), 1.5, 0.05);
  EXPECT_FALSE(Shown("Canvas/UIButton1"));
  EXPECT_FALSE(Shown("Canvas/NamePage"));
  engine.RunSeconds(2.0);
  EXPECT_EQ(Active(), "TeachTheBaby") << "the weekly page moves on";
  EXPECT_EQ(StaticData::GetLevel(), 2);
}

TEST_F(BabyScenes, WithoutItsConfettiAndItsPageTheFathersTalkFadesOutAndAdvances) {
  Enter("TeachTheBaby");
  // Both switches are set before the talk ends, where they are read. Confetti stays enabled in the
  // shared settings, so its absence comes from the scene's own switch.
  TeachTheBaby::GameManager::instance->showFinishEffect = false;
  TeachTheBaby::GameManager::instance->showWeeklyPage = false;
  ASSERT_TRUE(RunUntil([&] { return StateOf("Father/Face") == "Happy"; }, 2.5));
  EXPECT_NEAR(SecondsUntilShown("Canvas/FadeWhite"), 0.5, 0.05);
  EXPECT_FALSE(Shown("FinishEffect")) << "even with confetti switched on";
  ASSERT_TRUE(RunUntilScene("After", 1.1));
  EXPECT_EQ(StaticData::GetLevel(), 3);
}

// --- The first birthday ---

TEST_F(BabyScenes, TheChangeClipSwapsTheNewbornForTheOneYearOldAndStartsTheEnd) {
  Enter("BabyGrows");
  engine.Frame();
  EXPECT_EQ(StateOf("Newborn"), "Start");
  // The opening runs by time, with the camera pushing in by one second and the change starting
  // within the next 1.6. After that the clip itself triggers the swap.
  engine.RunSeconds(1.0);
  EXPECT_EQ(StateOf("Main Camera"), "PushIn");
  ASSERT_TRUE(RunUntil([&] { return StateOf("Newborn") == "Change"; }, 1.6));
  EXPECT_FALSE(Shown("OneYearOld"));
  engine.RunSeconds(0.6);
  // Taken in the middle of the clip, while the newborn is still the one shown; after the swap it
  // can no longer be looked up.
  EXPECT_GT(Shown("Newborn")->transform().localScale().x, 1.05f) << "the baby grows through the clip";
  ASSERT_TRUE(RunUntilShown("OneYearOld", 1.3));
  EXPECT_FALSE(Shown("Newborn"));
  EXPECT_NEAR(SecondsUntilShown("Canvas/AYear"), 1.0, 0.05);
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 1.5, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 2.0, 0.05);
  ASSERT_TRUE(RunUntilScene("After", 1.4));
}

TEST_F(BabyScenes, TheChangeWithoutALiveControllerOnlySwapsTheBabies) {
  // Builds a scene with just the two babies and the clip's receiver. The older one starts hidden,
  // as the swap expects, and is wired up by hand because no scene file does it.
  engine.RegisterScene("Nursery", [this](engine::Scene& s) {
    auto& newborn = engine.CreateObject("Newborn", nullptr, &s);
    auto& older = engine.CreateObject("OneYearOld", nullptr, &s);
    older.SetActive(false);
    newborn.AddComponent<BabyGrows::AnimationEvent>().AYearBaby = &older;
    return true;
  });
  Boot("Nursery");
  // The test rests on this: a controller left over from another scene would receive the call and
  // start the ending.
  ASSERT_FALSE(BabyGrows::GameManager::instance);
  // Sends the message by name, standing in for the clip, and the result confirms that a receiver
  // took it.
  ASSERT_TRUE(Shown("Newborn")->SendMessage("ChangeBaby"));
  EXPECT_TRUE(Shown("OneYearOld"));
  EXPECT_FALSE(Shown("Newborn"));
  // With a controller the ending takes 4.5 seconds to the continue button and up to 1.4 more to
  // the next scene, so six seconds would reveal an advance.
  engine.RunSeconds(6.0);
  EXPECT_EQ(Active(), "Nursery");
}

}  // namespace
}  // namespace storytest
