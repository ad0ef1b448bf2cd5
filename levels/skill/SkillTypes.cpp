/*
 * Ties text names to the skill levels' component classes, so that scene data can ask for a
 * component by name. It is one straight run of calls with no branches and no result: the template
 * argument picks the class and the string is the name it goes by. The includes above bring in the
 * class declarations, so a new component needs both its header there and a line in the function.
 * Classes inside a level's namespace get that namespace as a prefix, and the few outside one go by
 * their bare name.
 */
#include "levels/skill/SkillTypes.h"

#include "levels/skill/DoNail/GameManager.h"
#include "levels/skill/DoNail/NailPolishBottle.h"
#include "levels/skill/EmojiSorting/EmojiSortingController.h"
#include "levels/skill/ForthScene/DragForDressUp.h"
#include "levels/skill/ForthScene/DrapM.h"
#include "levels/skill/ForthScene/GameManager.h"
#include "levels/skill/EmojiSorting/GameManager.h"
#include "levels/skill/EmojiSorting/LineManager.h"
#include "levels/skill/IceCream/DragManager.h"
#include "levels/skill/IceCream/FlavourContainer.h"
#include "levels/skill/IceCream/GameManager.h"
#include "levels/skill/IceCream/IceCreemBall.h"
#include "levels/skill/IceCream/MouseBehaviour.h"
#include "levels/skill/BalloonPop/GameManager.h"
#include "levels/skill/CakeMiniGame/GameManager.h"
#include "levels/skill/CakeMiniGame/Knife.h"
#include "levels/skill/CleanPoop/GameManager.h"
#include "levels/skill/GiftMiniGame/CameraFollow.h"
#include "levels/skill/GiftMiniGame/CharEvent.h"
#include "levels/skill/GiftMiniGame/GameManager.h"
#include "levels/skill/GiftMiniGame/GiftBox.h"
#include "levels/skill/MiniGameDrum/GameManager.h"
#include "levels/skill/MiniGameDrum/NoteSpawner.h"
#include "levels/skill/MiniGameDrum/NotesController.h"
#include "levels/skill/PackageOpening/GameManager.h"
#include "levels/skill/PairHiddenImages/GameManager.h"
#include "levels/skill/PiggyBank/GameManager.h"
#include "levels/skill/PrepareMilk/GameManager.h"
#include "levels/skill/PutBabyToSleep/GameManager.h"
#include "levels/skill/SortingItems/GameManager.h"
#include "levels/skill/StealSceneForDrum/GameManager.h"
#include "levels/skill/CleaningFurniture/Cloth.h"
#include "levels/skill/CleaningFurniture/GameManager.h"
#include "levels/skill/ColoringWall/GameManager.h"
#include "levels/skill/ExtinguishFire/GameManager.h"
#include "levels/skill/BuyToys/GameManager.h"
#include "levels/skill/FindingDifferences/GameManager.h"
#include "levels/skill/OnlineShopping/GameManager.h"
#include "levels/skill/PuzzlePieces/GameManager.h"
#include "levels/skill/ShelfSorting/GameManager.h"
#include "levels/skill/SimpleBabyGame/GameManager.h"
#include "levels/skill/UltraSound/FetusController.h"
#include "levels/skill/UltraSound/GameManager.h"
#include "levels/skill/XRay/GameManager.h"
#include "levels/skill/XRay/Scanner.h"
#include "levels/skill/ThirdScene/Collider3D.h"
#include "levels/skill/ThirdScene/GameManager.h"
#include "levels/skill/GetFaceMask/GameManager.h"
#include "levels/skill/DrawWithBabyMiniGame/GameManager.h"
#include "levels/skill/ColorWithBaby/GameManager.h"
#include "levels/skill/CleanerMessyHome/GameManager.h"
#include "levels/skill/Cleaner/CarpetCleaner.h"
#include "levels/skill/CleanerSpecial/GameManager.h"
#include "levels/skill/DrivingHospital/DrivingController.h"
#include "levels/skill/DrivingHospital/GameManager.h"
#include "levels/skill/Cleaner/GameManager.h"
#include "levels/skill/Cleaner/Trash.h"
#include "levels/skill/CrowdBus/CrowdLevelController.h"
#include "platform/engine/TypeRegistry.h"

