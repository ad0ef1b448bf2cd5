/*
 * Links the registry of module factories to the dependency container: InstallBindings passes
 * eleven interfaces to BindModule, which looks up a factory for each and hands it over if there is
 * one.
 */
#include "core/KivoGameInstaller.h"

#include "core/IABTestingManager.h"
#include "core/IDataManager.h"
#include "core/IGameEventManager.h"
#include "core/IGameModManager.h"
#include "core/IGameStateManager.h"
#include "core/ModuleRegistry.h"
#include "core/contracts/IAdManager.h"
#include "core/contracts/IAnalyticsManager.h"
#include "core/contracts/IAttributionManager.h"
#include "core/contracts/IConsentManager.h"
#include "core/contracts/IGameEconomicsManager.h"
#include "core/contracts/IUIManager.h"

namespace kivo {
namespace {

template <typename I>
void BindModule(DiContainer& container) {
  if (auto factory = ModuleRegistry::Get<I>()) container.BindSingle<I>(std::move(factory));
}

}  // namespace

void KivoGameInstaller::InstallBindings(DiContainer& container) {
  // Initialization follows a different order, set in KivoGameManager::Start, which begins with the
  // game event module.
  BindModule<IABTestingManager>(container);
  BindModule<IGameStateManager>(container);
  BindModule<IDataManager>(container);
  BindModule<IAdManager>(container);
  BindModule<IAnalyticsManager>(container);
  BindModule<IAttributionManager>(container);
  BindModule<IUIManager>(container);
  BindModule<IGameEventManager>(container);
  BindModule<IGameModManager>(container);
  BindModule<IGameEconomicsManager>(container);
  BindModule<IConsentManager>(container);
}

}  // namespace kivo
