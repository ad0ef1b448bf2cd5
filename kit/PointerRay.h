#pragma once

#include <optional>

#include "platform/render/Camera.h"
#include "platform/render/Ray.h"

namespace kivo {

// The ray from `camera` through the primary pointer.
engine::Ray PointerRay(const engine::Camera& camera);
// The same through the main camera; none without one.
std::optional<engine::Ray> MainCameraPointerRay();

}  // namespace kivo
