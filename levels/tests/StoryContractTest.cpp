/*
 * Checks the rules the story scenes share: which scene a cold start opens, when the tap overlay
 * shows, and how an answer leads through the reaction and confetti to the next scene and the saved
 * progress. Saved progress, settings and the isStarted flag are static or shared state that a
 * scene reads as it starts, so the tests set them before Boot and then step engine time against
 * the expected delays. The last two tests run the walk and turn steps on plain objects, without a
 * story controller.
 */
#include <string>
#include <vector>

#include "levels/story/BabyBored/GameManager.h"
#include "levels/story/Common/StoryTemplate.h"
#include "levels/story/MirrorScene/GameManager.h"
#include "levels/story/RazuDuvo/GameManager.h"
#include "levels/tests/StoryFixture.h"
#include "platform/engine/Math.h"

namespace storytest {
namespace {

// The level number is the index into this list. MirrorScene stands at 0 and 1 because levels count
// from 1: level 2 is RazuDuvo, 3 is BabyBored, 4 is MessyHome.
const std::vector<std::string> kOrder = {"MirrorScene", "MirrorScene", "RazuDuvo",      "BabyBored",
                                         "MessyHome",   "RepaintRoom", "PickWallColor", "Ending"};

class StoryContract : public StoryTest {
 protected:
  void SetUp() override { UseOrder(kOrder); }
};

TEST_F(StoryContract, ColdStartOnTheSavedSceneShowsTheOverlayAndTheIntroWaitsForTheTap) {
  Saved(3, "BabyBored");
  Boot("BabyBored");
  EXPECT_TRUE(StaticData::isStarted);
  ASSERT_TRUE(Shown("Canvas/TapToPlay"));

  // Longer than the whole intro, which needs 0.5 + 1.5 = 2 seconds from the tap, so an intro that
  // did not wait would have shown its bubble by now.
  engine.RunSeconds(3.0);
  EXPECT_EQ(Active(), "BabyBored");
  EXPECT_FALSE(Shown("Canvas/TalkingBubbles1")) << "the intro waits for the tap";

  Tap("Canvas/TapToPlay");
  EXPECT_FALSE(Shown("Canvas/TapToPlay"));
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubbles1"), 0.5, 0.05);
  // Counted from the moment the bubble showed, not from the tap.
  EXPECT_NEAR(SecondsUntilShown("Canvas/UIButtons1"), 1.5, 0.05);
  EXPECT_EQ(StaticData::GetLastScene(), "BabyBored");
}

TEST_F(StoryContract, ColdStartOnAnotherSavedSceneLoadsItBeforeThePlayerCanAct) {
  Saved(2, "RazuDuvo");
  // Starts as true so that the test also fails if the handler never runs for the first scene. The
  // overlay has to be sampled inside the handler, since that scene is replaced on the next frame.
  bool firstShowedOverlay = true;
  engine.sceneLoaded().Add([&](const std::string& name) {
    if (name == "BabyBored") firstShowedOverlay = Shown("Canvas/TapToPlay") != nullptr;
  });
  Boot("BabyBored");
  EXPECT_FALSE(firstShowedOverlay);
  // The flag must stay false while the saved scene is being loaded; if the first scene set it, the
  // resumed one would count as a later scene of the run and show no overlay.
  EXPECT_FALSE(StaticData::isStarted);

  engine.Frame();
  EXPECT_EQ(Active(), "RazuDuvo");
  EXPECT_TRUE(StaticData::isStarted);
  EXPECT_TRUE(Shown("Canvas/TapToPlay")) << "the resumed scene shows the overlay";
  EXPECT_EQ(StaticData::GetLastScene(), "RazuDuvo") << "the first scene never started";
  EXPECT_EQ(StaticData::GetLevel(), 2);
}

TEST_F(StoryContract, WithNothingSavedTheSceneToResumeIsMirrorScene) {
  Boot("BabyBored");
  engine.Frame();
  EXPECT_EQ(Active(), "MirrorScene");
  EXPECT_TRUE(Shown("Canvas/TapToPlay"));
}

TEST_F(StoryContract, ASavedNameThatIsNoSceneRestartsAtLevelOne) {
  // No scene has this name, so the saved level 4 is given up together with it and both values
  // start over.
  Saved(4, "../../etc/passwd");
  Boot("BabyBored");
  engine.Frame();
  EXPECT_EQ(Active(), "MirrorScene");
  EXPECT_EQ(StaticData::GetLevel(), 1);
  EXPECT_EQ(StaticData::GetLastScene(), "MirrorScene");
}

TEST_F(StoryContract, LaterScenesOfTheRunShowNoOverlayAndStartAtOnce) {
  Saved(2, "RazuDuvo");
  // Stands for an earlier scene of the same run having been started already.
  StaticData::isStarted = true;
  Boot("RazuDuvo");
  EXPECT_FALSE(Shown("Canvas/TapToPlay"));
  engine.RunFrames(2);
  EXPECT_EQ(StateOf("Mother/Face"), "Happy") << "the intro began on the first poll";
}

TEST_F(StoryContract, WithResumeSwitchedOffOnlyTheForcedOverlayShows) {
  settings->loadFromLastScene = false;
  Saved(2, "RazuDuvo");
  Boot("BabyBored");
  engine.RunFrames(2);
  EXPECT_EQ(Active(), "BabyBored") << "no resume";
  EXPECT_FALSE(Shown("Canvas/TapToPlay"));
  EXPECT_FALSE(StaticData::isStarted);

  // MirrorScene asks for the overlay on its own account, so it shows here although the setting
  // kept it away in BabyBored.
  engine::SceneManager::LoadScene("MirrorScene");
  engine.Frame();
  EXPECT_EQ(Active(), "MirrorScene") << "the forced form does not resume either";
  EXPECT_TRUE(Shown("Canvas/TapToPlay"));
}

TEST_F(StoryContract, TheForcedOverlayShowsOnEveryEntryWithoutAResumeLoad) {
  Saved(1, "RazuDuvo");
  // In other scenes this flag keeps the overlay away, and the saved name differs from the booted
  // scene; neither may have an effect here.
  StaticData::isStarted = true;
  Boot("MirrorScene");
  engine.Frame();
  EXPECT_EQ(Active(), "MirrorScene");
  EXPECT_TRUE(Shown("Canvas/TapToPlay"));
}

TEST_F(StoryContract, TheAdvanceSavesTheNextLevelAndTheNextSceneStoresItself) {
  Saved(3, "BabyBored");
  StaticData::isStarted = true;
  Boot("BabyBored");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons1"));
  Tap("Canvas/UIButtons1/Answer1");
  EXPECT_EQ(StateOf("Mother"), "Claps");
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
  // Nothing taps the continue button; the scene changes by itself shortly after it shows.
  ASSERT_TRUE(RunUntilScene("MessyHome", 1.4));
  // The new scene writes its own name as the last scene when it starts, which takes a frame after
  // the load.
  engine.Frame();
  EXPECT_EQ(StaticData::GetLevel(), 4);
  EXPECT_EQ(StaticData::GetLastScene(), "MessyHome");
  EXPECT_FALSE(Shown("Canvas/TapToPlay"));
}

TEST_F(StoryContract, TheLastLevelWrapsToLevelOne) {
  // Replaces the order from SetUp with one whose last index is 2. The advance from there would be
  // 3, past the end, and wraps to 1 rather than to the repeated entry at 0.
  UseOrder({"MirrorScene", "MirrorScene", "BabyBored"});
  Saved(2, "BabyBored");
  StaticData::isStarted = true;
  Boot("BabyBored");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons1"));
  Tap("Canvas/UIButtons1/Answer2");
  ASSERT_TRUE(RunUntilScene("MirrorScene", 5.0));
  EXPECT_EQ(StaticData::GetLevel(), 1);
}

// RazuDuvo: the second answer of the first question asks a second one.
TEST_F(StoryContract, RazuDuvoAsksTheSecondQuestionAfterTheSecondAnswer) {
  Saved(2, "RazuDuvo");
  Boot("RazuDuvo");
  Tap("Canvas/TapToPlay");
  EXPECT_EQ(StaticData::GetLastScene(), "RazuDuvo");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons1"));
  EXPECT_TRUE(Shown("Canvas/TalkingBubble1"));
  EXPECT_FALSE(AnimatorAt("Mother/Belly")->GetBool("In")) << "the belly settles as the row shows";

  Tap("Canvas/UIButtons1/Answer2");
  EXPECT_FALSE(Shown("Canvas/UIButtons1"));
  EXPECT_FALSE(Shown("Canvas/TalkingBubble1"));
  EXPECT_EQ(StateOf("Mother"), "LieBack");
  // Each delay runs on from the event before it: the second bubble comes 2.5 seconds after the
  // answer, and its buttons 1.5 seconds after that bubble.
  EXPECT_NEAR(SecondsUntilShown("Canvas/TalkingBubble2"), 2.5, 0.06);
  EXPECT_EQ(StateOf("Mother/Face"), "Sad");
  EXPECT_EQ(StateOf("Mother"), "Sick");
  EXPECT_NEAR(SecondsUntilShown("Canvas/UIButtons2"), 1.5, 0.05);

  Tap("Canvas/UIButtons2/Answer2");
  EXPECT_TRUE(Played(kivo::eClipName::buttons) > 0);
  EXPECT_FALSE(Shown("Canvas/UIButtons2"));
  EXPECT_EQ(StateOf("Mother"), "Happy");
  EXPECT_EQ(StateOf("Main Camera"), "Happy");
  // The confetti sound belongs to the effect, so it must still be silent right after the answer
  // and have played once the effect shows a second later.
  EXPECT_FALSE(Played(kivo::eClipName::confitee) > 0);
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 1.0, 0.05);
  EXPECT_TRUE(Played(kivo::eClipName::confitee) > 0);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.2, 0.05);
  ASSERT_TRUE(RunUntilScene("BabyBored", 1.6));
  EXPECT_EQ(StaticData::GetLevel(), 3);
}

