/*
 * Plays the ThirdScene and CleanPoop scenes with scripted taps and checks what shows, what plays
 * and where the level number goes. A scene is loaded at level 3; the tests then tap objects by
 * scene path, run engine time until something appears, and read the live GameManager for state the
 * screen doesn't show. Answers in ThirdScene count once the question is up, so the tests that
 * answer wait for it first. Waits are measured from one event to the next, so moving a check also
 * moves the zero point of the timings after it.
 */
#include <string>
#include <vector>

#include "kit/AnimationEvent.h"
#include "kit/FatherController.h"
#include "levels/skill/CleanPoop/GameManager.h"
#include "levels/skill/ThirdScene/GameManager.h"
#include "levels/tests/ColliderSceneFixture.h"
#include "platform/render/ParticleSystem.h"

namespace storytest {
namespace {

using kivo::eClipName;

// --- Who is the father ---

class FatherLevel : public ColliderSceneTest {
 protected:
  void SetUp() override {
    PlayAt(Around("ThirdScene"), 3);
    // Set after PlayAt because gm() needs a loaded manager. This is the scene the continue page
    // leaves for once the father is found.
    gm().sceneToLoad = "After";
  }
  // Looks the instance up afresh on each call, so after a replay it gives the new scene's manager.
  // It must not be called while no manager exists.
  ThirdScene::GameManager& gm() { return *ThirdScene::GameManager::instance; }
  // A failed ASSERT returns from this helper alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE
  // to stop the test as well.
  void AskQuestion() { ASSERT_TRUE(RunUntilShown("Canvas/UIButtons", 5.0)); }
  // Reads the width from the man's first material; 0 means he has no outline.
  static float Outline(const kivo::OutlineController& man) {
    return man.ren->materials()[0]->GetFloat(kivo::OutlineController::kOutlineWidth);
  }
};

TEST_F(FatherLevel, MenCountOnlyWhileTheQuestionShowsAndTheFatherMakesTheChildLaughWithoutWinning) {
  // Tapped before the question shows, so the manager's id has to stay at 0.
  Tap("Male2");
  EXPECT_EQ(gm().currentId, 0) << "no question yet";
  ASSERT_NO_FATAL_FAILURE(AskQuestion());
  Tap("Male1");
  EXPECT_EQ(gm().lookAtFather->toFatherPoint.get(), gm().leftLookPoint.get());
  EXPECT_EQ(gm().lookAtFather->toFatherPos.get(), gm().leftCamPoint.get());
  engine.RunSeconds(0.6);
  EXPECT_EQ(StateOf("Child"), "Sad");
  EXPECT_TRUE(Shown("Child/Tears"));
  Tap("Male2");
  EXPECT_GT(Outline(*gm().male2), 0.0f);
  EXPECT_EQ(Outline(*gm().male1), 0.0f) << "one man outlined at a time";
  engine.RunSeconds(0.7);
  EXPECT_EQ(StateOf("Child"), "Happy");
  EXPECT_FALSE(Shown("Child/Tears"));
  EXPECT_EQ(Played(eClipName::laughingBaby), 1);
  // A found father brings the win effect after about 3.3 s (1.8 + 1.5), so five quiet seconds are
  // enough to show that looking started no win.
  engine.RunSeconds(5.0);
  EXPECT_FALSE(Shown("WinEffect"));
  EXPECT_FALSE(Shown("Canvas/ContinuePage"));
  EXPECT_TRUE(Shown("Canvas/UIButtons")) << "looking is not answering";
}

// One answer and its timing: the delay is 0 when `lookedAt` and `man` are the same and 1 s when
// the camera has to turn first.
struct AnswerCase {
  const char* lookedAt;  // the man tapped before answering
  const char* option;
  const char* man;  // who reacts to the answer
  const char* reaction;
  double delay;  // seconds from the answer to his reaction
};

class FatherAnswer : public FatherLevel, public ::testing::WithParamInterface<AnswerCase> {};

// Answering for the man in view starts at once; for another, the camera turns to him first.
TEST_P(FatherAnswer, StartsAtOnceForTheManInViewAndASecondLaterForAnother) {
  const AnswerCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(AskQuestion());
  Tap(c.lookedAt);
  // The look gets its 0.7 s before the clock starts, so the delay measured below belongs to the
  // answer and not to the first tap.
  engine.RunSeconds(0.7);
  const double start = engine::Time::timeAsDouble();
  Tap(std::string("Canvas/UIButtons/") + c.option);
  EXPECT_FALSE(Shown("Canvas/UIButtons"));
  EXPECT_FALSE(Shown("Canvas/TalkingBubble"));
  // The limit is twice the longest expected delay, so a reaction that is somewhat late fails on
  // the measured time below and not as a timeout.
  ASSERT_TRUE(RunUntil([&] { return StateOf(c.man) == c.reaction; }, 2.0));
  EXPECT_NEAR(engine::Time::timeAsDouble() - start, c.delay, 0.1);
}

// Two answers, each given once with its man in view and once while looking at another. Male1's own
// answer is left to the next test.
INSTANTIATE_TEST_SUITE_P(Answers, FatherAnswer,
                         ::testing::Values(AnswerCase{"Male3", "Option3", "Male3", "Sad", 0.0},
                                           AnswerCase{"Male1", "Option3", "Male3", "Sad", 1.0},
                                           AnswerCase{"Male2", "Option2", "Male2", "Happy", 0.0},
                                           AnswerCase{"Male3", "Option2", "Male2", "Happy", 1.0}));

TEST_F(FatherLevel, AnotherManFailsTakesNoSecondAnswerAndContinueReplays) {
  ASSERT_NO_FATAL_FAILURE(AskQuestion());
  Tap("Canvas/UIButtons/Option1");
  EXPECT_EQ(gm().lookAtFather->toFatherPoint.get(), gm().leftLookPoint.get());
  // Called directly because the buttons hide after the first answer, so a tap could not deliver a
  // second one.
  gm().ButtonOption(ThirdScene::GameManager::kFather);
  // No man was tapped, so the first 1.0 is the camera's turn, as in the cases above; with the
  // other two waits the page is due 3.5 s after the answer.
  EXPECT_NEAR(SecondsUntilShown("Canvas/FailedPage"), 1.0 + 0.5 + 2.0, 0.1);
  EXPECT_EQ(StateOf("Male2"), "Idle") << "the second answer did nothing";
  EXPECT_EQ(StateOf("Child"), "Sad");
  EXPECT_EQ(Played(eClipName::failed), 1);
  // Counted from the failed page, so about 5.5 s after the answer.
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinuePage"), 2.0, 0.05);
  EXPECT_FALSE(Shown("WinEffect"));
  // Kept for its address alone and not read again after the reload. The wait below tests the
  // instance for null first, since there may be no manager between the two scenes.
  auto* before = &gm();
  Tap("Canvas/ContinuePage/ContinueButton");
  ASSERT_TRUE(RunUntil([&] { return ThirdScene::GameManager::instance && &gm() != before; }, 2.0));
  EXPECT_EQ(Active(), "ThirdScene");
  // A replay is no advance: the level stays at 3, and the new manager starts with no answer
  // chosen.
  EXPECT_EQ(StaticData::GetLevel(), 3);
  EXPECT_FALSE(gm().isChoose);
}

TEST_F(FatherLevel, TheFatherWalksOffToHisLastPointAndTheContinuePageLeavesByName) {
  ASSERT_NO_FATAL_FAILURE(AskQuestion());
  Tap("Male2");
  Tap("Canvas/UIButtons/Option2");
  // The 6.0 is the search limit, well beyond the 3.3 s expected.
  EXPECT_NEAR(SecondsUntilShown("WinEffect", 6.0), 1.8 + 1.5, 0.1) << "his clip's walk-off, then 1.5 s";
  EXPECT_EQ(Played(eClipName::confitee), 1);
  auto* walker = gm().male2->gameObject().GetComponent<ThirdScene::FatherController>();
  ASSERT_TRUE(walker && walker->moveTo);
  // The count equals the number of points once he has passed the last one, which is why the
  // distance is then checked against `objs.back()`.
  ASSERT_TRUE(RunUntil([&] { return walker->currentCount == static_cast<int>(walker->objs.size()); }, 10.0));
  EXPECT_LE(engine::math::Distance(walker->transform().position(), walker->objs.back()->transform().position()), 0.5f);
  // One more frame lets the stop reach the animator's Speed.
  engine.Frame();
  EXPECT_FLOAT_EQ(gm().male2->gameObject().GetComponent<engine::Animator>()->GetFloat("Speed"), 0.0f);
  ASSERT_TRUE(RunUntilShown("Canvas/ContinuePage", 2.0));
  Tap("Canvas/ContinuePage/ContinueButton");
  ASSERT_TRUE(RunUntilScene("After", 1.0));
  EXPECT_EQ(StaticData::GetLevel(), 4);
}

TEST_F(FatherLevel, BothFinishingClipEventsBringTheConfettiTwice) {
  auto* relay = gm().male2->gameObject().GetComponent<kivo::AnimationEvent>();
  ASSERT_TRUE(relay);
  // Both events are sent by hand in the same frame. Each brings its own confetti after the 1.5 s
  // wait, so 1.6 s is just long enough to hear both.
  relay->LoadFinishedWithDelay(1);
  relay->ReceiveMessage("MoveOutScreen", {});
  engine.RunSeconds(1.6);
  EXPECT_EQ(Played(eClipName::confitee), 2);
}

// --- The diaper ---

class PoopLevel : public ColliderSceneTest {
 protected:
  void SetUp() override { PlayAt(Around("CleanPoop"), 3); }
  CleanPoop::GameManager& gm() { return *CleanPoop::GameManager::instance; }
  static std::string Poop(int k) { return "Poops/Poop" + std::to_string(k); }
  // The cleaning effects made so far.
  std::vector<engine::GameObject*> Effects() {
    std::vector<engine::GameObject*> out;
    // Matches the start of the name, so whatever follows it on a made copy doesn't matter.
    for (auto* p : engine::FindObjectsOfType<engine::ParticleSystem>())
      if (p->gameObject().name().starts_with("PoopCleanEffect")) out.push_back(&p->gameObject());
    return out;
  }
};

TEST_F(PoopLevel, EachTapLeavesAnEffectThereAndTheFourthStartsTheEnd) {
  ASSERT_TRUE(RunUntilShown("Canvas/HelpText", 2.0));
  for (int k = 1; k <= 4; ++k) {
    // Read before the tap, because the tap hides the poop and an active one could no longer be
    // found.
    const engine::Vec3 at = engine::ScriptedInput::FindActive(Poop(k))->transform().position();
    Tap(Poop(k));
    EXPECT_FALSE(Shown(Poop(k)));
    EXPECT_FALSE(Shown("Canvas/HelpText"));
    EXPECT_EQ(gm().currentPoop, k);
    ASSERT_EQ(Effects().size(), static_cast<size_t>(k));
    // The effects come in no promised order, so one match among them is enough; the size check
    // above already proves that a new one was made.
    bool there = false;
    for (auto* e : Effects()) there |= engine::math::Distance(e->transform().position(), at) < 1e-4f;
    EXPECT_TRUE(there) << k;
    EXPECT_EQ(gm().isFinished, k == 4) << k;
  }
  // Counted from the fourth tap; the button's 1.0 s then counts from the finish effect.
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 0.35, 0.05);
  EXPECT_EQ(StateOf("Mother/Face"), "Smile");
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
  ASSERT_TRUE(RunUntilScene("After", 1.4));
  EXPECT_EQ(StaticData::GetLevel(), 4);
}

TEST_F(PoopLevel, AChoiceAfterThePoopsOrPoopsDuringABranchStartNoSecondEnd) {
  ASSERT_TRUE(RunUntilShown("Canvas/UIButton1", 3.0)) << "the mother's reaction offers the choice";
  Tap("Canvas/UIButton1/Answer1");
  // The first answer and the fourth poop can both end the level. The level going from 3 to 4, and
  // no further, shows that one end ran.
  for (int k = 1; k <= 4; ++k) Tap(Poop(k));
  ASSERT_TRUE(RunUntilScene("After", 4.0));
  EXPECT_EQ(StaticData::GetLevel(), 4) << "one advance";
}

TEST_F(PoopLevel, TheFathersBranchWalksHimOverCleansAndEnds) {
  ASSERT_TRUE(RunUntilShown("Canvas/UIButton1", 3.0));
  Tap("Canvas/UIButton1/Answer2");
  EXPECT_EQ(gm().currentButton, 2);
  EXPECT_FALSE(Shown("Canvas/UIButton1"));
  EXPECT_EQ(gm().walkPoint.get(), gm().dadWalkEndPoint.get());
  ASSERT_TRUE(RunUntil([&] { return !gm().walkDad; }, 10.0));
  EXPECT_LE(engine::math::Distance(gm().animMale->transform().position(), gm().dadWalkEndPoint->transform().position()),
            0.2f);
  EXPECT_NE(StateOf("Main Camera"), "Wide") << "the camera went to him";
  ASSERT_TRUE(RunUntilShown("Room/ChangingTable/Effect1", 7.2));
  EXPECT_FALSE(Shown("Room/ChangingTable/PoopEffect"));
  // The 0.35 is the same wait as after the fourth poop, here following 3.0 s of cleaning. The
  // button then takes 2.0 s on this branch, not 1.0.
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 3.0 + 0.35, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 2.0, 0.05);
  ASSERT_TRUE(RunUntilScene("After", 1.4));
}

struct WallCase {
  int colour;
  int shown;  // the wall of that colour, or -1 for none
};

class PoopWalls : public ColliderSceneTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(PoopWalls, TheSavedColourPicksTheWallAndAnUnknownOneIsSkipped) {
  // Saved before the scene loads, since the walls are checked as soon as PlayAt returns.
  StaticData::SetPaintedColor(GetParam().colour);
  PlayAt(Around("CleanPoop"), 3);
  // With `shown` at -1 no index matches, so every wall is expected hidden: colour 7 shows none and
  // logs the warning, while colour 3 shows walls[3] and logs nothing.
  const auto& walls = CleanPoop::GameManager::instance->walls;
  for (size_t k = 0; k < walls.size(); ++k)
    EXPECT_EQ(walls[k]->activeSelf(), static_cast<int>(k) == GetParam().shown) << k;
  EXPECT_EQ(log.Contains("wall colour"), GetParam().shown < 0);
}

INSTANTIATE_TEST_SUITE_P(Colours, PoopWalls, ::testing::Values(WallCase{0, 0}, WallCase{3, 3}, WallCase{7, -1}));

}  // namespace
}  // namespace storytest