namespace kivo {

// Scenes list components as a "type" string plus fields, so this has to run before a scene using
// one of these names is loaded. The strings are therefore a contract with the scene data: renaming
// a C++ class is harmless while its string stays, but changing a string cuts off the scenes that
// still use the old one.
void RegisterSkillTypes() {
  using engine::TypeRegistry;
  // The string is the qualified C++ name with a dot in place of the double colon. The compiler
  // checks the class but not the text, so a typing mistake in the string still builds and shows up
  // only when a scene asks for the name. Copy both halves with care when adding a line.
  TypeRegistry::RegisterComponent<DoNail::GameManager>("DoNail.GameManager");
  TypeRegistry::RegisterComponent<DoNail::NailPolishBottle>("DoNail.NailPolishBottle");
  TypeRegistry::RegisterComponent<DoNail::NailBrush>("DoNail.NailBrush");
  TypeRegistry::RegisterComponent<DoNail::Nail>("DoNail.Nail");
  TypeRegistry::RegisterComponent<DoNail::DragManager>("DoNail.DragManager");
  TypeRegistry::RegisterComponent<EmojiSorting::GameManager>("EmojiSorting.GameManager");
  TypeRegistry::RegisterComponent<EmojiSorting::EmojiSortingController>("EmojiSorting.EmojiSortingController");
  // EmojiSortingItem here and EmojiItem two lines down are separate classes with similar names; a
  // scene has to name the right one, as neither string stands in for the other.
  TypeRegistry::RegisterComponent<EmojiSorting::EmojiSortingItem>("EmojiSorting.EmojiSortingItem");
  TypeRegistry::RegisterComponent<EmojiSorting::LineManager>("EmojiSorting.LineManager");
  TypeRegistry::RegisterComponent<EmojiSorting::EmojiItem>("EmojiSorting.EmojiItem");
  TypeRegistry::RegisterComponent<IceCream::GameManager>("IceCream.GameManager");
  TypeRegistry::RegisterComponent<IceCream::MouseBehaviour>("IceCream.MouseBehaviour");
  TypeRegistry::RegisterComponent<IceCream::DragManager>("IceCream.DragManager");
  // The spelling "IceCreemBall" matches the class and its header, and scene data has to use it
  // too. Correcting it in this string alone would break the match with scenes that use the present
  // name.
  TypeRegistry::RegisterComponent<IceCream::IceCreemBall>("IceCream.IceCreemBall");
  TypeRegistry::RegisterComponent<IceCream::FlavourContainer>("IceCream.FlavourContainer");
  TypeRegistry::RegisterComponent<IceCream::Flavour>("IceCream.Flavour");
  // This level and MiniGameDrum below each have their own GameManager; the prefix is what tells
  // the two apart, as it does for the many other levels that reuse that class name.
  TypeRegistry::RegisterComponent<StealSceneForDrum::GameManager>("StealSceneForDrum.GameManager");
  TypeRegistry::RegisterComponent<MiniGameDrum::GameManager>("MiniGameDrum.GameManager");
  TypeRegistry::RegisterComponent<MiniGameDrum::NoteSpawner>("MiniGameDrum.NoteSpawner");
  TypeRegistry::RegisterComponent<MiniGameDrum::NotesController>("MiniGameDrum.NotesController");
  TypeRegistry::RegisterComponent<MiniGameDrum::NoteEffect>("MiniGameDrum.NoteEffect");
  TypeRegistry::RegisterComponent<CakeMiniGame::GameManager>("CakeMiniGame.GameManager");
  TypeRegistry::RegisterComponent<CakeMiniGame::Knife>("CakeMiniGame.Knife");
  // No header included above is named after Cake or CakeLine; they come in through another one.
  // Before dropping an include that seems to match no line here, check which further classes it
  // declares.
  TypeRegistry::RegisterComponent<CakeMiniGame::Cake>("CakeMiniGame.Cake");
  TypeRegistry::RegisterComponent<CakeMiniGame::CakeLine>("CakeMiniGame.CakeLine");
  TypeRegistry::RegisterComponent<GiftMiniGame::GameManager>("GiftMiniGame.GameManager");
  TypeRegistry::RegisterComponent<GiftMiniGame::GiftBox>("GiftMiniGame.GiftBox");
  TypeRegistry::RegisterComponent<GiftMiniGame::Gift>("GiftMiniGame.Gift");
  TypeRegistry::RegisterComponent<GiftMiniGame::GiftPoint>("GiftMiniGame.GiftPoint");
  TypeRegistry::RegisterComponent<GiftMiniGame::CharEvent>("GiftMiniGame.CharEvent");
  TypeRegistry::RegisterComponent<GiftMiniGame::CameraFollow>("GiftMiniGame.CameraFollow");
  TypeRegistry::RegisterComponent<PackageOpening::GameManager>("PackageOpening.GameManager");
  TypeRegistry::RegisterComponent<PiggyBank::GameManager>("PiggyBank.GameManager");
  TypeRegistry::RegisterComponent<PiggyBank::Hammer>("PiggyBank.Hammer");
  TypeRegistry::RegisterComponent<BalloonPop::GameManager>("BalloonPop.GameManager");
  TypeRegistry::RegisterComponent<PrepareMilk::GameManager>("PrepareMilk.GameManager");
  TypeRegistry::RegisterComponent<PrepareMilk::MilkPack>("PrepareMilk.MilkPack");
  TypeRegistry::RegisterComponent<PrepareMilk::HeaterSign>("PrepareMilk.HeaterSign");
  TypeRegistry::RegisterComponent<PutBabyToSleep::GameManager>("PutBabyToSleep.GameManager");
  TypeRegistry::RegisterComponent<ColoringWall::GameManager>("ColoringWall.GameManager");
  // DragManager is a class name that several levels define separately. Each is written with its
  // namespace here, because the unqualified name means yet another class, registered further down.
  TypeRegistry::RegisterComponent<ColoringWall::DragManager>("ColoringWall.DragManager");
  TypeRegistry::RegisterComponent<CleaningFurniture::GameManager>("CleaningFurniture.GameManager");
  TypeRegistry::RegisterComponent<CleaningFurniture::DragManager>("CleaningFurniture.DragManager");
  TypeRegistry::RegisterComponent<CleaningFurniture::RotationController>("CleaningFurniture.RotationController");
  TypeRegistry::RegisterComponent<CleaningFurniture::CleaningCloth>("CleaningFurniture.CleaningCloth");
  TypeRegistry::RegisterComponent<CleaningFurniture::ClothRotation>("CleaningFurniture.ClothRotation");
  TypeRegistry::RegisterComponent<ExtinguishFire::GameManager>("ExtinguishFire.GameManager");
  TypeRegistry::RegisterComponent<ExtinguishFire::DragManager>("ExtinguishFire.DragManager");
  TypeRegistry::RegisterComponent<ExtinguishFire::FireController>("ExtinguishFire.FireController");
  TypeRegistry::RegisterComponent<ExtinguishFire::ExtinguishFireCollider>("ExtinguishFire.ExtinguishFireCollider");
  TypeRegistry::RegisterComponent<UltraSound::GameManager>("UltraSound.GameManager");
  TypeRegistry::RegisterComponent<UltraSound::FetusController>("UltraSound.FetusController");
  TypeRegistry::RegisterComponent<XRay::GameManager>("XRay.GameManager");
  // This line and the next five name classes without a level namespace, so their strings have no
  // prefix either, although the level's GameManager just above has one. A scene must write
  // "XRayChar", not "XRay.XRayChar".
  TypeRegistry::RegisterComponent<XRayChar>("XRayChar");
  TypeRegistry::RegisterComponent<XRayObj>("XRayObj");
  // The bare "DragManager" stands for this class alone. A scene of another level that leaves out
  // its prefix, writing "DragManager" for "SortingItems.DragManager", would be naming this one
  // instead of its own.
  TypeRegistry::RegisterComponent<DragManager>("DragManager");
  TypeRegistry::RegisterComponent<XRayCollider>("XRayCollider");
  TypeRegistry::RegisterComponent<DetectableObject>("DetectableObject");
  TypeRegistry::RegisterComponent<HiddenScanner>("HiddenScanner");
  TypeRegistry::RegisterComponent<BuyToys::GameManager>("BuyToys.GameManager");
  TypeRegistry::RegisterComponent<BuyToys::Cart>("BuyToys.Cart");
  TypeRegistry::RegisterComponent<BuyToys::Toy>("BuyToys.Toy");
  TypeRegistry::RegisterComponent<PuzzlePieces::GameManager>("PuzzlePieces.GameManager");
  TypeRegistry::RegisterComponent<PuzzlePieces::PuzzleObject>("PuzzlePieces.PuzzleObject");
  TypeRegistry::RegisterComponent<PuzzlePieces::DragManager>("PuzzlePieces.DragManager");
  TypeRegistry::RegisterComponent<ShelfSorting::GameManager>("ShelfSorting.GameManager");
  TypeRegistry::RegisterComponent<ShelfSorting::DragObject>("ShelfSorting.DragObject");
  // SortingItems registers a Checking as well, with other rules: this one keeps items of any kind
  // in order of entry, while that one counts only cans whose id equals its own. Their fields
  // differ too, so one cannot replace the other in a scene.
  TypeRegistry::RegisterComponent<ShelfSorting::Checking>("ShelfSorting.Checking");
  TypeRegistry::RegisterComponent<SimpleBabyGame::GameManager>("SimpleBabyGame.GameManager");
  // Shapes and holes share this one component name. The `canAttach` field decides which of the two
  // an object is, and a hole also needs `attachableShape` set to the shape that fits it.
  TypeRegistry::RegisterComponent<SimpleBabyGame::ShapeObj>("SimpleBabyGame.ShapeObj");
  // Board is declared after the SimpleBabyGame namespace closes in that level's header, which is
  // why it has no prefix. That level's GameManager finds it by class on the object in its `board`
  // field, so the component belongs on that very object.
  TypeRegistry::RegisterComponent<Board>("Board");
  // The leading colons start the lookup in the global namespace. Without them it would begin in
  // kivo, where a class of the same name would be taken first. The string is bare to match, and is
  // distinct from all the prefixed GameManager names.
  TypeRegistry::RegisterComponent<::GameManager>("GameManager");
  TypeRegistry::RegisterComponent<FindingDifferences::Find>("FindingDifferences.Find");
  TypeRegistry::RegisterComponent<OnlineShopping::GameManager>("OnlineShopping.GameManager");
  TypeRegistry::RegisterComponent<OnlineShopping::Item>("OnlineShopping.Item");
  TypeRegistry::RegisterComponent<TripManager>("TripManager");
  TypeRegistry::RegisterComponent<ThirdScene::GameManager>("ThirdScene.GameManager");
  // Its header sits in the ThirdScene folder, yet the class is named without that namespace, so
  // the string has no prefix. The namespace decides the registered name, not the folder;
  // DragForDressUp and DrapM from the ForthScene folder follow the same rule.
  TypeRegistry::RegisterComponent<Collider3D>("Collider3D");
  TypeRegistry::RegisterComponent<CleanPoop::GameManager>("CleanPoop.GameManager");
  TypeRegistry::RegisterComponent<CleanPoop::EmojiPoop>("CleanPoop.EmojiPoop");
  TypeRegistry::RegisterComponent<PairHiddenImages::GameManager>("PairHiddenImages.GameManager");
  TypeRegistry::RegisterComponent<PairHiddenImages::FindPair>("PairHiddenImages.FindPair");
  // The classes of this level lean on each other at run time: a can looks up the DragManager
  // instance when pressed, and a bin reports to the GameManager instance when its cans change. A
  // scene for this level needs these components together, not just the GameManager.
  TypeRegistry::RegisterComponent<SortingItems::GameManager>("SortingItems.GameManager");
  TypeRegistry::RegisterComponent<SortingItems::Checking>("SortingItems.Checking");
  TypeRegistry::RegisterComponent<SortingItems::DragManager>("SortingItems.DragManager");
  TypeRegistry::RegisterComponent<SortingItems::MyDrag>("SortingItems.MyDrag");
  // The class is empty and does nothing by itself, but it still needs a name here for a scene that
  // lists it as a component.
  TypeRegistry::RegisterComponent<SortingItems::LevelManager>("SortingItems.LevelManager");
  TypeRegistry::RegisterComponent<ForthScene::GameManager>("ForthScene.GameManager");
  TypeRegistry::RegisterComponent<DragForDressUp>("DragForDressUp");
  TypeRegistry::RegisterComponent<DrapM>("DrapM");
  TypeRegistry::RegisterComponent<GetFaceMask::GameManager>("GetFaceMask.GameManager");
  TypeRegistry::RegisterComponent<GetFaceMask::PeelOffCollider>("GetFaceMask.PeelOffCollider");
  // CleaningFurniture has a RotationController too; the two are unrelated as far as registration
  // goes, and only the prefix separates them.
  TypeRegistry::RegisterComponent<GetFaceMask::RotationController>("GetFaceMask.RotationController");
  TypeRegistry::RegisterComponent<GetFaceMask::AnimationEvent>("GetFaceMask.AnimationEvent");
  TypeRegistry::RegisterComponent<GetFaceMask::DragManager>("GetFaceMask.DragManager");
  TypeRegistry::RegisterComponent<DrawWithBabyMiniGame::GameManager>("DrawWithBabyMiniGame.GameManager");
  TypeRegistry::RegisterComponent<DrawWithBabyMiniGame::PaperMan>("DrawWithBabyMiniGame.PaperMan");
  TypeRegistry::RegisterComponent<DrawWithBabyMiniGame::DragManager>("DrawWithBabyMiniGame.DragManager");
  TypeRegistry::RegisterComponent<ColorWithBaby::GameManager>("ColorWithBaby.GameManager");
  TypeRegistry::RegisterComponent<ColorWithBaby::DrawOneByOne>("ColorWithBaby.DrawOneByOne");
  TypeRegistry::RegisterComponent<CleanerMessyHome::GameManager>("CleanerMessyHome.GameManager");
  TypeRegistry::RegisterComponent<CleanerMessyHome::TidyUp>("CleanerMessyHome.TidyUp");
  TypeRegistry::RegisterComponent<CleanerSpecial::GameManager>("CleanerSpecial.GameManager");
  TypeRegistry::RegisterComponent<CleanerSpecial::DragManager>("CleanerSpecial.DragManager");
  TypeRegistry::RegisterComponent<DrivingHospital::GameManager>("DrivingHospital.GameManager");
  TypeRegistry::RegisterComponent<DrivingHospital::DrivingController>("DrivingHospital.DrivingController");
  TypeRegistry::RegisterComponent<DrivingHospital::AI>("DrivingHospital.AI");
  TypeRegistry::RegisterComponent<DrivingHospital::CameraController>("DrivingHospital.CameraController");
  TypeRegistry::RegisterComponent<DrivingHospital::Hospital>("DrivingHospital.Hospital");
  TypeRegistry::RegisterComponent<DrivingHospital::Set>("DrivingHospital.Set");
  // Cleaner is also the beginning of CleanerMessyHome and CleanerSpecial, which are levels of
  // their own. When searching or replacing, include the dot, as in "Cleaner.", so that names of
  // the other two are not caught.
  TypeRegistry::RegisterComponent<Cleaner::GameManager>("Cleaner.GameManager");
  TypeRegistry::RegisterComponent<Cleaner::CarpetCleaner>("Cleaner.CarpetCleaner");
  TypeRegistry::RegisterComponent<Cleaner::CleanerMachine>("Cleaner.CleanerMachine");
  TypeRegistry::RegisterComponent<Cleaner::Trash>("Cleaner.Trash");
  TypeRegistry::RegisterComponent<Cleaner::CleaningPoint>("Cleaner.CleaningPoint");
  TypeRegistry::RegisterComponent<Cleaner::TrashPat>("Cleaner.TrashPat");
  TypeRegistry::RegisterComponent<Cleaner::TrashRemover>("Cleaner.TrashRemover");
  // The four classes of this level arrive through a single include, CrowdLevelController.h. Its
  // main component is registered under that name, so there is no "CrowdBus.GameManager" to refer
  // to.
  TypeRegistry::RegisterComponent<CrowdBus::CrowdLevelController>("CrowdBus.CrowdLevelController");
  TypeRegistry::RegisterComponent<CrowdBus::CrowdOnBusScript>("CrowdBus.CrowdOnBusScript");
  TypeRegistry::RegisterComponent<CrowdBus::CrowdCharacter>("CrowdBus.CrowdCharacter");
  TypeRegistry::RegisterComponent<CrowdBus::CrowdBusParts>("CrowdBus.CrowdBusParts");
}

}  // namespace kivo
