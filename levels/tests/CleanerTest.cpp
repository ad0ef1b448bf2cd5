/*
 * Drives the Cleaner scene through its carpet and two trash sub-levels to its exit. Carpet tests
 * stamp rows straight into the rug's painter, and trash tests place pieces on the dustpan and step
 * frames so that its trigger reacts. Trash1 appears only after the carpet is clean, so the trash
 * tests call CleanCarpet first and wait for it. The manager holds the shared progress: the rows
 * seen, the ratio, the current sub-level and its completion flags.
 */
#include <ostream>
#include <string>
#include <vector>

#include "kit/paint/DBW_Brush.h"
#include "kit/paint/DBW_Paintable.h"
#include "levels/skill/Cleaner/CarpetCleaner.h"
#include "levels/skill/Cleaner/GameManager.h"
#include "levels/skill/Cleaner/Trash.h"
#include "levels/tests/ColliderSceneFixture.h"
#include "platform/physics/Rigidbody.h"

// The vacuum level from its scene file: dirt counted through the painter's row reports, trash through
// the dustpan's trigger, the vacuum steered by the finger's motion.
namespace storytest {
namespace {

using Cleaner::GameManager;
using engine::HapticType;

// Cleaner stands at index 3, matching kLevel. TeachTheBaby stands at 5 with Between skipped, which
// is why the exit ends on level 5 and not 4.
const std::vector<std::string> kOrder = {"MirrorScene", "MirrorScene",  "Before", "Cleaner",
                                         "Between",     "TeachTheBaby", "After"};
constexpr int kLevel = 3;

class Vacuum : public ColliderSceneTest {
 protected:
  void SetUp() override {
    PlayAt(kOrder, kLevel);
    engine.Frame();
  }
  GameManager& gm() { return *GameManager::instance; }
  // Only the case's own stamps count: the vacuum's brush is put away and what it painted forgotten.
  void BrushAway() {
    // The nozzle goes off so that later frames add no rows. The ratio is a stored number, so it is
    // reset along with the rows it came from.
    Shown("Levels/Carpet/Vacuum/Nozzle")->SetActive(false);
    rug().fillval->clear();
    gm().currentTotalXValues = 0.0f;
  }
  kivo::DBW_Paintable& rug() { return *gm().paintableobject; }
  // One brush stamp on the rug centred on a pixel row, as the vacuum's paint trigger makes them.
  void StampRow(int row) {
    kivo::DBW_Brush brush;
    // One pixel high and centred on the half pixel, so a stamp stays within its row: row 3 is
    // painted at y = 3.5.
    brush.Size = {2.0f, 1.0f};
    rug().Textures.at(0).Painter()->PaintXy(&brush, 10.0f, static_cast<float>(row) + 0.5f, rug().fillval);
  }
  void CleanCarpet() {
    // The `<=` is needed: with a total of 40 it stamps rows 0 to 40, which is 41 rows. Stopping at
    // 40 rows would give a ratio of exactly 1 and leave the carpet unfinished.
    for (int row = 0; row <= static_cast<int>(gm().totalXValues); ++row) StampRow(row);
  }
  // Looks at direct children that carry a Trash component, so the dustpan and other objects in the
  // sub-level are left out.
  std::vector<engine::GameObject*> TrashOf(const std::string& subLevel) {
    std::vector<engine::GameObject*> out;
    for (engine::GameObject* o : engine::ScriptedInput::FindActive("Levels/" + subLevel)->children())
      if (o->GetComponent<Cleaner::Trash>()) out.push_back(o);
    return out;
  }
  void IntoDustpan(engine::GameObject& piece, const std::string& subLevel) {
    piece.transform().SetPosition(Shown("Levels/" + subLevel + "/Dustpan")->transform().position());
    // The piece is put there by position, so frames must run before the trigger notices it.
    engine.RunFrames(2);
  }
  // A dot counts as filled when it carries the manager's circle sprite.
  bool DotFilled(int i) { return gm().img.at(static_cast<size_t>(i))->sprite() == gm().spriteCircle; }
};

struct RowCase {
  int rows;
  float ratio;  // of the scene's 40 rows
  bool completes;
};
void PrintTo(const RowCase& c, std::ostream* os) {
  *os << c.rows << " rows";
}
class RowCounting : public Vacuum, public ::testing::WithParamInterface<RowCase> {};

// A clean carpet takes more rows than `totalXValues`: exactly that many is a ratio of 1, not yet done.
TEST_P(RowCounting, TheDirtSubLevelCompletesOnlyPastTheRowTotal) {
  BrushAway();
  for (int row = 0; row < GetParam().rows; ++row) StampRow(row);
  // Row 0 is stamped a second time, so a count of stamps would be one too high where a count of
  // distinct rows is not.
  StampRow(0);
  EXPECT_EQ(gm().xval->size(), static_cast<size_t>(GetParam().rows)) << "a row counts once";
  EXPECT_FLOAT_EQ(gm().currentTotalXValues, GetParam().ratio);
  EXPECT_EQ(gm().isCarpetDirtRemoved, GetParam().completes);
  EXPECT_EQ(Shown("Confetti") != nullptr, GetParam().completes);
  EXPECT_EQ(Shown("Levels/Carpet/Rug") == nullptr, GetParam().completes) << "the clean carpet hides";
  EXPECT_EQ(Played(kivo::eClipName::confitee), GetParam().completes ? 1 : 0);
}

// The scene's total is 40, so 40 / 40 = 1.0 is not enough and 41 / 40 = 1.025 completes.
INSTANTIATE_TEST_SUITE_P(Rows, RowCounting, ::testing::Values(RowCase{40, 1.0f, false}, RowCase{41, 1.025f, true}));

TEST_F(Vacuum, RowsGoOnBeingCountedPastACleanCarpetWithoutASecondCompletion) {
  BrushAway();
  CleanCarpet();
  StampRow(50);
  StampRow(51);
  // 41 rows from CleanCarpet and two new ones beyond them.
  EXPECT_EQ(gm().xval->size(), 43u);
  EXPECT_EQ(Played(kivo::eClipName::confitee), 1);
}

// Every sub-level completes in its turn, the third one included, and the last one leaves the confetti
// with the level-completed page.
TEST_F(Vacuum, AllSubLevelsCompleteInARowAndTheDotsFollow) {
  EXPECT_FALSE(DotFilled(0));
  // The vacuum's own brush is left on here; rows it has already painted do no harm, since a row
  // counts once.
  CleanCarpet();
  ASSERT_TRUE(RunUntilShown("Levels/Trash1", 2.1));
  EXPECT_FALSE(Shown("Levels/Carpet"));
  EXPECT_FALSE(Shown("Confetti"));
  EXPECT_TRUE(DotFilled(0));
  EXPECT_FALSE(DotFilled(1));
  for (const std::string subLevel : {"Trash1", "Trash2"}) {
    // Read before the pieces go in. The confetti shows at once, but the level number moves on
    // later, within the 2.1 s allowed.
    const int before = gm().level;
    for (engine::GameObject* piece : TrashOf(subLevel)) IntoDustpan(*piece, subLevel);
    ASSERT_TRUE(Shown("Confetti")) << subLevel << " completes";
    ASSERT_TRUE(RunUntil([&] { return gm().level == before + 1; }, 2.1));
  }
  EXPECT_TRUE(DotFilled(1));
  EXPECT_TRUE(Shown("Canvas/LevelCompleted"));
  EXPECT_TRUE(Shown("Confetti")) << "the confetti stays with the page";
  Tap("Canvas/LevelCompleted/ContinueButton");
  ASSERT_TRUE(RunUntilScene("TeachTheBaby", 1.0));
  EXPECT_EQ(StaticData::GetLevel(), 5) << "the fixed exit goes on from its place in the order";
}

TEST_F(Vacuum, APieceThatLeavesTheDustpanCountsAsTrashUntilItComesBack) {
  CleanCarpet();
  ASSERT_TRUE(RunUntilShown("Levels/Trash1", 2.1));
  std::vector<engine::GameObject*> pieces = TrashOf("Trash1");
  ASSERT_EQ(pieces.size(), 3u);
  IntoDustpan(*pieces[0], "Trash1");
  EXPECT_EQ(pieces[0]->name(), "TrashRemoved");
  EXPECT_TRUE(pieces[0]->GetComponent<Cleaner::Trash>()->trashPoint) << "pulled into the dustpan";
  // The pull has to be cut first, or the piece would be drawn back towards the dustpan after being
  // moved away.
  pieces[0]->GetComponent<Cleaner::Trash>()->trashPoint = nullptr;
  pieces[0]->transform().SetPosition({-10.0f, 0.2f, -2.0f});
  engine.RunFrames(2);
  EXPECT_EQ(pieces[0]->name(), "Trash");
  IntoDustpan(*pieces[1], "Trash1");
  IntoDustpan(*pieces[2], "Trash1");
  // Two pieces are in and the first is out again, so its earlier visit must not be counted.
  EXPECT_FALSE(gm().isTrashRemoved);
  IntoDustpan(*pieces[0], "Trash1");
  EXPECT_TRUE(gm().isTrashRemoved) << "the last piece in completes at once";
}

TEST_F(Vacuum, APieceRestingInTheDustpanForTwoSecondsStopsMovingAndColliding) {
  CleanCarpet();
  ASSERT_TRUE(RunUntilShown("Levels/Trash1", 2.1));
  engine::GameObject& piece = *TrashOf("Trash1").front();
  IntoDustpan(piece, "Trash1");
  // Half a second at 60 frames a second, too early to settle. The next 120 frames bring the total
  // to about 2.5 s, past the two-second limit.
  engine.RunFrames(30);
  EXPECT_TRUE(piece.GetComponent<engine::Collider>()->enabled());
  engine.RunFrames(2 * 60);
  EXPECT_FALSE(piece.GetComponent<engine::Collider>()->enabled());
  EXPECT_TRUE(piece.GetComponent<engine::Rigidbody>()->isKinematic());
}

// The finger's motion moves the carpet vacuum's target; motion of a pixel or less per frame does not.
struct SwipeCase {
  engine::Vec2 from, to;
  int frames;
  bool moves;
};
void PrintTo(const SwipeCase& c, std::ostream* os) {
  *os << "(" << c.from.x << ", " << c.from.y << ") to (" << c.to.x << ", " << c.to.y << ") in " << c.frames;
}
class Swipes : public Vacuum, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(Swipes, MoveTheTargetOnlyBeyondAPixelAndOnlyInsideTheCarpet) {
  const SwipeCase& c = GetParam();
  engine::GameObject& target = *Shown("Levels/Carpet/VacuumTarget");
  const engine::Vec3 start = target.transform().position();
  script->Drag({c.from, c.to}, c.frames);
  // One frame more than the drag lasts, so its last motion is handled before the target is read.
  engine.RunFrames(c.frames + 1);
  const engine::Vec3 at = target.transform().localPosition();
  EXPECT_EQ(engine::math::Distance(at, start) > 1e-4f, c.moves) << "target at " << at.x << ", " << at.z;
  // The carpet's limits for the target. The fast swipes below would carry it past them if it were
  // not clamped.
  EXPECT_GE(at.x, -8.0f);
  EXPECT_LE(at.x, -1.5f);
  EXPECT_GE(at.z, -3.5f);
  EXPECT_LE(at.z, 3.5f);
  script->Release();
  engine.Frame();
  EXPECT_LT(
      engine::math::Distance(target.transform().position(), Shown("Levels/Carpet/Vacuum")->transform().position()),
      1e-4f)
      << "the target comes back to the vacuum when the finger lifts";
}

// The first swipe covers 30 pixels in 30 frames, exactly one per frame, and must not move the
// target. The second makes about 11.7 per frame and does. The 8-frame swipes cross the screen at
// 135 or more per frame to push against the limits.
INSTANTIATE_TEST_SUITE_P(Motion, Swipes,
                         ::testing::Values(SwipeCase{{500, 900}, {530, 900}, 30, false},
                                           SwipeCase{{200, 900}, {900, 900}, 60, true},
                                           SwipeCase{{0, 900}, {1080, 900}, 8, true},
                                           SwipeCase{{540, 0}, {540, 1900}, 8, true},
                                           SwipeCase{{540, 1900}, {540, 0}, 8, true}));

TEST_F(Vacuum, AHeldFingerPulsesAboutFourTimesASecond) {
  script->Press({540, 900});
  engine.RunFrames(60);
  // 60 frames are one second, so four pulses are expected, with room for a fifth at the edge of
  // the interval.
  EXPECT_GE(Haptic(HapticType::HeavyImpact), 4u);
  EXPECT_LE(Haptic(HapticType::HeavyImpact), 5u);
}

TEST_F(Vacuum, UncoveringTheLastCarpetMaskReEvaluatesTheRatioOnly) {
  // An uncovered mask gets a new name, so the next search finds another one until none is left.
  // The ASSERT also keeps the loop from running forever if a mask fails to change.
  for (engine::GameObject* mask = Shown("CarpetMask"); mask; mask = Shown("CarpetMask")) {
    Shown("Levels/Carpet/Vacuum")->transform().SetPosition(mask->transform().position());
    engine.RunFrames(2);
    ASSERT_EQ(mask->name(), "CarpetMaskRemoved");
  }
  EXPECT_EQ(Shown("Levels/Carpet/Vacuum")->GetComponent<Cleaner::CarpetCleaner>()->counter, 3);
  EXPECT_FALSE(gm().isCarpetDirtRemoved) << "the masks complete nothing by themselves";
}

TEST_F(Vacuum, ASubLevelOutsideTheListIsSkippedWithAWarning) {
  // The list has three entries, so 7 is past its end: the call must warn and leave no sub-level
  // active.
  gm().level = 7;
  gm().UpdateLevelDots();
  EXPECT_TRUE(log.Contains("Cleaner sub-levels: no entry 7 of 3"));
  for (const auto& o : gm().levelObj) EXPECT_FALSE(o->activeSelf());
}

}  // namespace
}  // namespace storytest
