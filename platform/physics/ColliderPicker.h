#pragma once

#include <functional>
#include <optional>

#include "platform/engine/GameObject.h"
#include "platform/render/Ray.h"

namespace engine {

// The camera's ray through a screen point; empty when there is no camera to cast from.
using RayThroughScreen = std::function<std::optional<Ray>(const Vec2& screenPoint)>;

// The object of the first collider the ray hits (all layers; triggers as Physics::queriesHitTriggers
// says), or none.
GameObject* PickCollider(const Ray& ray);

// Gives the current engine's input system the picker its collider pointer events (down, drag, up,
// click, enter, exit) use: the object under the pointer along `rayThrough`.
void InstallColliderPicker(RayThroughScreen rayThrough);
// The same along the main camera's ray through the pointer (no main camera: nothing is under it).
void InstallMainCameraPicker();

}  // namespace engine
