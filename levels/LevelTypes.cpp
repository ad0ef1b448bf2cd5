/*
 * Ties the level classes to the strings by which they are looked up. RegisterLevelTypes is the
 * single entry point: it fills engine::TypeRegistry with names in the dotted form and, for some
 * controllers, LevelControllers with names in the C++ form with a double colon. The link between a
 * string and its class exists only in these calls, so the compiler cannot notice a misspelt name.
 */
#include "levels/LevelTypes.h"

#include <string>
#include <string_view>

#include "kit/LevelControllers.h"
#include "levels/skill/MiniGameDrum/GameManager.h"
#include "levels/skill/SkillTypes.h"
#include "levels/skill/StealSceneForDrum/GameManager.h"
#include "levels/skill/ThirdScene/GameManager.h"
#include "levels/story/BabyBored/GameManager.h"
#include "levels/story/BabyDrewOnTheWall/GameManager.h"
#include "levels/story/BabyFeeding/GameManager.h"
#include "levels/story/BabyFirstWord/GameManager.h"
#include "levels/story/BabyGrows/AnimationEvent.h"
#include "levels/story/BabyGrows/GameManager.h"
#include "levels/story/BabyIsLonely/GameManager.h"
#include "levels/story/BabyIsLonely2/GameManager.h"
#include "levels/story/BabyLooksSad/GameManager.h"
#include "levels/story/BabyName/GameManager.h"
#include "levels/story/BabyWantsToys/GameManager.h"
#include "levels/story/BirthScene/GameManager.h"
#include "levels/story/BoyFriend/GameManager.h"
#include "levels/story/BoyFriendOrHusband/GameManager.h"
#include "levels/story/ButtonsAndGoAwayScene/GameManager.h"
#include "levels/story/CPIVideo/AnimationEvents.h"
#include "levels/story/CPIVideo/GameManager.h"
#include "levels/story/ChangeDiaper/GameManager.h"
#include "levels/story/ChatWithDad/GameManager.h"
#include "levels/story/ColorWithBabyScene/GameManager.h"
#include "levels/story/CommonSittingScene/GameManager.h"
#include "levels/story/ComplimentScene/GameManager.h"
#include "levels/story/CrampsScene/GameManager.h"
#include "levels/story/DrawWithBaby/GameManager.h"
#include "levels/story/DrumScene/GameManager.h"
#include "levels/story/FeedTheBaby/AnimationEvent.h"
#include "levels/story/FeedTheBaby/GameManager.h"
#include "levels/story/FindDifference/GameManager.h"
#include "levels/story/FirstScene/GameManager.h"
#include "levels/story/HugTheBaby/GameManager.h"
#include "levels/story/IamBored/GameManager.h"
#include "levels/story/MessyHome/GameManager.h"
#include "levels/story/MirrorScene/GameManager.h"
#include "levels/story/MomScene/GameManager.h"
#include "levels/story/MotherInLaw/GameManager.h"
#include "levels/story/NieceNeedsAdvice/GameManager.h"
#include "levels/story/NieceNeedsAdvice/MiniGameChat.h"
#include "levels/story/MotherScene/GameManager.h"
#include "levels/story/OrderFoodScene/GameManager.h"
#include "levels/story/OrderFoodScene/OrderFood.h"
#include "levels/story/PickWallColor/GameManager.h"
#include "levels/story/PlayPuzzleWithBaby/GameManager.h"
#include "levels/story/PrepareMilkScene/GameManager.h"
#include "levels/story/PuppyAtDoor/GameManager.h"
#include "levels/story/RazuDuvo/GameManager.h"
#include "levels/story/RepaintRoom/GameManager.h"
#include "levels/story/SecondScene/GameManager.h"
#include "levels/story/SelfCare/GameManager.h"
#include "levels/story/SmashCake/GameManager.h"
#include "levels/story/SofaScene/GameManager.h"
#include "levels/story/SortTheShelf/GameManager.h"
#include "levels/story/TeachTheBaby/GameManager.h"
#include "levels/story/WantIceCream/GameManager.h"
#include "levels/story/WhoDoITell/GameManager.h"
#include "platform/engine/TypeRegistry.h"

