/*
 * Asks the Android side to vibrate for the given milliseconds, and turns an exception from that
 * call into a logged warning.
 */
#include "ui/KivoVibration.h"

#include <exception>

#include "platform/engine/Log.h"

namespace kivo {

void KivoVibration::Vibrate(int64_t milliseconds) {
  try {
    KivoAndroidBridge::NATIVE_CLASS_NAME = VIBRATION_CLASS;
    services::NativeBridge::Current().Call(KivoAndroidBridge::UtilsClass(), "VibrateDevice", {milliseconds});
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("[Vibration] No vibration: ") + e.what());
  }
}

}  // namespace kivo
