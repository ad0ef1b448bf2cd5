#include "levels/skill/SkillTypes.h"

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
#include "platform/engine/TypeRegistry.h"

namespace kivo {

void RegisterSkillTypes() {
  using engine::TypeRegistry;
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
}

}  // namespace kivo