TEST_F(StoryContract, AnAnswerValueTheSceneDoesNotKnowChangesNothing) {
  Saved(2, "RazuDuvo");
  StaticData::isStarted = true;
  Boot("RazuDuvo");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons1"));
  // The handler is called directly with a value that is neither of the two answers. The 8 seconds
  // outlast the 2.5 second wait for the second bubble and the delays before a continue button.
  RazuDuvo::GameManager::instance->ButtonUIButtons1(3);
  engine.RunSeconds(8.0);
  EXPECT_EQ(Active(), "RazuDuvo");
  EXPECT_FALSE(Shown("Canvas/TalkingBubble2"));
  EXPECT_FALSE(Shown("Canvas/ContinueButton"));
}

TEST_F(StoryContract, WithConfettiOffTheContinueButtonFollowsTheReactionDirectly) {
  // Without the effect its 1.2 second lead before the button falls away too: the button comes 1
  // second after the answer, when the effect would have started.
  settings->disableConfitee = true;
  Saved(2, "RazuDuvo");
  StaticData::isStarted = true;
  Boot("RazuDuvo");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons1"));
  Tap("Canvas/UIButtons1/Answer1");
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
  EXPECT_FALSE(Shown("FinishEffect"));
  EXPECT_FALSE(Played(kivo::eClipName::confitee) > 0);
  ASSERT_TRUE(RunUntilScene("BabyBored", 1.6));
}

