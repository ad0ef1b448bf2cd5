#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/services/NativeBridge.h"

namespace kivo {

// The framework's handles on the publisher's native helper classes, each made with the engine's current
// activity.
class KivoAndroidBridge {
 public:
  // The class the next UtilsClass() answers; empty until a caller sets it.
  static inline std::string NATIVE_CLASS_NAME;

  // One object per class name, made on first use and cached. Throws services::NativeError when the
  // native side has no such class or no current activity.
  static std::shared_ptr<services::NativeObject> UtilsClass();

  // Forgets the cached objects (tests).
  static void Reset();

 private:
  static inline std::map<std::string, std::shared_ptr<services::NativeObject>> _utilsClass;
};

}  // namespace kivo
