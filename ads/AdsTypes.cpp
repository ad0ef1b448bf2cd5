/*
 * Registers the ad module's asset types by name and a factory for its manager, which has to happen
 * before either is looked up.
 */
#include "ads/AdsTypes.h"

#include "ads/AdManager.h"
#include "ads/AdManagerInitializationStep.h"
#include "ads/AdSettings.h"
#include "ads/MAXSDKInitializationStep.h"
#include "core/ModuleRegistry.h"
#include "platform/engine/TypeRegistry.h"

namespace kivo {

void RegisterAdsTypes() {
  engine::TypeRegistry::RegisterAsset<AdSettings>("AdSettings");
  engine::TypeRegistry::RegisterAsset<AdSettingsInstaller>("AdSettingsInstaller");
  engine::TypeRegistry::RegisterAsset<AdManagerInitializationStep>("AdManagerInitializationStep");
  engine::TypeRegistry::RegisterAsset<MAXSDKInitializationStep>("MAXSDKInitializationStep");
  // No manager is created here; each run of the lambda makes a new one.
  ModuleRegistry::Register<IAdManager>([] { return std::make_shared<AdManager>(); });
}

}  // namespace kivo
