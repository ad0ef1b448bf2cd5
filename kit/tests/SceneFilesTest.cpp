/*
 * Loads one scene document that holds the kit's components and checks that the values written in
 * its text arrive in the matching C++ fields. The text is parsed, registered under the name "Kit"
 * and loaded; the test then fetches components by path and compares them with the literals in the
 * text. References are compared by address with objects found in the same scene, so a path that
 * resolves to the wrong object fails even if something was found. The expected values repeat the
 * scene text by hand, so a change to one side needs the same change on the other.
 */
#include <string>

#include "kit/AnimationEvent.h"
#include "kit/DogBehaviour.h"
#include "kit/FatherController.h"
#include "kit/FindDifferencesController.h"
#include "kit/FollowSmoothly.h"
#include "kit/JigsawPuzzleController.h"
#include "kit/LineController.h"
#include "kit/MeshDeformer.h"
#include "kit/MiniGameSelection.h"
#include "kit/OrganizeItem.h"
#include "kit/PairHiddenImageController.h"
#include "kit/PairTwoController.h"
#include "kit/SimpleLine.h"
#include "kit/SortingItemsController.h"
#include "kit/TapObjectEvent.h"
#include "kit/VirtualJoystick.h"
#include "kit/tests/KitFixture.h"
#include "platform/assets/AssetDatabase.h"

namespace {

using namespace engine;

// Every kit component as a scene file writes it, under one inactive root so that nothing runs.
constexpr const char* kScene = R"({"objects": [{"name": "Kit", "active": false, "children": [
  {"name": "Mother", "components": [{"type": "AnimationEvent", "fields": {"handObj": "Kit/Hand"}}]},
  {"name": "Hand"},
  {"name": "Drum", "components": [{"type": "BoxCollider"}, {"type": "Draggable"},
     {"type": "TapObjectEvent", "fields": {"actionStr": "WhiteDrumLeft"}}]},
  {"name": "Stick", "components": [
     {"type": "VirtualJoystick", "fields": {"_imgBackground": "Kit/Stick", "_imgJoystick": "Kit/Stick/Knob"}},
     {"type": "Image"}, {"type": "MoveableJoystic", "fields": {"joystic": "Kit/Stick"}}],
   "children": [{"name": "Knob", "components": [{"type": "Image"}]}]},
  {"name": "Sponge", "components": [
     {"type": "FollowSmoothly", "fields": {"target": "Kit/Hand", "speedToMove": 4, "restricArea": true,
        "inBoudary": true, "yValue": -6, "yValueUp": 2, "fixedX": true}},
     {"type": "FollowPaintingBehaviour", "fields": {"target": "Kit/Hand", "myObj": "Kit/Mother", "speedToMove": 3}},
     {"type": "LookAtFather", "fields": {"toFatherPoint": "Kit/Hand", "toFatherPos": "Kit/Mother", "parentObj": "Kit/Drum",
        "turnSpeed": 6, "forwardSpeed": 7}},
     {"type": "LookMeUp", "fields": {"lookTo": "Kit/Hand"}}, {"type": "Character", "fields": {"forwardSpeed": 2}},
     {"type": "ThirdScene.FatherController", "fields": {"forwardSpeed": 3, "moveTo": true, "objs": ["Kit/Hand", "Kit/Drum"]}},
     {"type": "DogBehaviour", "fields": {"isRewardedPuppy": true, "puppyId": 2, "isForReward": true,
        "pointToStop": "Kit/Hand", "walk": true}}]},
  {"name": "Puzzles", "components": [
     {"type": "SortingItemsController", "fields": {"configurations": [{"dropTarget": "Kit/Puzzles", "draggables": ["Kit/Drum"]}]}},
     {"type": "ShelfSortingController", "fields": {"slotParent": "Kit/Hand", "guidesParent": "Kit/Mother",
        "slotGroups": [{"slotNumbers": [0, 1]}], "draggableGroups": [{"draggables": ["Kit/Drum"]}]}},
     {"type": "PairTwoController", "fields": {"tapMode": true, "pairs": [{"draggables": ["Kit/Drum", "Kit/Drum"]}]}},
     {"type": "JigsawPuzzleController", "fields": {"modelPrefabs": ["Kit/Hand"]}},
     {"type": "FindDifferencesController", "fields": {"surface": "Kit/Drum", "firstSprite": "Kit/Hand",
        "secondSprite": "Kit/Mother", "miss": "Kit/Sponge", "hitAreaSize": 0.3}},
     {"type": "PairHiddenImageController", "fields": {"cardParent": "Kit/Hand", "tapToTurn": "Kit/Mother"}},
     {"type": "PairHiddenImageCard", "fields": {"value": 4}},
     {"type": "OrganizeItem", "fields": {"organizePosition": true, "organizeRotation": false,
        "localPosition": [0, 1, 0], "localEulerAngles": [0, 90, 0]}},
     {"type": "PinController", "fields": {"collider": "Kit/Drum", "targetPosition": [0, 0, -2]}},
     {"type": "BinController", "fields": {"itemLayerMask": 256, "itemCount": 3}},
     {"type": "MiniGameSelection", "fields": {"scenes": [{"m_SceneName": "PuzzlePieces"}, {"m_SceneName": "BuyToys"}]}},
     {"type": "DropTarget"}, {"type": "DragAndDropController"}]},
  {"name": "Line", "components": [
     {"type": "SimpleLine", "fields": {"_points": [[0, 0], [1, 0.5]], "_width": 0.08, "_capCount": 3, "_color": [0.9, 0.2, 0.3, 1]}},
     {"type": "LineRenderer"}, {"type": "EdgeCollider2D"},
     {"type": "LineController", "fields": {"linerender": "Kit/Line", "linecol": "Kit/Line", "distance": 0.1}}]},
  {"name": "Scoop", "components": [{"type": "MeshDeformer", "fields": {"recalculateNormals": true,
     "collisionDetection": true, "otherDeformer": "Kit/Scoop"}}, {"type": "IcosphereBehaviour"},
     {"type": "SphereBehaviour"}, {"type": "PlayerController", "fields": {"mainplayer": "Kit/Hand", "m_Speed": 0.2}}]}
]}]})";

