/*
 * Plays the dressing and scanning stages of one level with scripted drags and checks the blend
 * weight, the shared bar, the confetti and the way out. Swipes raise currentBlendValue on the
 * clothes; once it is full the confetti shows and the scanner takes over, where a target is
 * steered and the same bar fills again. The fixture's helpers look objects up among the active
 * ones at each call, so Clothes() belongs to the first stage and Scanner() to the time after
 * ToScanner(). Tests of a later stage write the progress values directly instead of swiping their
 * way there.
 */
#include <cmath>
#include <string>
#include <vector>

#include "levels/skill/ForthScene/DragForDressUp.h"
#include "levels/skill/ForthScene/DrapM.h"
#include "levels/skill/ForthScene/GameManager.h"
#include "levels/tests/SkillFixture.h"

namespace storytest {
namespace {

using kivo::eClipName;

class DressAndScan : public SkillTest {
 protected:
  void SetUp() override {
    // ForthScene stands at index 3, counted from 0, which is the level number Play gets; After
    // follows at 4.
    UseOrder({"MirrorScene", "MirrorScene", "Before", "ForthScene", "After", "Later"});
    Play("ForthScene", 3);
    gm().sceneToLoad = "After";
  }
  ForthScene::GameManager& gm() { return *ForthScene::GameManager::instance; }
  static DragForDressUp& Clothes() {
    return *engine::ScriptedInput::FindActive("Mother/Clothes")->GetComponent<DragForDressUp>();
  }
  static DrapM& Scanner() { return *engine::ScriptedInput::FindActive("ScannerStage/Scanner")->GetComponent<DrapM>(); }
  // A failed ASSERT returns from this helper alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE
  // to stop as well. With settle false the shown weight is left still climbing.
  void Swipe(int fromY, int toY, bool settle = true) {
    Steps(engine::Json::array({{{"drag", {{540, fromY}, {540, toY}}}, {"frames", 10}}}));
    ASSERT_TRUE(RunUntilScriptDone(2.0));
    if (settle) engine.RunSeconds(1.0);
  }
  void ToScanner() {
    Clothes().currentBlendValue = DragForDressUp::kFull;
    ASSERT_TRUE(RunUntilShown("ScannerStage/Scanner", 5.0));
  }
};

TEST_F(DressAndScan, ASwipeMustLeaveTheClothesByMoreThanTenPixels) {
  EXPECT_TRUE(Shown("Canvas/HelpPage"));
  // The clothes end about 229 pixels above the middle of the screen.
  ASSERT_NO_FATAL_FAILURE(Swipe(1180, 1190));
  EXPECT_FLOAT_EQ(Clothes().currentBlendValue, 0.0f);
  EXPECT_TRUE(log.Contains("Distance is"));
  EXPECT_FALSE(log.Contains("Swipe Up"));
  EXPECT_FALSE(Shown("Canvas/HelpPage/Hand")) << "the hint goes once she is touched";
  // The clothes end near 960 + 229 = 1189, so the drag to 1190 got about 1 pixel clear of them and
  // this one, to 1200, about 11.
  ASSERT_NO_FATAL_FAILURE(Swipe(1170, 1200));
  EXPECT_FLOAT_EQ(Clothes().currentBlendValue, 35.0f);
  // Steps of 2 go from 34 to 36 and pass 35, so the weight comes to rest 1 above its target.
  EXPECT_FLOAT_EQ(Clothes().skin->GetBlendShapeWeight(0), 36.0f) << "the shown weight climbs 2 a frame";
}

TEST_F(DressAndScan, SwipesAddToTheShownWeightSoQuickOnesAddLess) {
  ASSERT_NO_FATAL_FAILURE(Swipe(960, 1500, false));
  // Ten frames at 2 each bring the shown weight to about 20, so this swipe's 35 lands near 55
  // rather than 70.
  ASSERT_NO_FATAL_FAILURE(Swipe(960, 1500, false));
  EXPECT_GT(Clothes().currentBlendValue, 35.0f);
  EXPECT_LT(Clothes().currentBlendValue, 70.0f) << "the second swipe added to a weight still on its way";
  // Lets the shown weight catch up, so that the next swipe adds its full 35.
  engine.RunSeconds(1.0);
  ASSERT_NO_FATAL_FAILURE(Swipe(960, 1500));
  ASSERT_NO_FATAL_FAILURE(Swipe(960, 1500, false));
  ASSERT_TRUE(RunUntil([&] { return gm().finishEffect->activeSelf(); }, 2.0));
  EXPECT_FALSE(Shown("Mother/Clothes"));
  EXPECT_EQ(Played(eClipName::confitee), 1);
  EXPECT_NEAR(SecondsUntilShown("ScannerStage/Scanner"), 2.0, 0.1);
  engine.Frame();
  EXPECT_FALSE(Shown("FinishEffect"));
  EXPECT_EQ(Played(eClipName::scannerShown), 1);
  EXPECT_LT(gm().fillbar->fillAmount(), 0.05f) << "the bar starts over for the scan";
}

struct SteerCase {
  int dx, dy;  // pixels over the move
  bool movesX, movesZ;
};

class Steering : public DressAndScan, public ::testing::WithParamInterface<SteerCase> {};

// Each axis moves only while the finger also moves on the other one.
TEST_P(Steering, OnlyAMoveOnBothAxesSteersTheTarget) {
  const SteerCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(ToScanner());
  const engine::Vec3 before = Scanner().moveTo->transform().localPosition();
  // The finger stays down after the move, so the position is read while the target is still being
  // steered.
  Steps(engine::Json::array({{{"drag", {{540, 960}, {540 + c.dx, 960 + c.dy}}}, {"frames", 20}, {"release", false}}}));
  ASSERT_TRUE(RunUntilScriptDone(2.0));
  const engine::Vec3 after = Scanner().moveTo->transform().localPosition();
  EXPECT_EQ(std::abs(after.x - before.x) > 1e-4f, c.movesX);
  EXPECT_EQ(std::abs(after.z - before.z) > 1e-4f, c.movesZ);
  if (c.movesZ) {
    EXPECT_GT(after.z, before.z) << "the finger's way up is up on the screen";
  }
}

INSTANTIATE_TEST_SUITE_P(Moves, Steering,
                         ::testing::Values(SteerCase{200, 0, false, false}, SteerCase{0, 200, false, false},
                                           SteerCase{100, 100, true, true}));

TEST_F(DressAndScan, TheScanEndsOnceTheBarHasClimbedToTenThenLeavesWithoutAContinueButton) {
  ASSERT_NO_FATAL_FAILURE(ToScanner());
  DrapM& scanner = Scanner();
  // Count and target are both set as if the markers had all been found. The bar still has to climb
  // there, and 100 frames for ten markers means about 0.1 a frame.
  scanner.triggerCount = DrapM::kMarkers;
  scanner.currentBlendValue = static_cast<float>(DrapM::kMarkers);
  int frames = 0;
  ASSERT_TRUE(RunUntil(
      [&] {
        ++frames;
        return gm().finishEffect->activeSelf();
      },
      3.0));
  EXPECT_NEAR(frames, 100, 2);
  EXPECT_FALSE(Shown("Canvas/Bar"));
  EXPECT_FALSE(Shown("ScannerStage"));
  EXPECT_EQ(Played(eClipName::confitee), 2) << "once for each stage";
  const double start = engine::Time::timeAsDouble();
  bool pageShown = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        // The instance and its page can be gone once the scene changes, hence the null checks. The
        // flag latches, so a page shown for a single frame is still noticed.
        const auto* level = ForthScene::GameManager::instance.get();
        pageShown |= level && level->continuePAGE && level->continuePAGE->activeSelf();
        return engine.loadPending() || Active() != "ForthScene";
      },
      2.5));
  EXPECT_NEAR(engine::Time::timeAsDouble() - start, 2.0, 0.05);
  EXPECT_FALSE(pageShown);
  // The wait may end with the load only pending; this frame carries it out.
  engine.Frame();
  EXPECT_EQ(Active(), "After");
}

