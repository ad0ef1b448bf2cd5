#include "levels/skill/SkillTypes.h"

#include "levels/skill/DoNail/GameManager.h"
#include "levels/skill/DoNail/NailPolishBottle.h"
#include "levels/skill/EmojiSorting/EmojiSortingController.h"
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
#include "levels/skill/GiftMiniGame/CameraFollow.h"
#include "levels/skill/GiftMiniGame/CharEvent.h"
#include "levels/skill/GiftMiniGame/GameManager.h"
#include "levels/skill/GiftMiniGame/GiftBox.h"
#include "levels/skill/MiniGameDrum/GameManager.h"
#include "levels/skill/MiniGameDrum/NoteSpawner.h"
#include "levels/skill/MiniGameDrum/NotesController.h"
#include "levels/skill/PackageOpening/GameManager.h"
#include "levels/skill/PiggyBank/GameManager.h"
#include "levels/skill/PrepareMilk/GameManager.h"
#include "levels/skill/PutBabyToSleep/GameManager.h"
#include "levels/skill/StealSceneForDrum/GameManager.h"
#include "levels/skill/DrivingHospital/DrivingController.h"
#include "levels/skill/DrivingHospital/GameManager.h"
#include "levels/skill/Cleaner/CarpetCleaner.h"
#include "levels/skill/Cleaner/GameManager.h"
#include "levels/skill/Cleaner/Trash.h"
#include "levels/skill/CrowdBus/CrowdLevelController.h"
#include "platform/engine/TypeRegistry.h"

namespace kivo {

void RegisterSkillTypes() {
  using engine::TypeRegistry;
  TypeRegistry::RegisterComponent<DoNail::GameManager>("DoNail.GameManager");
  TypeRegistry::RegisterComponent<DoNail::NailPolishBottle>("DoNail.NailPolishBottle");
  TypeRegistry::RegisterComponent<DoNail::NailBrush>("DoNail.NailBrush");
  TypeRegistry::RegisterComponent<DoNail::Nail>("DoNail.Nail");
  TypeRegistry::RegisterComponent<DoNail::DragManager>("DoNail.DragManager");
  TypeRegistry::RegisterComponent<EmojiSorting::GameManager>("EmojiSorting.GameManager");
  TypeRegistry::RegisterComponent<EmojiSorting::EmojiSortingController>("EmojiSorting.EmojiSortingController");
  TypeRegistry::RegisterComponent<EmojiSorting::EmojiSortingItem>("EmojiSorting.EmojiSortingItem");
  TypeRegistry::RegisterComponent<EmojiSorting::LineManager>("EmojiSorting.LineManager");
  TypeRegistry::RegisterComponent<EmojiSorting::EmojiItem>("EmojiSorting.EmojiItem");
  TypeRegistry::RegisterComponent<IceCream::GameManager>("IceCream.GameManager");
  TypeRegistry::RegisterComponent<IceCream::MouseBehaviour>("IceCream.MouseBehaviour");
  TypeRegistry::RegisterComponent<IceCream::DragManager>("IceCream.DragManager");
  TypeRegistry::RegisterComponent<IceCream::IceCreemBall>("IceCream.IceCreemBall");
  TypeRegistry::RegisterComponent<IceCream::FlavourContainer>("IceCream.FlavourContainer");
  TypeRegistry::RegisterComponent<IceCream::Flavour>("IceCream.Flavour");
  TypeRegistry::RegisterComponent<StealSceneForDrum::GameManager>("StealSceneForDrum.GameManager");
  TypeRegistry::RegisterComponent<MiniGameDrum::GameManager>("MiniGameDrum.GameManager");
  TypeRegistry::RegisterComponent<MiniGameDrum::NoteSpawner>("MiniGameDrum.NoteSpawner");
  TypeRegistry::RegisterComponent<MiniGameDrum::NotesController>("MiniGameDrum.NotesController");
  TypeRegistry::RegisterComponent<MiniGameDrum::NoteEffect>("MiniGameDrum.NoteEffect");
  TypeRegistry::RegisterComponent<CakeMiniGame::GameManager>("CakeMiniGame.GameManager");
  TypeRegistry::RegisterComponent<CakeMiniGame::Knife>("CakeMiniGame.Knife");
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
  TypeRegistry::RegisterComponent<DrivingHospital::GameManager>("DrivingHospital.GameManager");
  TypeRegistry::RegisterComponent<DrivingHospital::DrivingController>("DrivingHospital.DrivingController");
  TypeRegistry::RegisterComponent<DrivingHospital::AI>("DrivingHospital.AI");
  TypeRegistry::RegisterComponent<DrivingHospital::CameraController>("DrivingHospital.CameraController");
  TypeRegistry::RegisterComponent<DrivingHospital::Hospital>("DrivingHospital.Hospital");
  TypeRegistry::RegisterComponent<DrivingHospital::Set>("DrivingHospital.Set");
  TypeRegistry::RegisterComponent<Cleaner::GameManager>("Cleaner.GameManager");
  TypeRegistry::RegisterComponent<Cleaner::CarpetCleaner>("Cleaner.CarpetCleaner");
  TypeRegistry::RegisterComponent<Cleaner::CleanerMachine>("Cleaner.CleanerMachine");
  TypeRegistry::RegisterComponent<Cleaner::Trash>("Cleaner.Trash");
  TypeRegistry::RegisterComponent<Cleaner::CleaningPoint>("Cleaner.CleaningPoint");
  TypeRegistry::RegisterComponent<Cleaner::TrashPat>("Cleaner.TrashPat");
  TypeRegistry::RegisterComponent<Cleaner::TrashRemover>("Cleaner.TrashRemover");
  TypeRegistry::RegisterComponent<CrowdBus::CrowdLevelController>("CrowdBus.CrowdLevelController");
  TypeRegistry::RegisterComponent<CrowdBus::CrowdOnBusScript>("CrowdBus.CrowdOnBusScript");
  TypeRegistry::RegisterComponent<CrowdBus::CrowdCharacter>("CrowdBus.CrowdCharacter");
  TypeRegistry::RegisterComponent<CrowdBus::CrowdBusParts>("CrowdBus.CrowdBusParts");
}

}  // namespace kivo
