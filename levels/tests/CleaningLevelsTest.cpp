/*
 * Plays two cleaning scenes, CleanerSpecial and CleanerMessyHome, using strokes taken from the
 * scenes' own play-through steps. In the first, a stage is washed up to its target and Done brings
 * in the next tool; in the second, tidied items fill half the bar and vacuuming the rug ends the
 * level. Both scenes track painting through the shared ColoringHelper and can end by themselves or
 * on the Done button. The tests set that choice on the manager after the scene has started and
 * before the stroke that completes it.
 */
#include <string>
#include <vector>

#include "kit/ColoringHelper.h"
#include "levels/skill/CleanerMessyHome/GameManager.h"
#include "levels/skill/CleanerSpecial/GameManager.h"
#include "levels/tests/SkillFixture.h"

namespace storytest {
namespace {

// A step of a scene's own play-through: the `n`th of those that do `kind`.
engine::Json OwnStep(const std::string& scene, const std::string& kind, int n = 0) {
  const engine::Json& steps = (*engine::AssetDatabase::Current().SceneDocument(scene))["autoplay"];
  // `n` goes down only on steps that have `kind`, because `&&` skips the decrement for others.
  // With n = 1 the first match lowers it to 0 and the second is returned. The step comes back in
  // an array of one, and an empty array means there was no such step.
  for (const auto& s : steps)
    if (s.contains(kind) && n-- == 0) return engine::Json::array({s});
  return engine::Json::array();
}

// --- Staged window cleaning ---

class StagedCleaning : public SkillTest {
 protected:
  // The scene stands at index 2, the level that Start passes to Play.
  void SetUp() override { UseOrder({"MirrorScene", "MirrorScene", "CleanerSpecial", "Next", "Later"}); }
  void Start() {
    Play("CleanerSpecial", 2);
    ASSERT_TRUE(RunUntilShown("Canvas/SwipeHelp", 1.0));
    engine.Frame();
  }
  CleanerSpecial::GameManager& gm() { return *CleanerSpecial::GameManager::instance; }
  // Stroke 0 completes the first stage and stroke 1 the second, so they have to be washed in that
  // order with Done between them.
  void Wash(int stroke) {
    Steps(OwnStep("CleanerSpecial", "stroke", stroke));
    ASSERT_TRUE(RunUntilScriptDone(10.0));
  }
};

TEST_F(StagedCleaning, TheBarHoldsAtEachStagesTargetUntilDoneAndTheNextToolTakesOver) {
  Start();
  EXPECT_TRUE(gm().dragManager->enabled());
  EXPECT_TRUE(Shown("Tools/Sponge"));
  EXPECT_EQ(gm().followSpeed->speedToMove, gm().cleanerSpeed[0]);
  Wash(0);
  // Exact equality, because a finished stage puts the target itself on the bar and not the
  // counter's ratio, which could differ a little.
  EXPECT_EQ(gm().fillBar->fillAmount(), gm().cleanerPercentage[0]);
  EXPECT_TRUE(Shown("Canvas/DoneButton"));
  Tap("Canvas/DoneButton");
  EXPECT_EQ(gm().currentCleaner, 1);
  EXPECT_FALSE(Shown("Tools/Sponge"));
  EXPECT_TRUE(Shown("Tools/Squeegee"));
  EXPECT_EQ(gm().followSpeed->speedToMove, gm().cleanerSpeed[1]);
  // A short stroke that doesn't finish the second stage, so the bar shows live progress again and
  // not a held target.
  Steps(engine::Json::parse(R"([{"stroke": "Window", "path": [[0.2, 0.1], [0.2, 0.3]], "frames": 20}])"));
  ASSERT_TRUE(RunUntilScriptDone());
  EXPECT_GT(gm().fillBar->fillAmount(), gm().cleanerPercentage[0]) << "the counter's own ratio again";
}

TEST_F(StagedCleaning, TheWetSpongeShowsWhileTheFingerMovesDown) {
  Start();
  // The y coordinate grows upwards, so 1100 to 700 is a downward move. Five of the ten frames are
  // run so that the tools are checked in mid-motion.
  script->Press({540, 1100}).Drag({{540, 1100}, {540, 700}}, 10);
  engine.RunFrames(5);
  EXPECT_TRUE(Shown("Tools/Wiper"));
  EXPECT_TRUE(Shown("Tools/Drops"));
  EXPECT_TRUE(Shown("Tools/Sponge")->GetComponent<engine::Animator>()->GetBool("In"));
  ASSERT_TRUE(RunUntilScriptDone());
  script->Drag({{540, 700}, {540, 1100}}, 10);
  engine.RunFrames(5);
  EXPECT_FALSE(Shown("Tools/Drops")) << "moving up";
  LiftFinger();
  engine.Frame();
  EXPECT_FALSE(Shown("Tools/Wiper"));
  EXPECT_FALSE(Shown("Tools/Sponge")->GetComponent<engine::Animator>()->GetBool("In"));
}

struct StageEndCase {
  std::string name;
  bool automatic;
};

class StagedCleaningEnd : public StagedCleaning, public ::testing::WithParamInterface<StageEndCase> {};

TEST_P(StagedCleaningEnd, TheLastStageFinishesByItselfOrOnDone) {
  Start();
  // Set once the manager exists and before the last stage. The first stage needs Done in both
  // cases; the flag decides how the last one ends.
  gm().isAutomaticComplete = GetParam().automatic;
  Wash(0);
  Tap("Canvas/DoneButton");
  Wash(1);
  ASSERT_TRUE(RunUntilShown("FinishEffect", 1.0));
  if (GetParam().automatic) {
    EXPECT_FALSE(Shown("Window"));
    EXPECT_FALSE(kivo::ColoringHelper::instance->enabled());
    EXPECT_EQ(gm().fillBar->fillAmount(), 1.0f);
    // The automatic end makes the button wait 1.5 s, while on Done it shows straight after the
    // tap.
    EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton", 3.0), 1.5, 0.05);
  } else {
    ASSERT_TRUE(Shown("Canvas/DoneButton"));
    EXPECT_TRUE(Shown("Window"));
    Tap("Canvas/DoneButton");
    EXPECT_FALSE(Shown("Window"));
    EXPECT_TRUE(Shown("Canvas/ContinueButton"));
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Game Finished"));
  ASSERT_TRUE(RunUntilScene("Next", 1.5));
  EXPECT_EQ(StaticData::GetLevel(), 3);
}

INSTANTIATE_TEST_SUITE_P(Ends, StagedCleaningEnd,
                         ::testing::Values(StageEndCase{"Automatic", true}, StageEndCase{"OnDone", false}),
                         [](const ::testing::TestParamInfo<StageEndCase>& p) { return p.param.name; });

// --- The messy home ---

class MessyHome : public SkillTest {
 protected:
  void SetUp() override { UseOrder({"MirrorScene", "MirrorScene", "CleanerMessyHome", "Next", "Later"}); }
  void Start() {
    Play("CleanerMessyHome", 2);
    ASSERT_TRUE(RunUntilShown("Vacuum", 1.0));
    engine.Frame();
  }
  CleanerMessyHome::GameManager& gm() { return *CleanerMessyHome::GameManager::instance; }
  // Waits until the item is hidden, not just tapped, so the bar already includes it when the
  // caller reads it.
  void PutAway(const std::string& item) {
    Tap("Items/" + item);
    ASSERT_TRUE(RunUntil([&] { return !Shown("Items/" + item); }, 3.0)) << item;
  }
  // Vacuums until the counter completes, then lifts the finger.
  void Vacuum() {
    Steps(OwnStep("CleanerMessyHome", "drag"));
    // Waits for the counter and not for the end of the script, so the drag may still be holding
    // when the rug completes; the finger is therefore lifted explicitly.
    ASSERT_TRUE(RunUntil([&] { return kivo::ColoringHelper::instance->isCompleted; }, 10.0));
    LiftFinger();
  }
};

TEST_F(MessyHome, TidyingFillsHalfTheBarAndBringsTheVacuumBack) {
  Start();
  EXPECT_TRUE(Shown("Canvas/HelpTap"));
  EXPECT_TRUE(Shown("Canvas/Controls"));
  PutAway("Teddy");
  EXPECT_FALSE(Shown("Canvas/HelpTap"));
  PutAway("Ball");
  // Four items share half the bar, 0.125 each, so two make 0.25 and four make 0.5.
  EXPECT_FLOAT_EQ(gm().fillBar->fillAmount(), 0.25f);
  // Hidden by hand so that its showing again after the last item can be seen.
  gm().helpSwipe->SetActive(false);
  PutAway("Book");
  PutAway("Blocks");
  EXPECT_FLOAT_EQ(gm().fillBar->fillAmount(), 0.5f);
  EXPECT_TRUE(Shown("Canvas/HelpSwipe")) << "the vacuum's help comes back";
}

TEST_F(MessyHome, AnItemEasesToItsFirstPointThenSpeedsUpAlongItsPath) {
  Start();
  auto* item = Shown("Items/Teddy")->GetComponent<CleanerMessyHome::TidyUp>();
  // With no parent, the points don't move along with the item that is travelling towards them.
  EXPECT_EQ(item->pointsToGo[0]->transform().parent(), nullptr) << "the path stays where it was placed";
  Tap("Items/Teddy");
  // The speed holds at 2 until the first point is reached. The check on activeSelf ends the loop
  // if the item hides before that.
  while (item->currentPoint == 0 && item->gameObject().activeSelf()) {
    EXPECT_EQ(item->fSpeed, 2.0f);
    engine.Frame();
  }
  // Taken as a starting value, since the frame that reached the point may already have raised the
  // speed; the next frame must add exactly 2.
  const float reached = item->fSpeed;
  engine.Frame();
  EXPECT_EQ(item->fSpeed, reached + 2.0f);
  ASSERT_TRUE(RunUntil([&] { return !item->gameObject().activeSelf(); }, 2.0));
  EXPECT_EQ(item->currentPoint, 3);
}

TEST_F(MessyHome, TheVacuumedRugCelebratesThenDoneEndsTheLevel) {
  Start();
  // No item is put away first, so the rug completes and the level ends without the tidying.
  Vacuum();
  EXPECT_FALSE(Shown("Canvas/HelpSwipe")) << "gone once the vacuum has moved";
  EXPECT_TRUE(Shown("FinishEffect"));
  EXPECT_NEAR(SecondsUntilShown("Canvas/DoneButton", 2.0), 1.0, 0.05);
  Tap("Canvas/DoneButton");
  EXPECT_TRUE(Shown("Rug/Clean"));
  EXPECT_FALSE(Shown("Rug/Dirty"));
  EXPECT_TRUE(Shown("Canvas/ContinueButton"));
  EXPECT_EQ(gm().fillBar->fillAmount(), 1.0f);
  ASSERT_TRUE(RunUntilScene("Next", 1.6));
  EXPECT_EQ(StaticData::GetLevel(), 3);
}

TEST_F(MessyHome, WithAutoCompleteTheRugFinishesByItself) {
  Start();
  // Must be set before the rug completes. It reverses the order of the end: the rug turns clean
  // first, the confetti follows 0.2 s later and the continue button 1.0 s after that, with no Done
  // in between.
  gm().autoComplete = true;
  Vacuum();
  engine.Frame();
  EXPECT_TRUE(Shown("Rug/Clean"));
  EXPECT_FALSE(Shown("FinishEffect")) << "no confetti before the auto-complete";
  EXPECT_FALSE(kivo::ColoringHelper::instance->enabled());
  EXPECT_NEAR(SecondsUntilShown("FinishEffect", 1.0), 0.2, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton", 2.0), 1.0, 0.05);
  EXPECT_FALSE(Shown("Canvas/DoneButton"));
  ASSERT_TRUE(RunUntilScene("Next", 1.6));
}

}  // namespace
}  // namespace storytest
