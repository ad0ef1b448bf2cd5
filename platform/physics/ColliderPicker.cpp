/*
 * Finds the object under a screen point by turning the point into a ray and casting it through the
 * physics world; the input system keeps the picker as a callback.
 */
#include "platform/physics/ColliderPicker.h"

#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace engine {

GameObject* PickCollider(const Ray& ray) {
  RaycastHit hit;
  if (!Physics::Raycast(ray, hit, kInfinity, kAllLayers, QueryTriggerInteraction::UseGlobal)) return nullptr;
  return hit.collider ? &hit.collider->gameObject() : nullptr;
}

void InstallColliderPicker(RayThroughScreen rayThrough) {
  InputSystem::Current().SetColliderPicker([rayThrough = std::move(rayThrough)](const Vec2& point) -> GameObject* {
    // Calling an empty std::function would throw, so it is tested first.
    auto ray = rayThrough ? rayThrough(point) : std::nullopt;
    return ray ? PickCollider(*ray) : nullptr;
  });
}

void InstallMainCameraPicker() {
  InstallColliderPicker([](const Vec2& point) -> std::optional<Ray> {
    // Looked up on each pick, so a change of main camera takes effect.
    Camera* camera = Camera::main();
    if (!camera) return std::nullopt;
    return camera->ScreenPointToRay(point);
  });
}

}  // namespace engine
