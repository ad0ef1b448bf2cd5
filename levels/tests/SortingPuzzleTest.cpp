/*
 * Plays three skill levels from the first tap to the change of scene: a jigsaw, a shelf where two
 * taps swap items, and a shape sorter whose board turns when a side is full. The tests act through
 * taps and scripted drags and read the result from the scene and from the controllers' static
 * instances, so the scene has to be started first. Where the stock scene cannot produce a case, a
 * test writes saved values or controller fields itself.
 */
#include <string>
#include <vector>

#include "levels/skill/PuzzlePieces/GameManager.h"
#include "levels/skill/ShelfSorting/GameManager.h"
#include "levels/skill/SimpleBabyGame/GameManager.h"
#include "levels/tests/ColliderSceneFixture.h"

namespace storytest {
namespace {

using kivo::eClipName;

class SortingLevels : public ColliderSceneTest {
 protected:
  // The target is an object path or a pair of numbers for a bare point. The step is added to the
  // running script and played until that script is done; the two frames after it let the release
  // take effect before the caller checks anything.
  void Drag(const std::string& from, const engine::Json& to) {
    std::string error;
    const engine::Json step = {{"drag", engine::Json::array({from, to})}, {"frames", 20}};
    ASSERT_TRUE(app::Autoplayer::AddSteps(*script, engine::Json::array({step}), error)) << error;
    ASSERT_TRUE(RunUntil([&] { return script->done(); }, 5.0));
    engine.RunFrames(2);
  }
  engine::Vec3 At(const std::string& path) { return Shown(path)->transform().position(); }
  // The path of an object by its own name once it stands at the top of the scene.
  static std::string Path(const engine::GameObject& o) { return o.name(); }
};

// --- Jigsaw ---

TEST_F(SortingLevels, TheSavedBoardShowsAndABoardOutsideTheListShowsNoneButTheWayOn) {
  // A missing key is kept apart from a stored 0, because the two need not give the same board:
  // with nothing stored the level shows Board1, not Board0.
  struct Case {
    bool stored;
    int value;
    std::string board;  // empty: none
  };
  // The scene has boards 0 to 2, so 3 and -1 are the nearest values outside the list at either
  // end.
  for (const Case& c :
       {Case{false, 0, "Boards/Board1"}, Case{true, 2, "Boards/Board2"}, Case{true, 3, ""}, Case{true, -1, ""}}) {
    SCOPED_TRACE(c.value);
    // The scene is played once per case within one test, so a value stored by the case before
    // would otherwise carry over into the one that needs an absent key.
    PlayerPrefs::DeleteAll();
    if (c.stored) PlayerPrefs::SetInt("PuzzleLevel", c.value);
    PlayAt(Around("PuzzlePieces"), 3);
    engine.RunFrames(2);
    int shown = 0;
    for (const char* b : {"Boards/Board0", "Boards/Board1", "Boards/Board2"}) shown += Shown(b) ? 1 : 0;
    if (c.board.empty()) {
      EXPECT_EQ(shown, 0);
      EXPECT_TRUE(log.Contains("PuzzleLevel board: no entry"));
      ASSERT_TRUE(Shown("Canvas/ContinueButton"));
      Tap("Canvas/TapToPlay");
      Tap("Canvas/ContinueButton");
      EXPECT_TRUE(RunUntilScene("After", 2.0));
    } else {
      EXPECT_EQ(shown, 1);
      EXPECT_TRUE(Shown(c.board));
    }
  }
}

TEST_F(SortingLevels, AJigsawPieceOffItsOwnSlotGoesBackAndOnItSnapsIn) {
  PlayAt(Around("PuzzlePieces"), 3);
  Tap("Canvas/TapToPlay");
  ASSERT_TRUE(Shown("Canvas/DragHelp"));
  // A released piece is unparented: it is followed by its object, not its path.
  engine::GameObject* piece = Shown("Pieces/Piece1");
  engine::GameObject* slot = Shown("Slots/Slot1");
  const engine::Vec3 start = piece->transform().position();
  // Three ways to miss: another piece's slot, a bare point and another piece. After each one the
  // piece must be back at exactly its starting position with its collider on, or the next round
  // could not pick it up.
  for (const engine::Json& miss :
       {engine::Json("Slots/Slot2"), engine::Json::array({150, 1750}), engine::Json("Pieces/Piece2")}) {
    SCOPED_TRACE(miss.dump());
    ASSERT_NO_FATAL_FAILURE(Drag(Path(*piece), miss));
    EXPECT_EQ(piece->transform().position(), start);
    EXPECT_TRUE(piece->GetComponent<engine::Collider>()->enabled()) << "it can be picked again";
  }
  EXPECT_FALSE(Shown("Canvas/DragHelp")) << "the first pick hides the hint";
  ASSERT_NO_FATAL_FAILURE(Drag(Path(*piece), "Slots/Slot1"));
  EXPECT_LT(engine::math::Distance(piece->transform().position(), slot->transform().position()), 1e-3f);
  // The count is taken after three misses and one hit, so a miss must not cause this haptic.
  EXPECT_EQ(Haptic(engine::HapticType::HeavyImpact), 1u);
  // A placed piece and a slot start no drag: what is released over them goes nowhere.
  ASSERT_NO_FATAL_FAILURE(Drag(Path(*piece), "Slots/Slot3"));
  EXPECT_LT(engine::math::Distance(piece->transform().position(), slot->transform().position()), 1e-3f);
  ASSERT_NO_FATAL_FAILURE(Drag("Slots/Slot2", "Slots/Slot4"));
  EXPECT_FALSE(PuzzlePieces::DragManager::instance->dragObject);
  EXPECT_EQ(PuzzlePieces::GameManager::instance->currentMatched, 1);
  // Piece2 served as a drop target above but was not dragged itself, so it is still found under
  // Pieces like the others. These three bring the matches from 1 to 4, which finishes the puzzle.
  for (int i = 2; i <= 4; ++i) Drag("Pieces/Piece" + std::to_string(i), "Slots/Slot" + std::to_string(i));
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 0.5, 0.1);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 1.5, 0.05);
  // The button is not tapped: the level moves on by itself.
  EXPECT_TRUE(RunUntilScene("After", 1.5));
}

