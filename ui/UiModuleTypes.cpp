#include "ui/UiModuleTypes.h"

#include "core/ModuleRegistry.h"
#include "platform/engine/TypeRegistry.h"
#include "ui/GameEconomicsManager.h"
#include "ui/GlobalUIConfigurations.h"
#include "ui/UIEventDispatcher.h"
#include "ui/UIKivoEditableCanvas.h"
#include "ui/UIManager.h"
#include "ui/UINavigationTarget.h"
#include "ui/UIPanelBuilder.h"
#include "ui/UIPopup.h"
#include "ui/UIResultScreen.h"
#include "ui/UIRetryScreen.h"
#include "ui/UIRewardEntry.h"
#include "ui/UISettings.h"
#include "ui/UIShopPanel.h"

namespace kivo {

void RegisterUiModuleTypes() {
  using engine::TypeRegistry;
  TypeRegistry::RegisterAsset<UISettings>("UISettings");
  TypeRegistry::RegisterAsset<UISettingsInstaller>("UISettingsInstaller");
  TypeRegistry::RegisterAsset<GlobalUIConfigurations>("GlobalUIConfigurations");
  TypeRegistry::RegisterAsset<GameEconomicsSettings>("GameEconomicsSettings");
  TypeRegistry::RegisterAsset<GameEconomicsSettingsInstaller>("GameEconomicsSettingsInstaller");

  TypeRegistry::RegisterComponent<UINavigationTarget>("UINavigationTarget");
  TypeRegistry::RegisterComponent<UIEventDispatcher>("UIEventDispatcher");
  TypeRegistry::RegisterComponent<UIPanelInfo>("UIPanelInfo");
  TypeRegistry::RegisterComponent<UIPopup>("UIPopup");
  TypeRegistry::RegisterComponent<UIKivoEditableCanvas>("UIKivoEditableCanvas");
  TypeRegistry::RegisterComponent<UIMobileDeviceFrameCanvas>("UIMobileDeviceFrameCanvas");
  TypeRegistry::RegisterComponent<UIResultScreen>("UIResultScreen");
  TypeRegistry::RegisterComponent<UIRetryScreen>("UIRetryScreen");
  TypeRegistry::RegisterComponent<UIRewardEntry>("UIRewardEntry");
  TypeRegistry::RegisterComponent<UIShopPanel>("UIShopPanel");
  TypeRegistry::RegisterComponent<UIShopOfferItem>("UIShopOfferItem");
  TypeRegistry::RegisterComponent<UIShopTab>("UIShopTab");

  ModuleRegistry::Register<IUIManager>([] { return std::make_shared<UIManager>(); });
  ModuleRegistry::Register<IGameEconomicsManager>([] { return std::make_shared<GameEconomicsManager>(); });
}

}  // namespace kivo
