/*
 * Plays the sorting, shelf, pair and jigsaw puzzles through scripted drags and taps, and checks
 * when each one reports success. The puzzles share the fixture's drag driver, which moves items
 * between drop targets; a puzzle reacts to those changes by judging its rule or by sending items
 * away. Events are written as words into one list of notes, and the tests count them. Items,
 * targets and rules are wired while the puzzle object is inactive, and enabling it comes last.
 * Waits between drags matter, because items travel, sink or settle over several frames.
 */
#include <string>
#include <vector>

#include "kit/JigsawPuzzleController.h"
#include "kit/PairTwoController.h"
#include "kit/SortingItemsController.h"
#include "kit/tests/DragFixture.h"
#include "platform/engine/Log.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

namespace {

using namespace engine;
using kivo::DropTarget;
using Rotation = kivo::DragAndDropController::RotationBehaviour;

// Puts a puzzle of any type on the shared driver and notes its success, so the tests below can
// count successes in the same way.
class Puzzles : public kittest::DragScene {
 protected:
  // On an inactive object, so the scene's fields are in place when it is enabled.
  template <typename T>
  T& Puzzle() {
    auto& o = GameObject::Create("Puzzle");
    o.SetActive(false);
    auto& puzzle = o.AddComponent<T>();
    puzzle.dragAndDropController = driver;
    Note(puzzle.onSuccess, "success");
    return puzzle;
  }
  // Success notes only.
  size_t Successes() const { return static_cast<size_t>(std::count(notes.begin(), notes.end(), "success")); }
};

TEST_F(Puzzles, SortingHoldsOnceEveryObjectSitsInItsOwnTarget) {
  auto& apple = Item("Apple", -6, 0);
  auto& pear = Item("Pear", -6, 3);
  // The stone belongs to no configuration and serves to cause changes while there is no rule yet.
  Item("Stone", -6, -3);
  auto& basket = Target("Basket", 3, 0, {{-1, 0}, {1, 0}});
  Target("Box", 3, 5, {{0, 0}});
  auto& sorting = Puzzle<kivo::SortingItemsController>();
  sorting.gameObject().SetActive(true);
  DragFromTo({-6, -3}, {3, 5});
  EXPECT_EQ(Successes(), 2u) << "no configurations: every change succeeds, the pick's and the drop's";

  // The rule is added while the puzzle is running, so it has to be read at each change and not
  // stored once at the start.
  sorting.configurations.emplace_back();
  sorting.configurations.back().dropTarget = &basket;
  sorting.configurations.back().draggables = {&apple, &pear};
  // The basket's slots lie at 3 - 1 = 2 and 3 + 1 = 4. The apple alone fills only the first, so
  // neither its pick nor its drop succeeds.
  DragFromTo({-6, 0}, {2, 0});
  EXPECT_EQ(Successes(), 2u);
  // Just one success is added: when the pear is picked up the rule still fails, and it holds first
  // at the drop.
  DragFromTo({-6, 3}, {4, 0});
  EXPECT_EQ(Successes(), 3u);
  engine.RunFrames(30);
  script->Press(Screen(2, 0)).Hold(2);  // picking one up breaks the rule
  Play();
  script->Release();
  Play();
  EXPECT_EQ(Successes(), 4u) << "dropped back, it holds again";
}

// Four shelf places in two sections; a cup and a mug belong together.
class Shelf : public Puzzles {
 protected:
  // Places stand at x = 0, 2, 4 and 6, and guide number i belongs to place number i. Cup and mug
  // start on places 0 and 2, in different sections, so the shelf begins unsorted. Enabling comes
  // last, when both groups are filled in.
  Shelf() {
    places = &GameObject::Create("Places");
    auto& guides = GameObject::Create("Guides");
    for (int i = 0; i < 4; ++i) {
      auto& place = Box(std::to_string(i), {2.0f * i, 0, 0.5f}, {1.5f, 1.5f, 0.2f}, places);
      // Places are triggers, so they can be found under the pointer without blocking anything
      // physically.
      place.SetIsTrigger(true);
      guideLooks.push_back(&GameObject::Create("Guide" + std::to_string(i), &guides).AddComponent<SpriteRenderer>());
    }
    cup = &Item("Cup", 0, 0, places->children()[0]);
    mug = &Item("Mug", 4, 0, places->children()[2]);
    shelf = &Puzzle<kivo::ShelfSortingController>();
    shelf->slotParent = places;
    shelf->guidesParent = &guides;
    shelf->slotGroups.resize(2);
    shelf->slotGroups[0].slotNumbers = {0, 1};
    shelf->slotGroups[1].slotNumbers = {2, 3};
    shelf->draggableGroups.resize(1);
    shelf->draggableGroups[0].draggables = {cup, mug};
    shelf->gameObject().SetActive(true);
  }
  GameObject* places = nullptr;
  std::vector<SpriteRenderer*> guideLooks;
  kivo::Draggable* cup = nullptr;
  kivo::Draggable* mug = nullptr;
  kivo::ShelfSortingController* shelf = nullptr;
};

TEST_F(Shelf, ObjectsStartOnTheirPlacesAndCountAsSortedInOneSection) {
  ASSERT_TRUE(cup->Slot());
  EXPECT_EQ(cup->Slot()->transform.get(), &places->children()[0]->transform());
  // The cup is on place 0 in the first section and the mug on place 2 in the second, so their
  // group is split.
  EXPECT_FALSE(shelf->Check());
  // This takes the mug from place 2 to place 1, which joins the cup's section {0, 1}.
  DragFromTo({4, 0}, {2, 0});
  EXPECT_EQ(Successes(), 1u);
  shelf->draggableGroups.emplace_back();
  shelf->draggableGroups.back().draggables = {&Item("Plate", -4, 0)};
  EXPECT_FALSE(shelf->Check()) << "one object on the floor fails the rule";
  // Place 2 was freed by the mug, so the plate gets the second section to itself.
  DragFromTo({-4, 0}, {4, 0});
  EXPECT_TRUE(shelf->Check());
  shelf->draggableGroups.back().draggables.push_back(&Item("Bowl", -4, 3));
  // There is no place at (-4, 6), so the bowl is moved but still stands nowhere and its group
  // stays incomplete.
  DragFromTo({-4, 3}, {-4, 6});
  EXPECT_FALSE(shelf->Check());
  DragFromTo({-4, 6}, {6, 0});
  EXPECT_TRUE(shelf->Check()) << "each group in a section of its own";
}

TEST_F(Shelf, HoveringAPlaceLightsItsGuide) {
  // The pointer carries the cup across places 1 and 2 to place 3 and stays down, because the
  // colours are checked in the middle of the drag.
  script->Press(Screen(0, 0)).Drag({Screen(0, 0), Screen(6, 0)}, 6);
  Play();
  EXPECT_EQ(guideLooks[3]->color(), (Color{1, 235 / 255.0f, 4 / 255.0f, 1}));
  // A place that was hovered does not return to its first colour but to a faint white, with an
  // alpha of 0.3.
  EXPECT_EQ(guideLooks[1]->color(), (Color{1, 1, 1, 0.3f})) << "passed over and left";
  // The mug stands on place 2, so the cup could not be dropped there and the guide keeps its
  // untouched white.
  EXPECT_EQ(guideLooks[2]->color(), Color::White()) << "taken, never hovered";
  script->Release();
  Play();
}

TEST_F(Shelf, ReEnablingTheShelfKeepsOneTargetPerPlaceAndWhatStandsOnIt) {
  // The mug is moved off its starting place first, so that enabling the shelf again could be
  // caught putting it back.
  DragFromTo({4, 0}, {2, 0});
  shelf->gameObject().SetActive(false);
  shelf->gameObject().SetActive(true);
  // Enabling sets up the drop targets, so a second round must reuse those already on the places
  // instead of adding more.
  for (GameObject* place : places->children()) EXPECT_EQ(place->GetComponents<DropTarget>().size(), 1u);
  EXPECT_EQ(DropTarget::ActiveDropTargets().size(), 4u);
  EXPECT_TRUE(shelf->Check());
  EXPECT_EQ(mug->Slot()->transform.get(), &places->children()[1]->transform());
}

// A two-place board; socks and shoes are the pairs.
class Pairs : public Puzzles {
 protected:
  // The board's slots are at x = -1 and 1, and the items wait at y = 4, clear of it. Items 0 and 1
  // form the first pair, 2 and 3 the second.
  Pairs() {
    board = &Target("Board", 0, 0, {{-1, 0}, {1, 0}});
    for (auto [name, x] : {std::pair{"Sock1", -6.0f}, {"Sock2", -4.0f}, {"Shoe1", 4.0f}, {"Shoe2", 6.0f}})
      items.push_back(&Item(name, x, 4));
    pairs = &Puzzle<kivo::PairTwoController>();
    pairs->pairs.resize(2);
    pairs->pairs[0].draggables = {items[0], items[1]};
    pairs->pairs[1].draggables = {items[2], items[3]};
    Note(pairs->onPairSuccess, "pair");
    Note(pairs->onFail, "fail");
    pairs->gameObject().SetActive(true);
  }
  size_t Count(const std::string& what) const {
    return static_cast<size_t>(std::count(notes.begin(), notes.end(), what));
  }
  DropTarget* board = nullptr;
  std::vector<kivo::Draggable*> items;
  kivo::PairTwoController* pairs = nullptr;
};

TEST_F(Pairs, AMixedBoardSendsBothHomeAndFailsOnce) {
  // One sock and one shoe fill the board; it is judged only when both slots are taken.
  DragFromTo({-6, 4}, {-1, 0});
  DragFromTo({4, 4}, {1, 0});
  EXPECT_EQ(Count("fail"), 1u);
  EXPECT_TRUE(board->slots[0]->IsFree() && board->slots[1]->IsFree());
  EXPECT_FALSE(items[0]->Slot());
  EXPECT_FALSE(items[2]->Slot());
  // The slots are freed at once, but the way home takes time, so the position is checked after a
  // second's worth of frames.
  engine.RunFrames(60);
  EXPECT_NEAR(glm::distance(items[0]->transform().position(), Vec3(-6, 4, 0)), 0.0f, 1e-3f);
  // The items leaving the board must not be judged as another failure.
  EXPECT_EQ(Count("fail"), 1u);
}

TEST_F(Pairs, AFullPairSinksAwayAndTheLastPairSucceeds) {
  DragFromTo({-6, 4}, {-1, 0});
  DragFromTo({-4, 4}, {1, 0});
  EXPECT_EQ(Count("pair"), 1u);
  EXPECT_TRUE(board->slots[0]->IsFree()) << "the board empties at once";
  engine.RunSeconds(0.5);
  // Half a second in, the pair is headed for a point 2 units below its slots and is still visible.
  EXPECT_EQ(items[0]->targetPosition(), board->slots[0]->position() - Vec3(0, 2, 0));
  EXPECT_TRUE(items[0]->gameObject().activeSelf());
  // Together with the first wait this makes 1.2 seconds, after which the sunken pair is switched
  // off.
  engine.RunSeconds(0.7);
  EXPECT_FALSE(items[0]->gameObject().activeSelf());
  EXPECT_FALSE(items[1]->gameObject().activeSelf());
  EXPECT_EQ(Successes(), 0u) << "shoes are still out";

  DragFromTo({4, 4}, {-1, 0});
  DragFromTo({6, 4}, {1, 0});
  // The same 1.2 seconds as for the first pair, so the last one is gone too before the final
  // success is counted.
  engine.RunSeconds(1.2);
  EXPECT_EQ(Count("pair"), 2u);
  EXPECT_EQ(Successes(), 1u);
}

TEST_F(Pairs, InTapModeATapPlacesOrSendsHome) {
  pairs->tapMode = true;
  // A tap sends the sock to the first free slot without a drag.
  script->Tap(Screen(-6, 4)).Wait(20);
  Play();
  EXPECT_EQ(items[0]->Slot(), board->slots[0]);
  // The tap must not leave the item attached to the pointer.
  EXPECT_FALSE(driver->currentDraggable);
  // The sock now lies at (-1, 0), so this second tap hits it on the board and takes it off again.
  script->Tap(Screen(-1, 0)).Wait(20);
  Play();
  EXPECT_FALSE(items[0]->Slot());
  EXPECT_TRUE(board->slots[0]->IsFree());
  EXPECT_EQ(items[0]->targetPosition(), Vec3(-6, 4, 0));
  engine.RunFrames(60);
  // Both slots are free again, so the two shoes fill them and make the only pair of this test.
  script->Tap(Screen(4, 4)).Wait(20).Tap(Screen(6, 4)).Wait(20);
  Play();
  EXPECT_EQ(Count("pair"), 1u);
}

// Three model pieces (a cube, a sphere, a cylinder) and their loose twins.
class Jigsaw : public Puzzles {
 protected:
  // A piece and its home are given the very same mesh object, which is what connects them. Homes
  // are at x = 0, 2 and 4, the loose pieces at x = -6 with y = -3, 0 and 3. A refused drop returns
  // a piece to its start, so a test can pick it up there again.
  Jigsaw() {
    auto& puzzle = GameObject::Create("Jigsaw");
    auto& model = GameObject::Create("Model", &puzzle);
    std::vector<std::shared_ptr<Mesh>> meshes = {MeshPrimitives::Cube(), MeshPrimitives::Sphere(),
                                                 MeshPrimitives::Cylinder()};
    for (size_t i = 0; i < meshes.size(); ++i) {
      auto& home = Object("Home" + std::to_string(i), {2.0f * i, 0, 0}, &puzzle);
      home.AddComponent<MeshFilter>().SetSharedMesh(meshes[i]);
      home.transform().SetParent(&model.transform());
      homes.push_back(&home);
    }
    for (size_t i = 0; i < meshes.size(); ++i) {
      auto& piece = Item("Piece" + std::to_string(i), -6, 3.0f * i - 3, &puzzle);
      piece.gameObject().AddComponent<MeshFilter>().SetSharedMesh(meshes[i]);
      // Every piece has a material of its own, so a flash on one does not colour the others.
      piece.gameObject().AddComponent<MeshRenderer>().SetSharedMaterial(std::make_shared<Material>());
      pieces.push_back(&piece);
    }
    driver->dragCancelBehaviour = kivo::DragAndDropController::DragCancelBehaviour::InitialPosition;
  }
  // Passing fewer models than there are pieces leaves the last pieces without a home. One frame
  // runs before the puzzle is returned, so its setup is done.
  kivo::JigsawPuzzleController& Start(size_t models) {
    auto& jigsaw = Puzzle<kivo::JigsawPuzzleController>();
    for (size_t i = 0; i < models; ++i) jigsaw.modelPrefabs.push_back(homes[i]);
    jigsaw.gameObject().SetActive(true);
    engine.Frame();
    return jigsaw;
  }
  std::vector<GameObject*> homes;
  std::vector<kivo::Draggable*> pieces;
};

TEST_F(Jigsaw, EachPieceFitsOnlyItsOwnHomeAndTheLastOneSettledWins) {
  // The first piece already sits within the tolerance of its home.
  pieces[0]->gameObject().SetActive(false);
  // The home is at the origin, so the piece is about 0.11 units away from it.
  pieces[0]->transform().SetLocalPosition({0.1f, 0, 0.05f});
  pieces[0]->gameObject().SetActive(true);
  // This puts the piece behind the others in the child order, so matching pieces to homes by their
  // order would give wrong pairs.
  pieces[0]->transform().SetAsLastSibling();
  Start(3);
  EXPECT_FALSE(pieces[0]->enabled()) << "already home: fixed from the start";

  DragFromTo({-6, 0}, {4, 0});  // the sphere over the cylinder's home
  EXPECT_FALSE(pieces[1]->Slot());
  // Time for the refused sphere to get back to (-6, 0), where the next drag picks it up.
  engine.RunFrames(60);
  DragFromTo({-6, 0}, {2, 0});
  ASSERT_TRUE(pieces[1]->Slot());
  // The flash is written to the renderer's own material instance, so that one is watched; the
  // renderer keeps it alive.
  auto* shine = pieces[1]->gameObject().GetComponent<MeshRenderer>()->material().get();
  engine.RunSeconds(0.1);
  EXPECT_GT(shine->GetColor(kivo::JigsawPuzzleController::kEmissionColor).r, 0.5f) << "flashing up";
  engine.RunSeconds(0.6);
  // A settled piece is disabled and can no longer be dragged away.
  EXPECT_FALSE(pieces[1]->enabled());
  EXPECT_LT(shine->GetColor(kivo::JigsawPuzzleController::kEmissionColor).r, 0.05f) << "faded";

  DragFromTo({-6, 3}, {4, 0});
  // The settle ends between 0.6 and 0.7 seconds after the drop, and the success comes with it, not
  // with the drop.
  engine.RunSeconds(0.6);
  EXPECT_EQ(Successes(), 0u) << "judged only after the settle";
  engine.RunSeconds(0.1);
  EXPECT_EQ(Successes(), 1u);
  engine.RunSeconds(1.0);
  EXPECT_TRUE(pieces[0]->enabled() && pieces[1]->enabled() && pieces[2]->enabled()) << "they jump and wake";
}

TEST_F(Jigsaw, APieceWithoutItsModelPieceHasNoHome) {
  // The capture has to exist before Start(), because the warning is given during the setup.
  LogCapture log;
  auto& jigsaw = Start(2);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "'Piece2' has no model piece"));
  // The piece without a home gets neither an entry nor a drop target, while the other two work as
  // usual.
  EXPECT_EQ(jigsaw._dict.size(), 2u);
  EXPECT_EQ(DropTarget::ActiveDropTargets().size(), 2u);
}

}  // namespace