// --- Shelf ---

class Shelf : public SortingLevels {
 protected:
  void SetUp() override {
    PlayAt(Around("ShelfSorting"), 3);
    Tap("Canvas/TapToPlay");
    engine.RunFrames(3);
  }
  ShelfSorting::GameManager& gm() { return *ShelfSorting::GameManager::instance; }
  // The index must be within the controller's list; the tests use 0 to 2.
  ShelfSorting::Checking& place(int i) { return *gm().listOfSlots[static_cast<size_t>(i)]; }
  float Outline(const std::string& item) {
    // The outline width marks the selection: 4 on the item tapped first, 0 once the swap is done.
    return Shown(item)->GetComponent<ShelfSorting::DragObject>()->ren->materials()[0]->GetFloat("_OutlineWidth");
  }
};

TEST_F(Shelf, TwoTapsSwapAndTheSameItemTwiceSwapsWithItself) {
  ASSERT_TRUE(Shown("Canvas/StartHint"));
  EXPECT_EQ(place(0).cans.size(), 2u);
  const engine::Vec3 a = At("Item2");
  const engine::Vec3 b = At("Item6");
  Tap("Item2");
  EXPECT_FALSE(Shown("Canvas/StartHint"));
  EXPECT_EQ(Outline("Item2"), 4.0f);
  Tap("Item6");
  EXPECT_EQ(At("Item2"), b);
  EXPECT_EQ(At("Item6"), a);
  EXPECT_EQ(Outline("Item2"), 0.0f);
  // The second tap on the same item counts as the second choice. The swap leaves it in place,
  // clears the outline and brings onClick back to 0, so the next tap starts a new pair.
  Tap("Item1");
  const engine::Vec3 still = At("Item1");
  Tap("Item1");
  EXPECT_EQ(At("Item1"), still);
  EXPECT_EQ(Outline("Item1"), 0.0f);
  EXPECT_EQ(gm().onClick, 0);
}

