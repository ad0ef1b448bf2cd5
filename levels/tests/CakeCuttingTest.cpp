/*
 * Plays the cake-cutting level through simulated taps and checks which cuts count, when the level
 * is won and how it moves on to the next scene. The fixture loads the level and holds the cake
 * still, so a test can pick the angle under the knife, tap, and run frames until the stroke is
 * over. Results are read from the live game manager, knife and cake, with the warning haptic as a
 * tally of cuts. Once the next scene has loaded, the tests look only at the stored level number.
 */
#include <ostream>
#include <string>
#include <vector>

#include "levels/skill/CakeMiniGame/GameManager.h"
#include "levels/skill/CakeMiniGame/Knife.h"
#include "levels/tests/ColliderSceneFixture.h"
#include "platform/anim/Animator.h"

namespace storytest {
namespace {

using engine::HapticType;

const std::vector<std::string> kOrder = {"MirrorScene", "MirrorScene", "Before", "CakeMiniGame", "After", "Later"};

class CakeLevel : public ColliderSceneTest {
 protected:
  void SetUp() override {
    PlayAt(kOrder, 3);
    engine.Frame();
    cake().stopRotation = true;  // each test turns the cake to where it wants it
  }
  CakeMiniGame::GameManager& gm() { return *CakeMiniGame::GameManager::instance; }
  CakeMiniGame::Knife& knife() { return *gm().knife; }
  CakeMiniGame::Cake& cake() { return *gm().cake; }
  CakeMiniGame::CakeLine& line(int k) { return *gm().cakeLines[static_cast<size_t>(k)]; }
  // Turns the cake so that its local direction `yaw` lies under the knife; line k runs along 60 k.
  void Under(float yaw) { cake().transform().SetLocalEulerAngles({0.0f, 180.0f - yaw, 0.0f}); }
  // Waits for the win as well as for the knife to rest, so the winning cut need not bring the
  // knife back first. The ASSERT leaves only this helper: a timeout is recorded as a failure, but
  // the calling test carries on.
  void CutAt(float yaw) {
    Under(yaw);
    TapScreen();
    ASSERT_TRUE(RunUntil([&] { return !knife().isCutting || gm().allLinesMatched; }, 3.0));
  }
  void Cut(int k) { CutAt(60.0f * static_cast<float>(k)); }
  // A mark is counted as an extra child of the cake, so 9 children mean one mark. Adding any other
  // object under the cake shifts the base of 8.
  int Marks() { return static_cast<int>(cake().transform().childCount()) - 8; }  // six lines, pieces, the candle
  engine::Color KnifeColor() { return knife().ren->sharedMaterial()->color(); }
};

struct WinCase {
  std::string name;
  int lines;  // lines of the cake that count
  int nNoOfCut;
  int cutsToWin;
  float barAtWin;
};

void PrintTo(const WinCase& c, std::ostream* os) {
  *os << c.name;
}

class CakeWins : public CakeLevel, public ::testing::WithParamInterface<WinCase> {};

// The bar counts cut lines in sixths, however many lines the cake has; the level ends at `nNoOfCut` cuts
// or when every line is cut, and advances exactly one level.
TEST_P(CakeWins, EnoughCutsEndTheLevel) {
  const WinCase& c = GetParam();
  // Shortens the manager's own list, which line(k) indexes without a bounds check, so cutsToWin
  // must not exceed lines.
  gm().cakeLines.resize(static_cast<size_t>(c.lines));
  gm().nNoOfCut = c.nNoOfCut;
  gm().showDoneButton = false;
  for (int k = 0; k < c.cutsToWin; ++k) {
    EXPECT_FALSE(gm().allLinesMatched) << "after " << k << " cuts";
    Cut(k);
  }
  EXPECT_TRUE(gm().allLinesMatched);
  EXPECT_NEAR(gm().bar->fillAmount(), c.barAtWin, 1e-4);
  EXPECT_EQ(gm().lastLine.get(), &line(c.cutsToWin - 1));
  EXPECT_FALSE(Shown("Canvas/DoneButton"));
  EXPECT_EQ(Haptic(HapticType::Warning), static_cast<size_t>(c.cutsToWin));
  TapScreen();
  EXPECT_EQ(Haptic(HapticType::Warning), static_cast<size_t>(c.cutsToWin)) << "no cut after the win";
  ASSERT_TRUE(RunUntilScene("After", 15.0));
  EXPECT_EQ(StaticData::GetLevel(), 4);
}

// With four lines the limit of 6 cuts is out of reach, so the level ends at 4/6, about 0.67; with
// six lines and a limit of 3 it ends at 3/6. The names become part of the test names, so they must
// be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cuts, CakeWins,
                         ::testing::Values(WinCase{"SixLinesFillTheBar", 6, 6, 6, 1.0f},
                                           WinCase{"FewerLinesNeverFillIt", 4, 6, 4, 4.0f / 6.0f},
                                           WinCase{"TheCountWinsFirst", 6, 3, 3, 0.5f}),
                         [](const ::testing::TestParamInfo<WinCase>& p) { return p.param.name; });

TEST_F(CakeLevel, TheDoneButtonComesWithTheLastLineButOneAndATapOnItIsNoCut) {
  // Four cuts leave two lines, still one too many for the button; the fifth leaves a single line.
  for (int k = 0; k < 4; ++k) Cut(k);
  EXPECT_FALSE(Shown("Canvas/DoneButton"));
  Cut(4);
  ASSERT_TRUE(Shown("Canvas/DoneButton"));
  EXPECT_FALSE(gm().allLinesMatched);
  const size_t cuts = Haptic(HapticType::Warning);
  Tap("Canvas/DoneButton");
  EXPECT_EQ(Haptic(HapticType::Warning), cuts) << "the knife stays up";
  EXPECT_TRUE(gm().allLinesMatched);
  EXPECT_EQ(gm().lastLine.get(), &line(4)) << "the line cut last comes out";
  EXPECT_FALSE(line(5).isCutted);
}

TEST_F(CakeLevel, ATapWhileTheKnifeIsOnItsWayIsIgnored) {
  Under(0.0f);
  TapScreen();
  ASSERT_TRUE(knife().isCutting);
  TapScreen();
  EXPECT_EQ(knife().point.get(), knife().inPoint.get()) << "still on its way down";
  ASSERT_TRUE(RunUntil([&] { return !knife().isCutting; }, 3.0));
  EXPECT_EQ(Haptic(HapticType::Warning), 1u);
  EXPECT_EQ(gm().barPercentage, 1);
}

TEST_F(CakeLevel, ACutBetweenLinesLeavesAMarkThatTurnsWithTheCake) {
  const engine::Color normal = KnifeColor();
  CutAt(30.0f);
  EXPECT_EQ(Marks(), 1);
  EXPECT_EQ(KnifeColor(), normal);
  EXPECT_EQ(gm().barPercentage, 0);
  engine::GameObject* mark = knife().newRedLine.get();
  ASSERT_TRUE(mark && mark->activeSelf());
  const engine::Vec3 before = mark->transform().position();
  // A mark attached to the cake moves with this quarter turn; one left in world space would stay
  // put and fail the distance check.
  cake().transform().Rotate({0.0f, 90.0f, 0.0f});
  EXPECT_GT(engine::math::Distance(mark->transform().position(), before), 0.1f);
}

TEST_F(CakeLevel, TheCandleTurnsTheKnifeRedAndSendsItBackWithoutAMark) {
  Under(210.0f);
  TapScreen();
  ASSERT_TRUE(RunUntil([&] { return KnifeColor() != knife().defaultKnifeMat->color(); }, 1.0));
  EXPECT_EQ(knife().point.get(), knife().defaultPoint.get()) << "pulled back before reaching the cake";
  ASSERT_TRUE(RunUntil([&] { return !knife().isCutting; }, 3.0));
  EXPECT_EQ(KnifeColor(), knife().defaultKnifeMat->color()) << "its rest restores the normal blade";
  EXPECT_EQ(Marks(), 0);
}

TEST_F(CakeLevel, TheLastSliceComesOutAlongItsPathThenTheLevelMovesOn) {
  gm().nNoOfCut = 1;
  Cut(2);
  ASSERT_TRUE(gm().allLinesMatched);
  EXPECT_FALSE(Shown("FinishEffect")) << "a second after the win";
  auto* slice = line(2).piece->GetComponent<engine::Animator>();
  ASSERT_TRUE(RunUntil([&] { return slice->enabled(); }, 10.0)) << "the slice moves once the knife has it out";
  EXPECT_TRUE(gm().isPieceOut);
  EXPECT_GE(gm().piecePointCount, 2) << "both points of the path, then it rests";
  EXPECT_FALSE(Shown("RedLineIndication"));
  EXPECT_LT(engine::math::Distance(knife().transform().position(), line(2).pieceOutPoint[1]->transform().position()),
            0.11f);
  EXPECT_EQ(knife().lookMeUp->lookTo.get(), line(2).lookPoint.get());
  // The neighbouring slice must stay still, which ties the moving slice to the line that was cut.
  EXPECT_FALSE(line(1).piece->GetComponent<engine::Animator>()->enabled());
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.0, 0.05);
  EXPECT_TRUE(Shown("FinishEffect"));
  EXPECT_EQ(Played(kivo::eClipName::confitee), 1);
  ASSERT_TRUE(RunUntilScene("After", 1.3));
  EXPECT_EQ(StaticData::GetLevel(), 4);
}

TEST_F(CakeLevel, TheCakeTurnsOnlyWhileTheKnifeRests) {
  // Undoes the hold from SetUp, without which there would be no turning to measure.
  cake().stopRotation = false;
  const float start = cake().transform().localEulerAngles().y;
  engine.RunSeconds(0.5);
  EXPECT_NEAR(cake().transform().localEulerAngles().y - start, 0.5f * cake().speed, 1.0f);
  TapScreen();
  const float cutting = cake().transform().localEulerAngles().y;
  engine.RunFrames(5);
  EXPECT_FLOAT_EQ(cake().transform().localEulerAngles().y, cutting);
}

}  // namespace
}  // namespace storytest
