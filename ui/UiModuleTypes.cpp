/*
 * Ties the UI module's C++ types to the names used in asset and scene data, and its manager
 * interfaces to the classes that implement them. One function does it all in three steps: asset
 * types, then component types, then module factories. The first two go to the engine's type
 * registry under a string name, the last to the module registry under an interface type. Nothing
 * else happens here, so a new UI component needs its header included above and one more line in
 * the function.
 */
#include "ui/UiModuleTypes.h"

#include "core/ModuleRegistry.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "ui/GameEconomicsController.h"
#include "ui/GameEconomicsManager.h"
#include "ui/GlobalUIConfigurations.h"
#include "ui/KivoEconomyScreens.h"
#include "ui/KivoShopScreen.h"
#include "ui/UIDailySpinScreen.h"
#include "ui/UIEventDispatcher.h"
#include "ui/UIIngameRewardedAdButton.h"
#include "ui/UIKivoEditableCanvas.h"
#include "ui/UILevelProgress.h"
#include "ui/UILevelProgressSegmented.h"
#include "ui/UIManager.h"
#include "ui/UINavigationTarget.h"
#include "ui/UIPanelBuilder.h"
#include "ui/UIPopup.h"
#include "ui/UIResultScreen.h"
#include "ui/UIRetryScreen.h"
#include "ui/UIRewardEntry.h"
#include "ui/UISettings.h"
#include "ui/UIShopPanel.h"
#include "ui/UISmallComponents.h"
#include "ui/VerticalGrowingGrid.h"

