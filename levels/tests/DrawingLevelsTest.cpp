/*
 * Tests two drawing levels by script: free lines on a sheet that ends up on the fridge, and a
 * pencil that follows given lines while the finger is down. Both depend on how long the finger
 * stays down, so the frames given to Draw and the seconds given to Hold decide which button or
 * line comes next. That progress adds up within a test, as pressTime over the strokes on a sheet
 * and as currentLine over the presses, so strokes cannot be reordered freely.
 */
#include <cmath>
#include <string>
#include <vector>

#include "kit/SimpleLine.h"
#include "levels/skill/ColorWithBaby/GameManager.h"
#include "levels/skill/DrawWithBabyMiniGame/GameManager.h"
#include "levels/tests/SkillFixture.h"

namespace storytest {
namespace {

// --- Free drawing ---

class FreeDrawing : public SkillTest {
 protected:
  void SetUp() override { UseOrder({"MirrorScene", "MirrorScene", "DrawWithBabyMiniGame", "Next", "Later"}); }
  void Start() {
    Play("DrawWithBabyMiniGame", 2);
    ASSERT_TRUE(RunUntilShown("Canvas/Help1", 1.0));
  }
  DrawWithBabyMiniGame::GameManager& gm() { return *DrawWithBabyMiniGame::GameManager::instance; }
  // A stroke over the sheet in use for `frames` frames.
  void Draw(const std::string& sheet, int frames) {
    // `frames` is the time the finger draws: 30 are half a second, the amount that brings up the
    // done button.
    Steps(engine::Json::array({{{"stroke", sheet}, {"path", {{0.2, 0.3}, {0.8, 0.7}}}, {"frames", frames}}}));
    ASSERT_TRUE(RunUntilScriptDone(5.0));
  }
  // Counts the lines under the sheet in use and skips its other children, so a fresh sheet gives
  // 0.
  size_t Strokes() {
    size_t n = 0;
    for (engine::GameObject* child : gm().currentPaper->children())
      n += child->GetComponent<kivo::SimpleLine>() ? 1 : 0;
    return n;
  }
  // Done, the flight to the fridge and the confetti.
  void HangOnFridge() {
    // Done closes the sheet at once: the clear button goes and the surface is switched off. The
    // camera's state is read 0.1 s later, when its animator has had time to change.
    Tap("Canvas/ButtonDone");
    EXPECT_TRUE(gm().isDonePainting);
    EXPECT_FALSE(Shown("Canvas/ButtonClear"));
    EXPECT_FALSE(gm().surface->enabled());
    engine.RunSeconds(0.1);
    EXPECT_EQ(StateOf("Main Camera"), "ShowPaper");
  }
};

TEST_F(FreeDrawing, AStrokeFollowsTheFingerOnTheSheetAndAStillFingerAddsOnePoint) {
  Start();
  // Twenty frames without movement leave just the first point. That dot is still a line of its
  // own, which is why the next Draw brings the count to 2.
  script->Press({540, 960}).Hold(20);
  RunUntilScriptDone();
  ASSERT_TRUE(gm().line);
  EXPECT_EQ(gm().line->points().size(), 1u);
  EXPECT_EQ(gm().line->transform().parent(), &gm().currentPaper->transform());
  EXPECT_EQ(gm().line->color(), gm().neutralColor);
  LiftFinger();
  EXPECT_TRUE(gm().points.empty()) << "the next press starts a new line";
  Draw("Paper1", 30);
  EXPECT_EQ(Strokes(), 2u);
  EXPECT_GT(gm().line->points().size(), 5u);
  EXPECT_FALSE(Shown("Canvas/Help1"));
}

TEST_F(FreeDrawing, APressOnAButtonStartsNoStroke) {
  Start();
  Draw("Paper1", 40);
  const size_t before = Strokes();
  const kivo::SimpleLine* last = gm().line.get();
  // The button is held and not released, so it does not clear the sheet. An unchanged count and
  // the same line object show that the press drew nothing.
  Steps(engine::Json::parse(R"([{"press": "Canvas/ButtonClear"}, {"hold": 10}])"));
  ASSERT_TRUE(RunUntilScriptDone());
  EXPECT_TRUE(gm().isOnButton);
  EXPECT_EQ(Strokes(), before);
  EXPECT_EQ(gm().line.get(), last);
}

TEST_F(FreeDrawing, DoneNeedsHalfASecondOfDrawingAgainAfterClear) {
  Start();
  // 20 frames are a third of a second, too little for the done button. The second stroke makes it
  // 40 frames, about 0.67 s.
  Draw("Paper1", 20);
  EXPECT_TRUE(Shown("Canvas/ButtonClear"));
  EXPECT_FALSE(Shown("Canvas/ButtonDone"));
  Draw("Paper1", 20);
  EXPECT_TRUE(Shown("Canvas/ButtonDone"));
  // Kept for comparison: after the clear currentPaper is another object, and the old sheet is
  // switched off but still exists.
  engine::GameObject* first = gm().currentPaper.get();
  Tap("Canvas/ButtonClear");
  EXPECT_FALSE(first->activeSelf()) << "the old sheet goes with its strokes";
  EXPECT_NE(gm().currentPaper.get(), first);
  EXPECT_EQ(Strokes(), 0u);
  EXPECT_FALSE(Shown("Canvas/ButtonDone"));
  // With the time back at zero the next 20 frames stand alone and cannot bring up the done button.
  EXPECT_EQ(gm().pressTime, 0.0f);
  Draw("Paper1", 20);
  EXPECT_FALSE(Shown("Canvas/ButtonDone"));
}

TEST_F(FreeDrawing, TheRewardedSecondSheetHangsBesideTheFirstAndEndsTheLevel) {
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);  // rewards come at once
  Start();
  Draw("Paper1", 40);
  engine::GameObject* first = gm().currentPaper.get();
  HangOnFridge();
  // The animator's state tells where a sheet hangs: Fridge1 for the first, Fridge2 for the second.
  ASSERT_TRUE(
      RunUntil([&] { return first->GetComponent<engine::Animator>()->GetCurrentStateName() == "Fridge1"; }, 2.5));
  EXPECT_NEAR(SecondsUntilShown("FinishEffect", 2.0), 1.0, 0.05);
  EXPECT_NEAR(SecondsUntilShown("Canvas/RewardedButtons", 2.0), 1.5, 0.05);
  EXPECT_EQ(gm().counterLevelTry, 1);
  EXPECT_FALSE(Shown("Canvas/ContinueButton"));

