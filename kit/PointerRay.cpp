/*
 * Builds a camera ray through the pointer's x and y; the main-camera variant returns nullopt when
 * there is no main camera.
 */
#include "kit/PointerRay.h"

#include "platform/input/Input.h"

namespace kivo {

engine::Ray PointerRay(const engine::Camera& camera) {
  engine::Vec3 pointer = engine::Input::mousePosition();
  return camera.ScreenPointToRay(engine::Vec2(pointer.x, pointer.y));
}

std::optional<engine::Ray> MainCameraPointerRay() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return std::nullopt;
  return PointerRay(*camera);
}

}  // namespace kivo
