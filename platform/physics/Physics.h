#pragma once

#include <limits>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/render/Ray.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// Whether a query sees trigger colliders; UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

inline constexpr int kAllLayers = -1;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// True when `layer` (0..31) is in `mask`; a layer outside 0..31 is in no mask.
inline bool LayerInMask(int layer, int mask) {
  return layer >= 0 && layer < 32 && (static_cast<unsigned>(mask) & (1u << static_cast<unsigned>(layer))) != 0;
}

// One ray-cast hit. On a mesh collider the triangle index is the index in the mesh's triangle list over
// all sub-meshes (Mesh::triangles() / 3) and the texture coordinates are interpolated at the hit; on other
// shapes the triangle index is -1 and both texture coordinates are (0, 0).
struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
  Ref<Collider> collider;
  int triangleIndex = -1;
  Vec2 textureCoord{0.0f};
  Vec2 textureCoord2{0.0f};

  Rigidbody* rigidbody() const;
  Transform* transform() const;
};

// The scene-wide physics queries and settings of the current engine's world.
class Physics {
 public:
  static Vec3 gravity();
  static void SetGravity(const Vec3& gravity);
  // What QueryTriggerInteraction::UseGlobal means; true by default.
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  // The closest hit along the ray within maxDistance on the layers of layerMask. A ray that starts inside
  // a box, sphere or capsule does not hit it; mesh colliders are hit from the side their triangles face.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity, int layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                      int layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, float maxDistance = kInfinity, int layerMask = kAllLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider the ray hits (one hit each), nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity, int layerMask = kAllLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Colliders touching or inside the sphere, in the order they were enabled.
  static std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, int layerMask = kAllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace engine
