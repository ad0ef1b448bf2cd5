#pragma once

#include "platform/engine/Math.h"

namespace engine {

// A half-line: what the camera casts through a screen point and what physics ray casts take.
struct Ray {
  Ray() = default;
  // The direction is normalized; a zero direction stays zero (such a ray hits nothing).
  Ray(const Vec3& origin_, const Vec3& direction_) : origin(origin_), direction(Normalized(direction_)) {}

  Vec3 GetPoint(float distance) const { return origin + direction * distance; }

  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};

 private:
  static Vec3 Normalized(const Vec3& d) {
    float len = glm::length(d);
    return len > 0.0f ? d / len : Vec3(0.0f);
  }
};

}  // namespace engine