  // The reward has to undo the first ending: the offer and the confetti go, Ref1 gives way to
  // Ref2, and isDonePainting is cleared so that drawing works again.
  Tap("Canvas/RewardedButtons/ButtonWatch");
  EXPECT_FALSE(Shown("Canvas/RewardedButtons"));
  EXPECT_FALSE(Shown("FinishEffect"));
  EXPECT_FALSE(Shown("Refs/Ref1"));
  EXPECT_TRUE(Shown("Refs/Ref2"));
  EXPECT_EQ(gm().currentPaper->name(), "Paper2");
  EXPECT_TRUE(first->activeSelf()) << "the first drawing stays on the fridge";
  EXPECT_FALSE(gm().isDonePainting);
  engine.Frame();
  EXPECT_EQ(StateOf("Main Camera"), "Reset");
  engine.RunSeconds(1.0);  // the camera is back over the table
  // The drawing time starts again with the new sheet.
  Draw("Paper2", 10);
  // Ten frames are too few by themselves, but the 40 of the first sheet would show the button here
  // if they were carried over. The next 30 pass the half second.
  EXPECT_FALSE(Shown("Canvas/ButtonDone"));
  Draw("Paper2", 30);
  engine::GameObject* second = gm().currentPaper.get();
  HangOnFridge();
  ASSERT_TRUE(
      RunUntil([&] { return second->GetComponent<engine::Animator>()->GetCurrentStateName() == "Fridge2"; }, 2.5));
  ASSERT_TRUE(RunUntilShown("Canvas/ContinueButton", 4.0));
  EXPECT_FALSE(Shown("Canvas/RewardedButtons")) << "no second offer";
  // Nothing taps the continue button here; the level moves on by itself.
  ASSERT_TRUE(RunUntilScene("Next", 1.6));
  EXPECT_EQ(StaticData::GetLevel(), 3);
}

TEST_F(FreeDrawing, DecliningTheSecondSheetContinuesToTheNextLevel) {
  Start();
  Draw("Paper1", 40);
  HangOnFridge();
  // The limit covers the flight to the fridge, the confetti and the pause before the offer.
  ASSERT_TRUE(RunUntilShown("Canvas/RewardedButtons/ButtonContinue", 10.0));
  Tap("Canvas/RewardedButtons/ButtonContinue");
  EXPECT_FALSE(Shown("Canvas/RewardedButtons"));
  EXPECT_TRUE(Shown("Canvas/ContinueButton"));
  ASSERT_TRUE(RunUntilScene("Next", 1.6));
  EXPECT_EQ(StaticData::GetLevel(), 3);
}

// --- Tracing the picture ---

class Tracing : public SkillTest {
 protected:
  void SetUp() override { UseOrder({"MirrorScene", "MirrorScene", "ColorWithBaby", "Next", "Later"}); }
  void Start() {
    Play("ColorWithBaby", 2);
    ASSERT_TRUE(RunUntilShown("Canvas/HelpText", 1.0));
  }
  ColorWithBaby::DrawOneByOne& pencil() { return *ColorWithBaby::GameManager::instance->drawOneByOne; }
  void Hold(double seconds) {
    // Seconds become whole frames at 60 a second, so 0.5 gives 30. Every hold ends with a lift and
    // a spare frame, because a manual line is completed only by lifting.
    script->Press({540, 960}).Hold(static_cast<int>(seconds * 60.0)).Release().Wait(1);
    ASSERT_TRUE(RunUntilScriptDone(seconds + 1.0));
  }
  // Holds until the pencil has traced lines up to `line` (automatic ones go on by themselves).
  void TraceTo(int line) {
    // At most 40 presses, so a stuck pencil fails the test instead of hanging it. currentLine
    // counts from 0 and thus equals the number of finished lines; the equality check also catches
    // a press that ran past `line`.
    for (int presses = 0; presses < 40 && pencil().currentLine < line; ++presses) Hold(0.5);
    ASSERT_EQ(pencil().currentLine, line);
  }
  // Straight distance from startPos in x and y, not the length of the curve traced.
  float Along() {
    const engine::Vec3 p = pencil().pencil->transform().position();
    return std::hypot(p.x - pencil().startPos.x, p.y - pencil().startPos.y);
  }
};

TEST_F(Tracing, AManualLineWaitsForTheFingerToLiftPastTheCrossMark) {
  Start();
  TraceTo(2);
  ASSERT_FALSE(pencil().isAutoMatic);
  EXPECT_FALSE(Shown("Canvas/HelpText"));
  const engine::Vec3 cross = pencil().crossMark->transform().position();
  const float crossAt = std::hypot(cross.x - pencil().startPos.x, cross.y - pencil().startPos.y);
  // Presses of 6 frames creep toward the mark. The 0.1 margin ends the loop with the pencil still
  // short of it, so none of these lifts may finish the line. The one-second hold afterwards passes
  // the mark, and its lift does.
  for (float along = Along(); along + 0.1f < crossAt; along = Along()) {
    Hold(0.1);
    EXPECT_EQ(pencil().currentLine, 2) << "lifted before the cross mark";
    EXPECT_GT(Along(), along) << "each press goes on from where the pencil stopped";
  }
  Hold(1.0);
  EXPECT_EQ(pencil().currentLine, 3);
}

TEST_F(Tracing, AnAutomaticLineGoesOnWhileTheFingerStaysDown) {
  Start();
  ASSERT_TRUE(pencil().isAutoMatic);
  script->Press({540, 960}).Hold(80);
  RunUntil([&] { return pencil().currentLine == 1; }, 2.0);
  EXPECT_TRUE(engine::Input::GetMouseButton(0));
  EXPECT_EQ(pencil().pencilPaintable->Brush.Color, pencil().paintableColors[1]) << "its colour at once";
  LiftFinger();
}

// The level ends at maxLines or at the picture's ten lines, whichever is less: 9 gives 9, 12 gives
// 10. A colour list of 4 does not shorten it.
struct LinesCase {
  std::string name;
  int maxLines;
  size_t colours;  // colours kept in the list
  int endsAfter;   // lines traced
};

class TracingLines : public Tracing, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(TracingLines, TheLevelEndsAfterAtMostMaxLinesWithTheBroadBrushFromTheTenth) {
  const LinesCase& c = GetParam();
  Start();
  // Changed after the level has loaded but before the first press, so the whole tracing runs under
  // these limits.
  pencil().maxLines = c.maxLines;
  pencil().paintableColors.resize(c.colours);
  TraceTo(8);
  // Eight finished lines put the ninth in hand, still with the narrow brush.
  EXPECT_EQ(pencil().pencilPaintable->Brush.Size, engine::Vec2(6, 6));
  TraceTo(c.endsAfter);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Level Completed"));
  EXPECT_FALSE(Shown("CrossMark"));
  // Set as the tenth line is taken; it draws with it only where maxLines allows a tenth.
  EXPECT_EQ(pencil().pencilPaintable->Brush.Size, engine::Vec2(18, 18));
  // With 4 colours the list is too short from the fifth line on. The first colour then stands in
  // and a warning is logged, so the level can still be finished.
  if (c.colours < 9) {
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "paintableColors"));
    EXPECT_EQ(pencil().pencilPaintable->Brush.Color, pencil().paintableColors[0]);
  }
  ASSERT_TRUE(RunUntilShown("Canvas/ContinueButton", 3.0));
  ASSERT_TRUE(RunUntilScene("Next", 1.4));
  EXPECT_EQ(StaticData::GetLevel(), 3);
}

INSTANTIATE_TEST_SUITE_P(Lines, TracingLines,
                         ::testing::Values(LinesCase{"NineOfTen", 9, 10, 9}, LinesCase{"AllTen", 12, 10, 10},
                                           LinesCase{"ShortColourList", 9, 4, 9}),
                         [](const ::testing::TestParamInfo<LinesCase>& p) { return p.param.name; });

}  // namespace
}  // namespace storytest
