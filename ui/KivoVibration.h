#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/KivoAndroidBridge.h"

namespace kivo {

// Vibrates the device through the native vibration library. Without the library (off Android, or not
// installed) it logs and does nothing.
class KivoVibration {
 public:
  // Setting: the native class of the vibration library.
  static inline std::string VIBRATION_CLASS = "com.kivo.vibration.KivoVibration";

  static void Vibrate(int64_t milliseconds);
  static void VibrateSoft() { Vibrate(100); }
  static void VibrateMedium() { Vibrate(250); }
  static void VibrateHard() { Vibrate(500); }
};

class KivoVibrationInitializer {
 public:
  static void Init() {}
};

class KivoVibrationiOSBridge {};

}  // namespace kivo