// The confetti shows after the dressing too; only a quit on the last one moves the saved level on.
struct QuitStage {
  const char* name;
  bool scanned;
  // 3 is the level as it was, 4 the one after it.
  int levelAfter;
};

class DressAndScanQuit : public DressAndScan, public ::testing::WithParamInterface<QuitStage> {};

TEST_P(DressAndScanQuit, QuittingOnTheConfettiEndsTheLevelOnlyAfterTheScan) {
  const QuitStage& c = GetParam();
  if (c.scanned) {
    ASSERT_NO_FATAL_FAILURE(ToScanner());
    Scanner().triggerCount = DrapM::kMarkers;
    Scanner().currentBlendValue = static_cast<float>(DrapM::kMarkers);
    ASSERT_TRUE(RunUntilShown("LevelEnd", 3.0));
  } else {
    Clothes().currentBlendValue = DragForDressUp::kFull;
    ASSERT_TRUE(RunUntil([&] { return gm().finishEffect->activeSelf(); }, 2.0));
  }
  engine.Quit();
  EXPECT_EQ(StaticData::GetLevel(), c.levelAfter);
}

INSTANTIATE_TEST_SUITE_P(Stages, DressAndScanQuit,
                         ::testing::Values(QuitStage{"AfterTheDressing", false, 3}, QuitStage{"AfterTheScan", true, 4}),
                         [](const ::testing::TestParamInfo<QuitStage>& p) { return p.param.name; });

TEST_F(DressAndScan, NineMarkersAreNotEnough) {
  ASSERT_NO_FATAL_FAILURE(ToScanner());
  Scanner().triggerCount = DrapM::kMarkers - 1;
  Scanner().currentBlendValue = static_cast<float>(DrapM::kMarkers - 1);
  // Three seconds are about 180 frames, well over the 100 that a full scan takes, so a missing
  // finish is not just a late one.
  engine.RunSeconds(3.0);
  EXPECT_FALSE(Shown("FinishEffect"));
  EXPECT_NEAR(gm().fillbar->fillAmount(), 0.91f, 0.02f);
}

}  // namespace
}  // namespace storytest
