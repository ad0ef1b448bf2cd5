/*
 * Makes the framework's classes known by name and its modules known by interface. Components and
 * assets go to the engine's type registry through separate calls, and the event and state managers
 * go to the module registry as factories. The last step chains to RegisterCoreDataTypes, so one
 * call covers both groups.
 */
#include "core/CoreTypes.h"

#include "core/ContextSelector.h"
#include "core/CoreDataTypes.h"
#include "core/FirebaseABTestingInitializationStep.h"
#include "core/FirebaseSDKInitializationStep.h"
#include "core/GameEconomicsData.h"
#include "core/GameEventDispatcher.h"
#include "core/GameEventManager.h"
#include "core/GameStateManager.h"
#include "core/KivoGameInstaller.h"
#include "core/KivoGameManager.h"
#include "core/KivoGlobalConfig.h"
#include "core/KivoMainThreadHost.h"
#include "core/KivoSDKInitializationStep.h"
#include "core/ModuleRegistry.h"
#include "core/NotificationController.h"
#include "core/SceneContext.h"
#include "platform/engine/TypeRegistry.h"

namespace kivo {

void RegisterCoreTypes() {
  using engine::TypeRegistry;
  // Classes that live on game objects use RegisterComponent; the text must equal the type name
  // written in the scene files.
  TypeRegistry::RegisterComponent<KivoGameManager>("KivoGameManager");
  TypeRegistry::RegisterComponent<KivoMainThreadHost>("KivoMainThreadHost");
  TypeRegistry::RegisterComponent<ContextSelector>("ContextSelector");
  TypeRegistry::RegisterComponent<SceneContext>("SceneContext");
  TypeRegistry::RegisterComponent<KivoGameInstaller>("KivoGameInstaller");
  TypeRegistry::RegisterComponent<GameEventDispatcher>("GameEventDispatcher");
  TypeRegistry::RegisterComponent<NotificationController>("NotificationController");

  // Assets are registered apart from components because they are objects of their own and are not
  // attached to a game object.
  TypeRegistry::RegisterAsset<KivoGlobalConfig>("KivoGlobalConfig");
  TypeRegistry::RegisterAsset<SDKInitializationStep>("SDKInitializationStep");
  TypeRegistry::RegisterAsset<KivoSDKInitializationStep>("KivoSDKInitializationStep");
  TypeRegistry::RegisterAsset<FirebaseSDKInitializationStep>("FirebaseSDKInitializationStep");
  TypeRegistry::RegisterAsset<FirebaseABTestingInitializationStep>("FirebaseABTestingInitializationStep");
  TypeRegistry::RegisterAsset<GameEventSettingsInstaller>("GameEventSettingsInstaller");
  TypeRegistry::RegisterAsset<GameStateSettingsInstaller>("GameStateSettingsInstaller");
  TypeRegistry::RegisterAsset<GameEconomicsData>("GameEconomicsData");

  // The factory returns the concrete manager, while the template argument names the interface it
  // is registered under.
  ModuleRegistry::Register<IGameEventManager>([] { return std::make_shared<GameEventManager>(); });
  ModuleRegistry::Register<IGameStateManager>([] { return std::make_shared<GameStateManager>(); });
  RegisterCoreDataTypes();
}

}  // namespace kivo
