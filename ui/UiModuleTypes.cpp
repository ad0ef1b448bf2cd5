#include "ui/UiModuleTypes.h"

#include "core/ModuleRegistry.h"
#include "platform/engine/TypeRegistry.h"
#include "ui/GlobalUIConfigurations.h"
#include "ui/UIEventDispatcher.h"
#include "ui/UIKivoEditableCanvas.h"
#include "ui/UIManager.h"
#include "ui/UINavigationTarget.h"
#include "ui/UIPanelBuilder.h"
#include "ui/UIPopup.h"
#include "ui/UISettings.h"

namespace kivo {

void RegisterUiModuleTypes() {
  using engine::TypeRegistry;
  TypeRegistry::RegisterAsset<UISettings>("UISettings");
  TypeRegistry::RegisterAsset<UISettingsInstaller>("UISettingsInstaller");
  TypeRegistry::RegisterAsset<GlobalUIConfigurations>("GlobalUIConfigurations");

  TypeRegistry::RegisterComponent<UINavigationTarget>("UINavigationTarget");
  TypeRegistry::RegisterComponent<UIEventDispatcher>("UIEventDispatcher");
  TypeRegistry::RegisterComponent<UIPanelInfo>("UIPanelInfo");
  TypeRegistry::RegisterComponent<UIPopup>("UIPopup");
  TypeRegistry::RegisterComponent<UIKivoEditableCanvas>("UIKivoEditableCanvas");
  TypeRegistry::RegisterComponent<UIMobileDeviceFrameCanvas>("UIMobileDeviceFrameCanvas");

  ModuleRegistry::Register<IUIManager>([] { return std::make_shared<UIManager>(); });
}

}  // namespace kivo
