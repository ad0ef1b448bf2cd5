#include "core/KivoAndroidBridge.h"

namespace kivo {

std::shared_ptr<services::NativeObject> KivoAndroidBridge::UtilsClass() {
  // Keyed by class name: a handle made for one class never answers for another.
  if (auto it = _utilsClass.find(NATIVE_CLASS_NAME); it != _utilsClass.end()) return it->second;
  auto& bridge = services::NativeBridge::Current();
  auto activity = bridge.GetStatic(services::NativeBridge::kPlayerClass, "currentActivity");
  auto object = bridge.NewObject(NATIVE_CLASS_NAME, {activity});
  _utilsClass[NATIVE_CLASS_NAME] = object;
  return object;
}

void KivoAndroidBridge::Reset() {
  NATIVE_CLASS_NAME.clear();
  _utilsClass.clear();
}

}  // namespace kivo
