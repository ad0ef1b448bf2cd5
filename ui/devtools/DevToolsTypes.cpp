#include "ui/devtools/DevToolsTypes.h"

#include "platform/engine/TypeRegistry.h"
#include "ui/devtools/AdaptiveQualitySettings.h"

namespace kivo {

void RegisterDevToolsTypes() {
  using engine::TypeRegistry;
  TypeRegistry::RegisterComponent<AdaptiveQualitySettings>("AdaptiveQualitySettings");
}

}  // namespace kivo