TEST_F(Shelf, APlaceNeedsTwoItemsOfOneKindAndFillersNeverCountAgainstIt) {
  struct Case {
    std::vector<std::string> ids;
    bool passes;
  };
  // The ids below are written to the items held in each place's list, so the lists have to be
  // filled first.
  engine.RunSeconds(0.1);
  // Only the first place is judged differently; the others are made to pass.
  for (int i = 1; i < 3; ++i)
    for (const auto& can : place(i).cans) can->id = "Same" + std::to_string(i);
  // An empty id is a filler: it adds to the number of items but is left out when kinds are
  // compared. One "Cup" fails for lack of a second item, "Cup" with a filler passes, and a filler
  // with "Cup" and "Book" fails because two real kinds differ.
  for (const Case& c : {Case{{"Cup"}, false}, Case{{"", ""}, true}, Case{{"Cup", ""}, true},
                        Case{{"", "Cup", "Book"}, false}, Case{{"Cup", "Cup"}, true}}) {
    std::vector<engine::Ref<ShelfSorting::DragObject>> cans;
    for (const auto& id : c.ids) {
      auto& item = engine.CreateObject("Extra").AddComponent<ShelfSorting::DragObject>();
      item.id = id;
      cans.emplace_back(&item);
    }
    place(0).cans = cans;
    // A passing case leaves the flag set, which would make a failing case after it look passed.
    gm().isFinished = false;
    gm().CheckLevelComplete();
    EXPECT_EQ(gm().isFinished, c.passes) << c.ids.size();
  }
}

// --- Shape sorter ---

class ShapeSorter : public SortingLevels {
 protected:
  // The second name is the scene that follows the level, which the last step of the full
  // playthrough expects.
  void SetUp() override { PlayAt(Around("SimpleBabyGame", "BabyWantsToys"), 3); }
  SimpleBabyGame::GameManager& gm() { return *SimpleBabyGame::GameManager::instance; }
  // The hole object is there from the start; filling it switches its renderer on, while the loose
  // shape disappears.
  bool HoleShows(const std::string& hole) { return Shown(hole)->GetComponent<engine::Renderer>()->enabled(); }
};

TEST_F(ShapeSorter, OnlyTheHeldShapeFitsItsHoleAndAPickReturnsTheLastShape) {
  Tap("Board/HoleStar");
  EXPECT_FALSE(HoleShows("Board/HoleStar")) << "an empty hand places nothing";
  const engine::Vec3 star = At("Star");
  Tap("Star");
  EXPECT_EQ(At("Star"), At("HandPoint"));
  Tap("Star");
  EXPECT_EQ(At("Star"), At("HandPoint")) << "tapped again: back, and picked up again";
  Tap("Circle");
  EXPECT_EQ(At("Star"), star);
  Tap("Board/HoleStar");
  EXPECT_FALSE(HoleShows("Board/HoleStar")) << "the wrong shape";
  Tap("Board/HoleCircle");
  EXPECT_TRUE(HoleShows("Board/HoleCircle"));
  EXPECT_FALSE(Shown("Circle"));
  EXPECT_EQ(gm().currentAttach, 1);
}

TEST_F(ShapeSorter, ACompleteSideTurnsTheBoardAndTheLastSideEndsTheLevel) {
  Board* board = Shown("Board")->GetComponent<Board>();
  for (const char* s : {"Star", "Circle"}) {
    Tap(s);
    Tap(std::string("Board/Hole") + s);
  }
  // The target angle is set as soon as the side is full, but the board turns over time. After
  // three seconds its forward z is close to cos 180 = -1, and the shapes of the second side can be
  // placed.
  EXPECT_EQ(board->rVal, 180.0f);
  engine.RunSeconds(3.0);
  EXPECT_NEAR(Shown("Board")->transform().forward().z, -1.0f, 0.05f);
  for (const char* s : {"Square", "Heart"}) {
    Tap(s);
    Tap(std::string("Board/Hole") + s);
  }
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 0.5, 0.05);
  EXPECT_EQ(Played(eClipName::confitee), 1);
  EXPECT_NEAR(SecondsUntilShown("Canvas/ContinueButton"), 3.0, 0.05);
  Tap("Canvas/ContinueButton");
  EXPECT_TRUE(RunUntilScene("BabyWantsToys", 1.0));
}

TEST_F(ShapeSorter, ARotationListShorterThanTheSidesIsCheckedNotRead) {
  // Two sides of one shape each, but a rotation for the first only. Filling side 0 asks for entry
  // 1, which is logged and leaves the angle at 0; the level still goes on, and the second shape
  // finishes it.
  gm().boardData = {1, 1};
  gm().boardRotationData = {0};
  Tap("Star");
  Tap("Board/HoleStar");
  EXPECT_TRUE(log.Contains("boardRotationData: no entry 1"));
  EXPECT_EQ(Shown("Board")->GetComponent<Board>()->rVal, 0.0f);
  Tap("Circle");
  Tap("Board/HoleCircle");
  EXPECT_NEAR(SecondsUntilShown("FinishEffect"), 0.5, 0.05);
}

}  // namespace
}  // namespace storytest
