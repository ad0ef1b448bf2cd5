#include "ui/KivoVibration.h"

#include <exception>

#include "platform/engine/Log.h"

namespace kivo {

std::shared_ptr<services::NativeObject> KivoAndroidBridge::UtilsClass() {
  if (_utilsClass) return _utilsClass;
  auto& bridge = services::NativeBridge::Current();
  auto activity = bridge.GetStatic(services::NativeBridge::kPlayerClass, "currentActivity");
  _utilsClass = bridge.NewObject(NATIVE_CLASS_NAME, {activity});
  return _utilsClass;
}

void KivoVibration::Vibrate(int64_t milliseconds) {
  try {
    KivoAndroidBridge::NATIVE_CLASS_NAME = VIBRATION_CLASS;
    services::NativeBridge::Current().Call(KivoAndroidBridge::UtilsClass(), "VibrateDevice", {milliseconds});
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("[Vibration] No vibration: ") + e.what());
  }
}

}  // namespace kivo
