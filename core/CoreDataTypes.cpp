/*
 * Fills two registries: the engine's type registry gets a text name for each asset class, and the
 * module registry gets a factory for each module interface. RegisterCoreTypes calls this as its
 * last step, so a caller of that function gets these entries too.
 */
#include "core/CoreDataTypes.h"

#include "core/ABTestingManager.h"
#include "core/ContentItemDetail.h"
#include "core/DataManager.h"
#include "core/GameModManager.h"
#include "core/ModuleRegistry.h"
#include "platform/engine/TypeRegistry.h"

namespace kivo {

void RegisterCoreDataTypes() {
  using engine::TypeRegistry;
  // The name is spelled out apart from the C++ type, so the class can be renamed while existing
  // files keep their spelling.
  TypeRegistry::RegisterAsset<DataSettingsInstaller>("DataSettingsInstaller");
  TypeRegistry::RegisterAsset<GameModSettingsInstaller>("GameModSettingsInstaller");
  TypeRegistry::RegisterAsset<ABTestingSettingsInstaller>("ABTestingSettingsInstaller");
  TypeRegistry::RegisterAsset<ABTestingAdapter>("ABTestingAdapter");
  TypeRegistry::RegisterAsset<FirebaseABTestingAdapter>("FirebaseABTestingAdapter");
  TypeRegistry::RegisterAsset<RemoteSettingsABTestingAdapter>("RemoteSettingsABTestingAdapter");

  // A new content detail class needs its own line here to be known by name.
  TypeRegistry::RegisterAsset<AmountDetail>("AmountDetail");
  TypeRegistry::RegisterAsset<AvailabilityDetail>("AvailabilityDetail");
  TypeRegistry::RegisterAsset<DefaultItemDetail>("DefaultItemDetail");
  TypeRegistry::RegisterAsset<IconDetail>("IconDetail");
  TypeRegistry::RegisterAsset<PackageDetail>("PackageDetail");
  TypeRegistry::RegisterAsset<PrefabDetail>("PrefabDetail");
  TypeRegistry::RegisterAsset<PriceDetail>("PriceDetail");
  TypeRegistry::RegisterAsset<RewardDetail>("RewardDetail");
  TypeRegistry::RegisterAsset<RibbonDetail>("RibbonDetail");
  TypeRegistry::RegisterAsset<ShopCategoryDetail>("ShopCategoryDetail");
  TypeRegistry::RegisterAsset<UIInfoDetail>("UIInfoDetail");
  TypeRegistry::RegisterAsset<UIPanelDetail>("UIPanelDetail");
  TypeRegistry::RegisterAsset<UIPopupDetail>("UIPopupDetail");
  TypeRegistry::RegisterAsset<UnlockDetail>("UnlockDetail");

  // Hands over a factory, not an object: a DataManager is built when the lambda runs. The
  // interface type is the key, which keeps users of the module apart from its concrete class.
  ModuleRegistry::Register<IDataManager>([] { return std::make_shared<DataManager>(); });
  ModuleRegistry::Register<IGameModManager>([] { return std::make_shared<GameModManager>(); });
  ModuleRegistry::Register<IABTestingManager>([] { return std::make_shared<ABTestingManager>(); });
}

}  // namespace kivo