TEST_F(StoryContract, QuittingDuringTheConfettiMovesTheSavedProgressOn) {
  Saved(2, "RazuDuvo");
  StaticData::isStarted = true;
  Boot("RazuDuvo");
  ASSERT_TRUE(RunUntilShown("Canvas/UIButtons1"));
  Tap("Canvas/UIButtons1/Answer1");
  ASSERT_TRUE(RunUntilShown("FinishEffect"));
  // The quit comes before BabyBored is loaded, so that scene has had no chance to store itself.
  // Level and scene name must both have moved on, or the next start would resume the finished
  // scene.
  engine.Quit();
  EXPECT_EQ(StaticData::GetLevel(), 3);
  EXPECT_EQ(StaticData::GetLastScene(), "BabyBored");
}

// Scene objects a controller drives may be missing from a scene: the steps that need them are skipped.
TEST_F(StoryContract, AControllerWithoutItsSceneObjectsStillAdvances) {
  engine.RegisterScene("Bare", [this](engine::Scene& s) {
    engine.CreateObject("GameManager", nullptr, &s).AddComponent<BabyBored::GameManager>().gameSettings = settings;
    return true;
  });
  // The saved name matches the booted scene, so no other one is loaded. The next scene follows
  // from level 3 and not from the name, which is why "Bare" leads to MessyHome although it is not
  // in the order.
  Saved(3, "Bare");
  Boot("Bare");
  engine.RunSeconds(2.5);
  // There is no button to tap in this scene, so the answer is handed to the controller directly
  // once the intro time has passed.
  BabyBored::GameManager::instance->ButtonUIButtons1(1);
  ASSERT_TRUE(RunUntilScene("MessyHome", 3.0));
  EXPECT_EQ(StaticData::GetLevel(), 4);
}

