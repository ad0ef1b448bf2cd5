#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/services/NativeBridge.h"

namespace kivo {

// The bridge to the publisher's native vibration library: one native object of NATIVE_CLASS_NAME, made
// with the platform's current activity on first use and kept.
class KivoAndroidBridge {
 public:
  static inline std::string NATIVE_CLASS_NAME;
  static std::shared_ptr<services::NativeObject> UtilsClass();
  // Forgets the native object (tests).
  static void Reset() { _utilsClass.reset(); }

 private:
  static inline std::shared_ptr<services::NativeObject> _utilsClass;
};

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
