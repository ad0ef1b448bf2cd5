/*
 * Ties two settings classes to their type names in the engine's type registry, ahead of loading
 * any bundled settings.
 */
#include "platform/services/ServiceTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "platform/services/GameAnalyticsService.h"
#include "platform/services/SocialSdk.h"

namespace services {

void RegisterServiceTypes() {
  engine::TypeRegistry::RegisterAsset<GameAnalyticsSettings>("GameAnalyticsSettings");
  engine::TypeRegistry::RegisterAsset<SocialSdkSettings>("SocialSdkSettings");
}

}  // namespace services