// --- The point walk and the turn ---

class Walks : public StoryTest {};

TEST_F(Walks, AWalkerMovesOnItsForwardAxisFacingTheTargetUntilWithinReach) {
  engine.RegisterScene("Yard", [](engine::Scene&) { return true; });
  Boot("Yard");
  auto controller = std::make_shared<engine::AnimatorController>();
  // The walk step drives the animator's Speed value, so the controller needs that parameter; the
  // single Idle state just gives the layer a state to be in.
  controller->parameters.push_back({"Speed", engine::AnimatorController::ParameterType::Float});
  controller->layers.push_back({});
  controller->layers[0].defaultState = "Idle";
  controller->layers[0].states.push_back({});
  controller->layers[0].states[0].name = "Idle";
  ASSERT_TRUE(controller->Resolve());
  auto& mom = engine::GameObject::Create("Mom");
  auto& walker = mom.AddComponent<engine::Animator>();
  walker.SetRuntimeAnimatorController(controller);
  auto& door = engine::GameObject::Create("Door");
  door.transform().SetPosition({3, 0, 4});

  int frames = 0;
  const float dt = 1.0f / 60.0f;
  // The step returns true while the walker is still on its way and sets Speed to 1; the call that
  // finds it within reach sets 0 and returns false. About 2.4 seconds, or 144 frames, are
  // expected, and the cap of 1000 ends the loop if it never arrives.
  while (kivo::story::WalkStep(&walker, &door.transform(), 2.0f, dt) && frames < 1000) {
    ++frames;
    EXPECT_FLOAT_EQ(walker.GetFloat("Speed"), 1.0f);
  }
  EXPECT_FLOAT_EQ(walker.GetFloat("Speed"), 0.0f);
  EXPECT_LE(engine::math::Distance(mom.transform().position(), door.transform().position()), 0.2f);
  // 5 units at 2 units per second, less the reach.
  EXPECT_NEAR(frames * dt, (5.0f - 0.2f) / 2.0f, 0.1f);
  EXPECT_NEAR(engine::math::Angle(mom.transform().forward(), engine::Vec3(3, 0, 4)), 0.0f, 1.0f);
  EXPECT_FALSE(kivo::story::WalkStep(nullptr, &door.transform(), 2.0f, dt));
}

TEST_F(Walks, ATurnBlendsTowardLookingAtThePoint) {
  engine.RegisterScene("Yard", [](engine::Scene&) { return true; });
  Boot("Yard");
  auto& mom = engine::GameObject::Create("Mom");
  const engine::Vec3 target{5, 0, 0};
  float before = engine::math::Angle(mom.transform().forward(), target);
  kivo::story::TurnStep(mom.transform(), target, 2.0f, 1.0f / 60.0f);
  float after = engine::math::Angle(mom.transform().forward(), target);
  EXPECT_LT(after, before);
  EXPECT_GT(after, 80.0f) << "a blend of 2 x frame time turns only a little each frame";
  // Each step closes a share of 2 / 60, about 3 percent, of the angle that is left, so the turn
  // slows down as it nears the target. Over 600 frames next to nothing of the starting angle
  // remains.
  for (int i = 0; i < 600; ++i) kivo::story::TurnStep(mom.transform(), target, 2.0f, 1.0f / 60.0f);
  EXPECT_NEAR(engine::math::Angle(mom.transform().forward(), target), 0.0f, 0.5f);
}

}  // namespace
}  // namespace storytest