// Adds typed lookup by path to the kit fixture. The lookup starts at root, so a test has to load
// its scene and set root before the first call.
class SceneFiles : public kittest::KitScene {
 protected:
  // Paths here are relative to root, while the scene text starts its paths at the top: On("Hand")
  // looks for the object that the text calls "Kit/Hand". Both expectations print the path, because
  // a bare null failure would not tell which of the many lookups missed. The component has to
  // exist, since the result is a reference.
  template <typename T>
  T& On(const std::string& path) {
    GameObject* o = root->FindPath(path);
    EXPECT_NE(o, nullptr) << path;
    T* c = o ? o->GetComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path;
    return *c;
  }
  // Borrowed from the loaded scene, not owned; null until the test has loaded it.
  GameObject* root = nullptr;
};

// One long test rather than one for each component: they share a single load, and a failed EXPECT
// lets the later components be checked too. ASSERT is kept for the load and for sizes that later
// lines index into.
TEST_F(SceneFiles, EveryKitComponentLoadsItsFieldsByName) {
  auto& assets = AssetDatabase::Current();
  assets.RegisterSceneDocument("Kit", Json::parse(kScene));
  // The message shows the loader's first error. The empty() check is needed because [0] on an
  // empty list would be undefined.
  ASSERT_TRUE(engine.LoadSceneNow("Kit")) << (assets.lastErrors().empty() ? "" : assets.lastErrors()[0]);
  // The document has a single top-level object, "Kit", so front() is that object.
  root = engine.activeScene().GetRootGameObjects().front();
  GameObject* hand = root->FindPath("Hand");
  GameObject* drum = root->FindPath("Drum");

  // Hand stands after Mother in the text, so this passes only if a path may name an object that is
  // created later.
  EXPECT_EQ(On<kivo::AnimationEvent>("Mother").handObj.get(), hand);
  EXPECT_EQ(On<kivo::TapObjectEvent>("Drum").actionStr, "WhiteDrumLeft");
  auto& stick = On<kivo::VirtualJoystick>("Stick");
  // The path names the Knob object but the field holds its Image, so the field's type decides
  // which component is taken from the object.
  EXPECT_EQ(stick._imgJoystick.get(), root->FindPath("Stick/Knob")->GetComponent<Image>());
  // "Kit/Stick" is also the path given for _imgBackground. Here the same text has to yield the
  // VirtualJoystick.
  EXPECT_EQ(On<kivo::MoveableJoystic>("Stick").joystic.get(), &stick);

  auto& follow = On<kivo::FollowSmoothly>("Sponge");
  // A transform field takes a plain object path as well; the same "Kit/Hand" gives a GameObject in
  // handObj above.
  EXPECT_EQ(follow.target.get(), &hand->transform());
  EXPECT_TRUE(follow.restricArea && follow.inBoudary && follow.fixedX);
  // Whole numbers such as -6 have an exact floating-point form, so plain equality is enough.
  EXPECT_EQ(follow.yValue, -6);
  EXPECT_EQ(follow.yValueUp, 2);
  EXPECT_EQ(follow.speedToMove, 4);
  EXPECT_EQ(On<kivo::FollowPaintingBehaviour>("Sponge").myObj.get(), root->FindPath("Mother"));
  auto& look = On<kivo::LookAtFather>("Sponge");
  EXPECT_EQ(look.parentObj.get(), &drum->transform());
  // Sponge carries several components with a forwardSpeed, each with its own value: 7 here, 2 on
  // Character and 3 on FatherController. A value that landed in the wrong component would show up.
  EXPECT_EQ(look.turnSpeed, 6);
  EXPECT_EQ(look.forwardSpeed, 7);
  EXPECT_EQ(On<kivo::LookMeUp>("Sponge").lookTo.get(), &hand->transform());
  EXPECT_EQ(On<kivo::Character>("Sponge").forwardSpeed, 2);
  // This type is written with a prefix in the scene text, "ThirdScene.FatherController", unlike
  // the kit types around it.
  auto& father = On<ThirdScene::FatherController>("Sponge");
  EXPECT_TRUE(father.moveTo);
  EXPECT_EQ(father.forwardSpeed, 3);
  // The size is asserted first because the next line reads index 1.
  ASSERT_EQ(father.objs.size(), 2u);
  // Drum is second in the text, so list order has to be kept.
  EXPECT_EQ(father.objs[1].get(), drum);
  auto& dog = On<kivo::DogBehaviour>("Sponge");
  EXPECT_TRUE(dog.isRewardedPuppy && dog.isForReward && dog.walk);
  EXPECT_EQ(dog.puppyId, 2);

  auto& sorting = On<kivo::SortingItemsController>("Puzzles");
  ASSERT_EQ(sorting.configurations.size(), 1u);
  // The path leads back to the object that holds the controller, and its DropTarget is listed
  // after the controller, so the reference has to wait until that component exists.
  EXPECT_EQ(sorting.configurations[0].dropTarget.get(), &On<kivo::DropTarget>("Puzzles"));
  EXPECT_EQ(sorting.configurations[0].draggables.size(), 1u);
  auto& shelf = On<kivo::ShelfSortingController>("Puzzles");
  // at(0) throws on an empty list, which the test framework reports as a failure; [0] would be
  // undefined there. The same goes for the other at(0) calls below.
  EXPECT_EQ(shelf.slotGroups.at(0).slotNumbers, (std::vector<int>{0, 1}));
  EXPECT_EQ(shelf.guidesParent.get(), root->FindPath("Mother"));
  auto& pairs = On<kivo::PairTwoController>("Puzzles");
  EXPECT_TRUE(pairs.tapMode);
  // The text lists Kit/Drum twice. A size of 2 shows that repeated references are kept.
  EXPECT_EQ(pairs.pairs.at(0).draggables.size(), 2u);
  EXPECT_EQ(On<kivo::JigsawPuzzleController>("Puzzles").modelPrefabs.at(0).get(), hand);
  auto& spots = On<kivo::FindDifferencesController>("Puzzles");
  // Compared with the float literal on purpose: 0.3f is about 0.30000001 and differs from the
  // double 0.3, so an exact match needs the f.
  EXPECT_EQ(spots.hitAreaSize, 0.3f);
  EXPECT_EQ(spots.miss.get(), root->FindPath("Sponge"));
  EXPECT_EQ(On<kivo::PairHiddenImageController>("Puzzles").cardParent.get(), hand);
  EXPECT_EQ(On<kivo::PairHiddenImageCard>("Puzzles").value, 4);
  auto& tidy = On<kivo::OrganizeItem>("Puzzles");
  EXPECT_TRUE(tidy.organizePosition);
  // Set to false in the text beside a true organizePosition, so the two flags cannot be swapped
  // unnoticed.
  EXPECT_FALSE(tidy.organizeRotation);
  // An array of three numbers fills a Vec3 in x, y, z order.
  EXPECT_EQ(tidy.localEulerAngles, Vec3(0, 90, 0));
  EXPECT_EQ(On<kivo::PinController>("Puzzles").targetPosition, Vec3(0, 0, -2));
  auto& bin = On<kivo::BinController>("Puzzles");
  // 256 is 1 << 8, a mask with only bit 8 set.
  EXPECT_EQ(bin.itemLayerMask, 256);
  EXPECT_EQ(bin.itemCount, 3);
  auto& menu = On<kivo::MiniGameSelection>("Puzzles");
  ASSERT_EQ(menu.scenes.size(), 2u);
  // Each entry is an object with an m_SceneName key; the cast turns the loaded entry back into the
  // plain name.
  EXPECT_EQ(static_cast<std::string>(menu.scenes[1]), "BuyToys");

  auto& line = On<kivo::SimpleLine>("Line");
  // The fields keep their underscore names in the text (_points, _width) but are read here through
  // accessors.
  EXPECT_EQ(line.points(), (std::vector<Vec2>{{0, 0}, {1, 0.5f}}));
  EXPECT_EQ(line.width(), 0.08f);
  EXPECT_EQ(line.capCount(), 3);
  EXPECT_EQ(line.color(), (Color{0.9f, 0.2f, 0.3f, 1}));
  auto& recorder = On<kivo::LineController>("Line");
  EXPECT_EQ(recorder.distance, 0.1f);
  // Both fields name "Kit/Line" and differ in the component they take from it. The test asks only
  // that each found one.
  EXPECT_TRUE(recorder.linerender && recorder.linecol);

  auto& deformer = On<kivo::MeshDeformer>("Scoop");
  EXPECT_TRUE(deformer.recalculateNormals && deformer.collisionDetection);
  // A component may refer to itself: the path is that of its own object, Scoop.
  EXPECT_EQ(deformer.otherDeformer.get(), &deformer);
  auto& keys = On<kivo::PlayerController>("Scoop");
  EXPECT_EQ(keys.mainplayer.get(), &hand->transform());
  EXPECT_EQ(keys.m_Speed, 0.2f);
}

}  // namespace
