/*
 * Reads the advertising identifier by starting the native plugin's lookup, polling for its end,
 * then copying the answer into the caller's task.
 */
#include "core/FrameworkBridge.h"

#include <exception>

namespace kivo {

std::shared_ptr<services::NativeObject> FrameworkBridge::UtilsClass() {
  auto& bridge = services::NativeBridge::Current();
  auto activity = bridge.GetStatic(playerClass, "currentActivity");
  _utilsClass = bridge.NewObject(NATIVE_CLASS_NAME, {activity});
  return _utilsClass;
}

engine::Routine FrameworkBridge::GetAdvertisingInfo(std::shared_ptr<AdvertisingInfoTask> task) {
  std::string error;
  try {
    auto& bridge = services::NativeBridge::Current();
    // Must come before the first UtilsClass call, which instantiates whatever class this name
    // holds.
    NATIVE_CLASS_NAME = advertisingIdPluginClass;
    bridge.Call(UtilsClass(), "getAdId");
    while (!bridge.CallBool(UtilsClass(), "idfaReturned")) co_await engine::WaitRealtime(0.1f);
    AdvertisingInfo info;
    info.IDFA = bridge.CallString(UtilsClass(), "returnIDFA");
    info.IsLimitAdTrackingEnabled = bridge.CallBool(UtilsClass(), "isLimitAdTrackingEnabled");
    task->Result = info;
  } catch (const std::exception& e) {
    error = e.what();
  }
  // IsCompleted is set last, so code that waits for it finds Result or Error already filled; an
  // empty Error goes with a filled Result.
  task->Error = error;
  task->IsCompleted = true;
}

}  // namespace kivo
