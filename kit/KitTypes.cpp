/*
 * Ties the type names written in scene data to the kit's component classes, so that an entry such
 * as "type": "LineController" can be turned into a component of that class. A single function
 * makes one registration per class, grouped by theme, and hands the painting components over to a
 * function of their own. The strings are the contract with scene files: a class can be renamed in
 * C++ without touching scenes as long as its string stays the same. No component is created here.
 */
#include "kit/KitTypes.h"

#include "kit/AnimationEvent.h"
#include "kit/BabyAvatar.h"
#include "kit/ColoringHelper.h"
#include "kit/DogBehaviour.h"
#include "kit/DragAndDropController.h"
#include "kit/FatherController.h"
#include "kit/FindDifferencesController.h"
#include "kit/FollowSmoothly.h"
#include "kit/ForceBlendShape.h"
#include "kit/JigsawPuzzleController.h"
#include "kit/LineController.h"
#include "kit/MaterialCloner.h"
#include "kit/MeshDeformer.h"
#include "kit/MiniGameSelection.h"
#include "kit/OrganizeItem.h"
#include "kit/OutlineController.h"
#include "kit/PairHiddenImageController.h"
#include "kit/PairTwoController.h"
#include "kit/PointerStay.h"
#include "kit/SimpleLine.h"
#include "kit/SortingItemsController.h"
#include "kit/TalkingBubble.h"
#include "kit/TapObjectEvent.h"
#include "kit/VirtualJoystick.h"
#include "kit/paint/PaintTypes.h"
#include "platform/engine/TypeRegistry.h"

namespace kivo {

// A new kit component needs its header included above and a line here. Scenes find the type by the
// string alone, so this has to run before a scene that uses these names is loaded.
void RegisterKitTypes() {
  using engine::TypeRegistry;
  TypeRegistry::RegisterComponent<TalkingBubble>("TalkingBubble");
  TypeRegistry::RegisterComponent<BabyAvatar>("BabyAvatar");
  TypeRegistry::RegisterComponent<ForceBlendShape>("ForceBlendShape");
  TypeRegistry::RegisterComponent<OutlineController>("OutlineController");
  TypeRegistry::RegisterComponent<MaterialCloner>("MaterialCloner");
  // The namespace is part of the registered name and is written with dots, so scene data says
  // TPSShooter.UI.PointerStay where C++ uses double colons.
  TypeRegistry::RegisterComponent<TPSShooter::UI::PointerStay>("TPSShooter.UI.PointerStay");
  // Relays, drag and drop, joystick and followers.
  TypeRegistry::RegisterComponent<AnimationEvent>("AnimationEvent");
  // A separate class from AnimationEvent despite the similar name; the two strings are not
  // interchangeable in a scene.
  TypeRegistry::RegisterComponent<AnimEvent>("AnimEvent");
  TypeRegistry::RegisterComponent<TapObjectEvent>("TapObjectEvent");
  // JigsawPuzzleController holds references to this type and the next two, so a jigsaw scene
  // depends on these lines as well as on its own.
  TypeRegistry::RegisterComponent<DragAndDropController>("DragAndDropController");
  TypeRegistry::RegisterComponent<Draggable>("Draggable");
  TypeRegistry::RegisterComponent<DropTarget>("DropTarget");
  TypeRegistry::RegisterComponent<VirtualJoystick>("VirtualJoystick");
  TypeRegistry::RegisterComponent<MoveableJoystic>("MoveableJoystic");
  TypeRegistry::RegisterComponent<FollowSmoothly>("FollowSmoothly");
  TypeRegistry::RegisterComponent<FollowPaintingBehaviour>("FollowPaintingBehaviour");
  TypeRegistry::RegisterComponent<LookAtFather>("LookAtFather");
  TypeRegistry::RegisterComponent<LookMeUp>("LookMeUp");
  TypeRegistry::RegisterComponent<Character>("Character");
  // Dotted like PointerStay. Names given to LevelControllers keep the double colons of the class,
  // so a name from one registry does not work in the other.
  TypeRegistry::RegisterComponent<ThirdScene::FatherController>("ThirdScene.FatherController");
  TypeRegistry::RegisterComponent<DogBehaviour>("DogBehaviour");
  // Puzzles.
  TypeRegistry::RegisterComponent<SortingItemsController>("SortingItemsController");
  TypeRegistry::RegisterComponent<ShelfSortingController>("ShelfSortingController");
  TypeRegistry::RegisterComponent<PairTwoController>("PairTwoController");
  TypeRegistry::RegisterComponent<JigsawPuzzleController>("JigsawPuzzleController");
  TypeRegistry::RegisterComponent<FindDifferencesController>("FindDifferencesController");
  TypeRegistry::RegisterComponent<PairHiddenImageController>("PairHiddenImageController");
  TypeRegistry::RegisterComponent<PairHiddenImageCard>("PairHiddenImageCard");
  TypeRegistry::RegisterComponent<OrganizeItem>("OrganizeItem");
  TypeRegistry::RegisterComponent<PinController>("PinController");
  TypeRegistry::RegisterComponent<BinController>("BinController");
  TypeRegistry::RegisterComponent<MiniGameSelection>("MiniGameSelection");
  // Lines.
  TypeRegistry::RegisterComponent<SimpleLine>("SimpleLine");
  TypeRegistry::RegisterComponent<LineController>("LineController");
  // Mesh deformation.
  TypeRegistry::RegisterComponent<MeshDeformer>("MeshDeformer");
  TypeRegistry::RegisterComponent<IcosphereBehaviour>("IcosphereBehaviour");
  TypeRegistry::RegisterComponent<SphereBehaviour>("SphereBehaviour");
  // Despite its general name, this is the keyboard driver declared beside MeshDeformer.
  TypeRegistry::RegisterComponent<PlayerController>("PlayerController");
  TypeRegistry::RegisterComponent<ColoringHelper>("ColoringHelper");
  TypeRegistry::RegisterComponent<ColorTrigger>("ColorTrigger");
  RegisterPaintTypes();
}

}  // namespace kivo
