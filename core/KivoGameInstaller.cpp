#include "core/KivoGameInstaller.h"

#include "ads/IAdManager.h"
#include "core/IABTestingManager.h"
#include "core/IDataManager.h"
#include "core/IGameEventManager.h"
#include "core/IGameModManager.h"
#include "core/IGameStateManager.h"
#include "core/ModuleRegistry.h"
#include "measurement/IAnalyticsManager.h"
#include "measurement/IAttributionManager.h"
#include "measurement/IConsentManager.h"
#include "ui/IGameEconomicsManager.h"
#include "ui/IUIManager.h"

namespace kivo {
namespace {

template <typename I>
void BindModule(DiContainer& container) {
  if (auto factory = ModuleRegistry::Get<I>()) container.BindSingle<I>(std::move(factory));
}

}  // namespace

void KivoGameInstaller::InstallBindings(DiContainer& container) {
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
