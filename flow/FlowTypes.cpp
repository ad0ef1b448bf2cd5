/*
 * Pairs the game flow's classes with string names in the engine's type registry, assets first and
 * components after them. RegisterFlowTypes is one flat run of calls with no branches and no
 * result, and each class goes in under its own C++ name. The includes bring in the headers that
 * declare the classes, several of which hold more than one.
 */
#include "flow/FlowTypes.h"

#include "flow/GameSettings.h"
#include "flow/LevelEnd.h"
#include "flow/Levels.h"
#include "flow/LevelsOrder.h"
#include "flow/PelkoLogoScene.h"
#include "flow/PresentationSwitches.h"
#include "flow/RemoteConfigManager.h"
#include "flow/RewardPages.h"
#include "flow/Settings.h"
#include "flow/Shop.h"
#include "flow/SoundManager.h"
#include "flow/TextData.h"
#include "flow/WeeklyPage.h"
#include "platform/engine/TypeRegistry.h"

namespace kivo {

void RegisterFlowTypes() {
  using engine::TypeRegistry;
  // Classes derived from engine::Asset go through RegisterAsset. The plain LevelsOrder record has
  // no entry, since it is bound as a field inside LevelsOrderScriptable.
  TypeRegistry::RegisterAsset<GameSettings>("GameSettings");
  TypeRegistry::RegisterAsset<LevelsOrderScriptable>("LevelsOrderScriptable");
  TypeRegistry::RegisterAsset<LevelsOrderJsonGN>("LevelsOrderJsonGN");
  TypeRegistry::RegisterAsset<TextDataTalkingBubbleScriptable>("TextDataTalkingBubbleScriptable");
  TypeRegistry::RegisterAsset<TextDataUIButtonsScriptable>("TextDataUIButtonsScriptable");
  TypeRegistry::RegisterAsset<TextDataOtherTextScriptable>("TextDataOtherTextScriptable");
  TypeRegistry::RegisterAsset<JsonFileCreator>("JsonFileCreator");

  // Classes derived from engine::Component go through RegisterComponent. The compiler does not tie
  // the string to the class, so renaming a class leaves its registered name as it was; odd
  // spellings such as TextAndIMageSettings must match whatever looks them up.
  TypeRegistry::RegisterComponent<PelkoLogoScene>("PelkoLogoScene");
  TypeRegistry::RegisterComponent<SplashScreen>("SplashScreen");
  TypeRegistry::RegisterComponent<RemoteConfigManager>("RemoteConfigManager");
  TypeRegistry::RegisterComponent<Levels>("Levels");
  TypeRegistry::RegisterComponent<FillBarGrp>("FillBarGrp");
  TypeRegistry::RegisterComponent<TapToPlayButton>("TapToPlayButton");
  TypeRegistry::RegisterComponent<LevelEnd>("LevelEnd");
  TypeRegistry::RegisterComponent<FinishEffect>("FinishEffect");
  TypeRegistry::RegisterComponent<NoAdsAvailable>("NoAdsAvailable");
  TypeRegistry::RegisterComponent<VideoUIPanel>("VideoUIPanel");
  TypeRegistry::RegisterComponent<RetryOption>("RetryOption");
  TypeRegistry::RegisterComponent<WatchToNextScene>("WatchToNextScene");
  TypeRegistry::RegisterComponent<WeeklyPage>("WeeklyPage");
  TypeRegistry::RegisterComponent<WeekProgressPage>("WeekProgressPage");
  TypeRegistry::RegisterComponent<SoundManager>("SoundManager");
  TypeRegistry::RegisterComponent<Settings>("Settings");
  TypeRegistry::RegisterComponent<OnOff>("OnOff");
  TypeRegistry::RegisterComponent<RatePopUp>("RatePopUp");
  TypeRegistry::RegisterComponent<Shop>("Shop");
  TypeRegistry::RegisterComponent<BabyShopItems>("BabyShopItems");
  TypeRegistry::RegisterComponent<ItemShopPlacement>("ItemShopPlacement");
  TypeRegistry::RegisterComponent<TextAndIMageSettings>("TextAndIMageSettings");
  TypeRegistry::RegisterComponent<UIButtons>("UIButtons");
  TypeRegistry::RegisterComponent<TextFlyer>("TextFlyer");
  TypeRegistry::RegisterComponent<OtherTextDataMan>("OtherTextDataMan");
}

}  // namespace kivo