namespace kivo {
namespace {

// The fail-page scenes: each controller by its type name and, for the clip-event relay, by its class.
template <typename Controller>
void RegisterFailPage(std::string_view scene) {
  // Copied into a std::string because a string_view cannot be joined to a literal with + in the
  // same way.
  const std::string name(scene);
  // For "FirstScene" this gives "FirstScene.GameManager", and the next line gives
  // "FirstScene::GameManager". The two registries use different separators, so a name from one
  // does not match in the other.
  engine::TypeRegistry::RegisterComponent<Controller>(name + ".GameManager");
  LevelControllers::Register<Controller>(name + "::GameManager");
}

// A scene listed here gets both names, so it needs no line of its own in RegisterLevelTypes.
// Moving one there as a plain RegisterComponent call would drop its LevelControllers entry.
void RegisterFailPageScenes() {
  RegisterFailPage<FirstScene::GameManager>("FirstScene");
  RegisterFailPage<SecondScene::GameManager>("SecondScene");
  RegisterFailPage<SofaScene::GameManager>("SofaScene");
  RegisterFailPage<BoyFriend::GameManager>("BoyFriend");
  RegisterFailPage<MotherScene::GameManager>("MotherScene");
  RegisterFailPage<DrumScene::GameManager>("DrumScene");
  RegisterFailPage<BabyFeeding::GameManager>("BabyFeeding");
}

}  // namespace

// Has to run before anything looks up one of these types by name. To add a level, include its
// header above and add its line here, or in RegisterFailPageScenes if its controller also needs
// the double-colon name.
void RegisterLevelTypes() {
  using engine::TypeRegistry;
  // Nearly every level calls its controller GameManager, so the bare class name would be
  // ambiguous. The namespace goes in front of it: BabyBored::GameManager becomes
  // "BabyBored.GameManager". The lines below follow this pattern unless noted.
  TypeRegistry::RegisterComponent<BabyBored::GameManager>("BabyBored.GameManager");
  TypeRegistry::RegisterComponent<RazuDuvo::GameManager>("RazuDuvo.GameManager");
  TypeRegistry::RegisterComponent<MirrorScene::GameManager>("MirrorScene.GameManager");
  TypeRegistry::RegisterComponent<MessyHome::GameManager>("MessyHome.GameManager");
  TypeRegistry::RegisterComponent<RepaintRoom::GameManager>("RepaintRoom.GameManager");
  TypeRegistry::RegisterComponent<PickWallColor::GameManager>("PickWallColor.GameManager");
  TypeRegistry::RegisterComponent<ColorWithBabyScene::GameManager>("ColorWithBabyScene.GameManager");
  TypeRegistry::RegisterComponent<DrawWithBaby::GameManager>("DrawWithBaby.GameManager");
  TypeRegistry::RegisterComponent<BabyDrewOnTheWall::GameManager>("BabyDrewOnTheWall.GameManager");
  // The skill levels keep their list in a function of their own, declared in
  // levels/skill/SkillTypes.h, so a new skill type does not belong among the lines here.
  RegisterSkillTypes();
  TypeRegistry::RegisterComponent<PlayPuzzleWithBaby::GameManager>("PlayPuzzleWithBaby.GameManager");
  TypeRegistry::RegisterComponent<BabyFirstWord::GameManager>("BabyFirstWord.GameManager");
  TypeRegistry::RegisterComponent<FindDifference::GameManager>("FindDifference.GameManager");
  TypeRegistry::RegisterComponent<BabyWantsToys::GameManager>("BabyWantsToys.GameManager");
  TypeRegistry::RegisterComponent<BabyIsLonely::GameManager>("BabyIsLonely.GameManager");
  TypeRegistry::RegisterComponent<BabyLooksSad::GameManager>("BabyLooksSad.GameManager");
  // Separate from BoyFriend, which is registered with the fail-page scenes. The names share a
  // beginning, so both have to be written out in full.
  TypeRegistry::RegisterComponent<BoyFriendOrHusband::GameManager>("BoyFriendOrHusband.GameManager");
  TypeRegistry::RegisterComponent<MomScene::GameManager>("MomScene.GameManager");
  TypeRegistry::RegisterComponent<WhoDoITell::GameManager>("WhoDoITell.GameManager");
  // A level in its own right, with its own namespace and controller. The digit is part of the name
  // and is all that sets it apart from BabyIsLonely above.
  TypeRegistry::RegisterComponent<BabyIsLonely2::GameManager>("BabyIsLonely2.GameManager");
  TypeRegistry::RegisterComponent<FeedTheBaby::GameManager>("FeedTheBaby.GameManager");
  // AnimationEvent is another class name that several levels share, among them BabyGrows and
  // SmashCake, and the kit has one too. The level prefix decides which of them a name means.
  TypeRegistry::RegisterComponent<FeedTheBaby::AnimationEvent>("FeedTheBaby.AnimationEvent");
  TypeRegistry::RegisterComponent<ChangeDiaper::GameManager>("ChangeDiaper.GameManager");
  TypeRegistry::RegisterComponent<CommonSittingScene::GameManager>("CommonSittingScene.GameManager");
  RegisterSkillTypes();
  TypeRegistry::RegisterComponent<CrampsScene::GameManager>("CrampsScene.GameManager");
  TypeRegistry::RegisterComponent<WantIceCream::GameManager>("WantIceCream.GameManager");
  TypeRegistry::RegisterComponent<OrderFoodScene::GameManager>("OrderFoodScene.GameManager");
  // A level may register more than its controller. This second component follows the same prefix
  // pattern, although its class name is not shared with another line here.
  TypeRegistry::RegisterComponent<OrderFoodScene::OrderFood>("OrderFoodScene.OrderFood");
  TypeRegistry::RegisterComponent<BirthScene::GameManager>("BirthScene.GameManager");
  TypeRegistry::RegisterComponent<BabyName::GameManager>("BabyName.GameManager");
  TypeRegistry::RegisterComponent<TeachTheBaby::GameManager>("TeachTheBaby.GameManager");
  TypeRegistry::RegisterComponent<BabyGrows::GameManager>("BabyGrows.GameManager");
  // Same class name as in FeedTheBaby but a different type, so swapping the prefixes would still
  // compile and attach the other level's class.
  TypeRegistry::RegisterComponent<BabyGrows::AnimationEvent>("BabyGrows.AnimationEvent");
  TypeRegistry::RegisterComponent<ChatWithDad::GameManager>("ChatWithDad.GameManager");
  TypeRegistry::RegisterComponent<ComplimentScene::GameManager>("ComplimentScene.GameManager");
  TypeRegistry::RegisterComponent<MotherInLaw::GameManager>("MotherInLaw.GameManager");
  TypeRegistry::RegisterComponent<NieceNeedsAdvice::GameManager>("NieceNeedsAdvice.GameManager");
  // Registered without the level prefix, although the class lives in NieceNeedsAdvice. The lookup
  // name is just "MiniGameChat", so no other component may take that name.
  TypeRegistry::RegisterComponent<NieceNeedsAdvice::MiniGameChat>("MiniGameChat");
  TypeRegistry::RegisterComponent<PuppyAtDoor::GameManager>("PuppyAtDoor.GameManager");
  TypeRegistry::RegisterComponent<SmashCake::GameManager>("SmashCake.GameManager");
  TypeRegistry::RegisterComponent<SmashCake::AnimationEvent>("SmashCake.AnimationEvent");
  TypeRegistry::RegisterComponent<CPIVideo::GameManager>("CPIVideo.GameManager");
  // These three CPIVideo helpers also go by their bare class names, while the level's controller
  // keeps its prefix. Adding "CPIVideo." here for the sake of uniformity would change the names by
  // which they are found.
  TypeRegistry::RegisterComponent<CPIVideo::AnimationEventCPIV1>("AnimationEventCPIV1");
  TypeRegistry::RegisterComponent<CPIVideo::AnimationEventPT>("AnimationEventPT");
  TypeRegistry::RegisterComponent<CPIVideo::MoveToCn>("MoveToCn");
  TypeRegistry::RegisterComponent<HugTheBaby::GameManager>("HugTheBaby.GameManager");
  TypeRegistry::RegisterComponent<PrepareMilkScene::GameManager>("PrepareMilkScene.GameManager");
  TypeRegistry::RegisterComponent<IamBored::GameManager>("IamBored.GameManager");
  TypeRegistry::RegisterComponent<ButtonsAndGoAwayScene::GameManager>("ButtonsAndGoAwayScene.GameManager");
  TypeRegistry::RegisterComponent<SortTheShelf::GameManager>("SortTheShelf.GameManager");
  // These three controllers get only their double-colon names here. Their headers come from
  // levels/skill, unlike the story levels around them. The strings have to keep the "::", as a
  // dotted name would be a different key.
  LevelControllers::Register<StealSceneForDrum::GameManager>("StealSceneForDrum::GameManager");
  LevelControllers::Register<MiniGameDrum::GameManager>("MiniGameDrum::GameManager");
  LevelControllers::Register<ThirdScene::GameManager>("ThirdScene::GameManager");
  TypeRegistry::RegisterComponent<SelfCare::GameManager>("SelfCare.GameManager");
  // Adds the seven fail-page scenes, each under both of its names. They share no name with the
  // lines above, so the place of this call among them does not matter for the keys.
  RegisterFailPageScenes();
}

}  // namespace kivo