namespace kivo {

// Has to run before any asset or scene that uses these names is loaded, and before a manager is
// requested through its interface.
void RegisterUiModuleTypes() {
  using engine::TypeRegistry;
  // Asset types are registered through a call of their own, apart from the components below. The
  // string is the stored name: if a class is renamed, keep its string or update the data that uses
  // it, because the compiler cannot check that the two agree.
  TypeRegistry::RegisterAsset<UISettings>("UISettings");
  TypeRegistry::RegisterAsset<UISettingsInstaller>("UISettingsInstaller");
  TypeRegistry::RegisterAsset<GlobalUIConfigurations>("GlobalUIConfigurations");
  TypeRegistry::RegisterAsset<GameEconomicsSettings>("GameEconomicsSettings");
  TypeRegistry::RegisterAsset<GameEconomicsSettingsInstaller>("GameEconomicsSettingsInstaller");
  TypeRegistry::RegisterAsset<EconomicsItemData>("EconomicsItemData");

  TypeRegistry::RegisterComponent<UINavigationTarget>("UINavigationTarget");
  TypeRegistry::RegisterComponent<UIEventDispatcher>("UIEventDispatcher");
  // Some types, such as this one, have no header of their own name in the include list; they come
  // from one of the other headers there.
  TypeRegistry::RegisterComponent<UIPanelInfo>("UIPanelInfo");
  TypeRegistry::RegisterComponent<UIPopup>("UIPopup");
  TypeRegistry::RegisterComponent<UIKivoEditableCanvas>("UIKivoEditableCanvas");
  TypeRegistry::RegisterComponent<UIMobileDeviceFrameCanvas>("UIMobileDeviceFrameCanvas");
  // The result screen's template renders its rotating coin with a camera of its own.
  TypeRegistry::RegisterComponent<engine::Camera>("Camera");
  TypeRegistry::RegisterComponent<UIResultScreen>("UIResultScreen");
  TypeRegistry::RegisterComponent<UIRetryScreen>("UIRetryScreen");
  TypeRegistry::RegisterComponent<UIRewardEntry>("UIRewardEntry");
  // The panel, its offer items and its tabs are separate components, so each needs its own entry
  // although they work together as one shop.
  TypeRegistry::RegisterComponent<UIShopPanel>("UIShopPanel");
  TypeRegistry::RegisterComponent<UIShopOfferItem>("UIShopOfferItem");
  TypeRegistry::RegisterComponent<UIShopTab>("UIShopTab");
  TypeRegistry::RegisterComponent<UIButtonIconPosition>("UIButtonIconPosition");
  TypeRegistry::RegisterComponent<UIIngameRewardedAdButton>("UIIngameRewardedAdButton");
  TypeRegistry::RegisterComponent<UILevelProgressSegmented>("UILevelProgressSegmented");
  TypeRegistry::RegisterComponent<UIPopupOpener>("UIPopupOpener");
  TypeRegistry::RegisterComponent<UIRateUsPopup>("UIRateUsPopup");
  TypeRegistry::RegisterComponent<UIRateUsPopupAnimations>("UIRateUsPopupAnimations");
  // The spelling with three e's matches the class name and is part of the stored name, so
  // correcting it in one place alone would break the match.
  TypeRegistry::RegisterComponent<UIRateUsFeeedbackPopupAnimations>("UIRateUsFeeedbackPopupAnimations");
  TypeRegistry::RegisterComponent<UIRewardEntryBurstEffect>("UIRewardEntryBurstEffect");
  TypeRegistry::RegisterComponent<UISettingsButton>("UISettingsButton");
  TypeRegistry::RegisterComponent<UITapToPlayAnimation>("UITapToPlayAnimation");
  TypeRegistry::RegisterComponent<VerticalGrowingGrid>("VerticalGrowingGrid");
  TypeRegistry::RegisterComponent<GameEconomicsController>("GameEconomicsController");
  // The Kivo screens have entries of their own beside the UI ones: KivoResultScreen and
  // UIResultScreen are two distinct names, and data picks one by its string.
  TypeRegistry::RegisterComponent<KivoResultScreen>("KivoResultScreen");
  TypeRegistry::RegisterComponent<KivoRetryScreen>("KivoRetryScreen");
  TypeRegistry::RegisterComponent<KivoRateUsPopup>("KivoRateUsPopup");
  TypeRegistry::RegisterComponent<KivoCurrencyUI>("KivoCurrencyUI");
  TypeRegistry::RegisterComponent<KivoShopButton>("KivoShopButton");
  TypeRegistry::RegisterComponent<KivoRewardedButton>("KivoRewardedButton");
  TypeRegistry::RegisterComponent<KivoShopScreen>("KivoShopScreen");
  TypeRegistry::RegisterComponent<ItemCategoryPage>("ItemCategoryPage");
  TypeRegistry::RegisterComponent<KivoShopItem>("KivoShopItem");
  TypeRegistry::RegisterComponent<URLOpener>("URLOpener");
  TypeRegistry::RegisterComponent<UIDailySpinScreen>("UIDailySpinScreen");
  TypeRegistry::RegisterComponent<UIDailySpinPiePart>("UIDailySpinPiePart");
  TypeRegistry::RegisterComponent<UIDailySpinPrizeEntry>("UIDailySpinPrizeEntry");
  TypeRegistry::RegisterComponent<UILevelProgress>("UILevelProgress");
  TypeRegistry::RegisterComponent<UICurrencyEntry>("UICurrencyEntry");
  TypeRegistry::RegisterComponent<UIButtonNotification>("UIButtonNotification");
  TypeRegistry::RegisterComponent<UIToggleButton>("UIToggleButton");
  TypeRegistry::RegisterComponent<UISubSettingsButton>("UISubSettingsButton");
  TypeRegistry::RegisterComponent<UIRateUsButton>("UIRateUsButton");

  // The key is the interface, so callers ask for IUIManager and need not know UIManager. The
  // lambda captures nothing and builds a new manager each time the registry calls it.
  ModuleRegistry::Register<IUIManager>([] { return std::make_shared<UIManager>(); });
  ModuleRegistry::Register<IGameEconomicsManager>([] { return std::make_shared<GameEconomicsManager>(); });
}

}  // namespace kivo
