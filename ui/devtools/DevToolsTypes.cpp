/*
 * Ties the panel and quality classes to the string names under which the engine's type registry
 * knows them. A name is a literal and is not derived from the class, so renaming a class leaves
 * its templates valid, while changing a string cuts off templates that still use the old one.
 */
#include "ui/devtools/DevToolsTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "ui/devtools/AdaptiveQualitySettings.h"
#include "ui/devtools/AdminPanel.h"
#include "ui/devtools/AdminPanelPages.h"
#include "ui/devtools/EventPage.h"
#include "ui/devtools/InitStepsPage.h"
#include "ui/devtools/RemotePage.h"

namespace kivo {

void RegisterDevToolsTypes() {
  using engine::TypeRegistry;
  // Each string repeats its class name by hand, and the compiler does not check that the two
  // agree.
  TypeRegistry::RegisterComponent<AdaptiveQualitySettings>("AdaptiveQualitySettings");
  TypeRegistry::RegisterComponent<AdminPanelController>("AdminPanelController");
  TypeRegistry::RegisterComponent<AdminPanelToggleBehaviour>("AdminPanelToggleBehaviour");
  TypeRegistry::RegisterComponent<TabsController>("TabsController");
  TypeRegistry::RegisterComponent<TabButtonElement>("TabButtonElement");
  TypeRegistry::RegisterComponent<FPSCounter>("FPSCounter");
  TypeRegistry::RegisterComponent<ProfilePageElement>("ProfilePageElement");
  TypeRegistry::RegisterComponent<AdNetworksPageElement>("AdNetworksPageElement");
  TypeRegistry::RegisterComponent<AdNetworkEntryElement>("AdNetworkEntryElement");
  TypeRegistry::RegisterComponent<LogPageElement>("LogPageElement");
  TypeRegistry::RegisterComponent<LogPageEntryElement>("LogPageEntryElement");
  TypeRegistry::RegisterComponent<ExpandableUI>("ExpandableUI");
  TypeRegistry::RegisterComponent<EventPageElement>("EventPageElement");
  TypeRegistry::RegisterComponent<EventEntryElement>("EventEntryElement");
  TypeRegistry::RegisterComponent<InitStepsPageElement>("InitStepsPageElement");
  TypeRegistry::RegisterComponent<InitStepEntryElement>("InitStepEntryElement");
  TypeRegistry::RegisterComponent<RemotePageElement>("RemotePageElement");
  TypeRegistry::RegisterComponent<RemoteConfigEntryElement>("RemoteConfigEntryElement");
  // The only entry registered as an asset rather than a component, so it needs the other registry
  // call.
  TypeRegistry::RegisterAsset<TabPageConfiguration>("TabPageConfiguration");
}

}  // namespace kivo
