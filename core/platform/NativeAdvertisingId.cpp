#include "core/platform/NativeAdvertisingId.h"

#include <exception>
#include <memory>
#include <string>

#include "core/FrameworkBridge.h"
#include "core/platform/KivoPlatform.h"
#include "platform/services/NativeBridge.h"

namespace kivo {
namespace {

constexpr float kPollSeconds = 0.1f;

// A new plugin object per call, as the bridge's own use of the plugin does: the plugin keeps its fetch
// in state shared by all its objects.
std::shared_ptr<services::NativeObject> Plugin() {
  auto& bridge = services::NativeBridge::Current();
  auto activity = bridge.GetStatic(FrameworkBridge::playerClass, "currentActivity");
  return bridge.NewObject(FrameworkBridge::advertisingIdPluginClass, {activity});
}

void Poll(const IDFAResponseCallback& answer) {
  auto& bridge = services::NativeBridge::Current();
  try {
    if (!bridge.CallBool(Plugin(), "idfaReturned")) {
      KivoPlatform::PostDelayed(kPollSeconds, [answer] { Poll(answer); });
      return;
    }
    const std::string id = bridge.CallString(Plugin(), "returnIDFA");
    const bool limited = bridge.CallBool(Plugin(), "isLimitAdTrackingEnabled");
    answer(id, !limited, "");
  } catch (const std::exception& e) {
    answer(std::nullopt, false, e.what());
  }
}

}  // namespace

bool NativeAdvertisingId::Request(IDFAResponseCallback answer) {
  std::shared_ptr<services::NativeObject> plugin;
  try {
    plugin = Plugin();
  } catch (const std::exception&) {
    return false;  // no plugin on this device: the platform cannot provide an id
  }
  try {
    services::NativeBridge::Current().Call(plugin, "getAdId");
  } catch (const std::exception& e) {
    const std::string error = e.what();
    KivoPlatform::RunFromMainThread([answer, error] { answer(std::nullopt, false, error); });
    return true;
  }
  KivoPlatform::RunFromMainThread([answer] { Poll(answer); });
  return true;
}

}  // namespace kivo
