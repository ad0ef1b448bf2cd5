/*
 * Makes KivoPlatformSettings known to the engine's type registry as an asset, under that same
 * name.
 */
#include "core/platform/CorePlatformTypes.h"

#include "core/platform/KivoPlatformSettings.h"
#include "platform/engine/TypeRegistry.h"

namespace kivo {

void RegisterCorePlatformTypes() {
  engine::TypeRegistry::RegisterAsset<KivoPlatformSettings>("KivoPlatformSettings");
}

}  // namespace kivo
