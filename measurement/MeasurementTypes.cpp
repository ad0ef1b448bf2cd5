/*
 * Binds the measurement classes to the text names used in files, and binds three module interfaces
 * to factories. Assets are registered first, then components, then modules, all from one function
 * that also brings in the service types.
 */
#include "measurement/MeasurementTypes.h"

#include "core/ModuleRegistry.h"
#include "measurement/AdjustAttributionAdaptor.h"
#include "measurement/AdjustSDKInitializationStep.h"
#include "measurement/AnalyticsManager.h"
#include "measurement/AnalyticsSettings.h"
#include "measurement/AttributionManager.h"
#include "measurement/AttributionSettings.h"
#include "measurement/ConsentInitializationStep.h"
#include "measurement/ConsentManagementUI.h"
#include "measurement/ConsentManager.h"
#include "measurement/FacebookAnalyticsAdaptor.h"
#include "measurement/FacebookSDKInitializationStep.h"
#include "measurement/FirebaseAnalyticsAdaptor.h"
#include "measurement/FirebaseAnalyticsInitializationStep.h"
#include "measurement/GDPRPopupUI.h"
#include "measurement/GameAnalyticsAdaptor.h"
#include "measurement/GameAnalyticsSDKInitializationStep.h"
#include "measurement/KivoPlatformAnalyticsAdaptor.h"
#include "measurement/NewConsentPopUp.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/services/ServiceTypes.h"

namespace kivo {

void RegisterMeasurementTypes() {
  using engine::TypeRegistry;
  // The services' own registration runs from here, so one call covers both sets of names.
  services::RegisterServiceTypes();
  // The string and the template argument are independent, and the compiler does not compare them.
  // Renaming a class can leave its string alone; changing the string cuts off files that still use
  // the old name.
  TypeRegistry::RegisterAsset<AnalyticsSettings>("AnalyticsSettings");
  TypeRegistry::RegisterAsset<AnalyticsSettingsInstaller>("AnalyticsSettingsInstaller");
  TypeRegistry::RegisterAsset<KivoPlatformAnalyticsAdaptor>("KivoPlatformAnalyticsAdaptor");
  TypeRegistry::RegisterAsset<FirebaseAnalyticsAdaptor>("FirebaseAnalyticsAdaptor");
  TypeRegistry::RegisterAsset<GameAnalyticsAdaptor>("GameAnalyticsAdaptor");
  TypeRegistry::RegisterAsset<FacebookAnalyticsAdaptor>("FacebookAnalyticsAdaptor");
  TypeRegistry::RegisterAsset<FirebaseAnalyticsInitializationStep>("FirebaseAnalyticsInitializationStep");
  TypeRegistry::RegisterAsset<GameAnalyticsSDKInitializationStep>("GameAnalyticsSDKInitializationStep");
  TypeRegistry::RegisterAsset<FacebookSDKInitializationStep>("FacebookSDKInitializationStep");
  TypeRegistry::RegisterAsset<AttributionSettings>("AttributionSettings");
  TypeRegistry::RegisterAsset<AttributionSettingsInstaller>("AttributionSettingsInstaller");
  TypeRegistry::RegisterAsset<AdjustAttributionAdaptor>("AdjustAttributionAdaptor");
  TypeRegistry::RegisterAsset<AdjustSDKInitializationStep>("AdjustSDKInitializationStep");
  TypeRegistry::RegisterAsset<ConsentSettings>("ConsentSettings");
  TypeRegistry::RegisterAsset<ConsentSettingsInstaller>("ConsentSettingsInstaller");
  TypeRegistry::RegisterAsset<ConsentInitializationStep>("ConsentInitializationStep");

  // Types that sit on a game object, such as those derived from engine::Component, take this route
  // instead of RegisterAsset.
  TypeRegistry::RegisterComponent<NewConsentPopUp>("NewConsentPopUp");
  // Declared together with NewConsentPopUp, hence no include of its own.
  TypeRegistry::RegisterComponent<SetActiveRelay>("SetActiveRelay");
  TypeRegistry::RegisterComponent<ConsentManagementUI>("ConsentManagementUI");
  TypeRegistry::RegisterComponent<ConsentButton>("ConsentButton");
  TypeRegistry::RegisterComponent<PartnerToggle>("PartnerToggle");
  TypeRegistry::RegisterComponent<GDPRPopupUI>("GDPRPopupUI");
  TypeRegistry::RegisterComponent<UIConsentPopupOpener>("UIConsentPopupOpener");

  // What is stored is a factory under the interface type: no manager is built until the registry
  // runs the lambda, and lookups must name the interface, not the class.
  ModuleRegistry::Register<IAnalyticsManager>([] { return std::make_shared<AnalyticsManager>(); });
  ModuleRegistry::Register<IAttributionManager>([] { return std::make_shared<AttributionManager>(); });
  ModuleRegistry::Register<IConsentManager>([] { return std::make_shared<ConsentManager>(); });
}

}  // namespace kivo
