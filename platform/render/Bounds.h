/*
 * Stores a box as centre and half size and derives its corners on demand, so both Encapsulate
 * overloads go through min() and max() and back into SetMinMax. Contains and Intersects count
 * touching faces as inside.
 */
#pragma once

#include <algorithm>

#include "platform/engine/Math.h"

namespace engine {

// An axis-aligned box by centre and half size.
struct Bounds {
  Bounds() = default;
  Bounds(const Vec3& center_, const Vec3& size) : center(center_), extents(size * 0.5f) {}

  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  void SetMinMax(const Vec3& lo, const Vec3& hi) {
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
  }
  // The current box is part of the result: a default box at the origin given (2, 0, 0) gets centre
  // (1, 0, 0) and extents (1, 0, 0).
  void Encapsulate(const Vec3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
  void Encapsulate(const Bounds& b) { SetMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }
  bool Contains(const Vec3& p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
  }
  bool Intersects(const Bounds& b) const {
    Vec3 lo = min(), hi = max(), blo = b.min(), bhi = b.max();
    return lo.x <= bhi.x && hi.x >= blo.x && lo.y <= bhi.y && hi.y >= blo.y && lo.z <= bhi.z && hi.z >= blo.z;
  }
  friend bool operator==(const Bounds&, const Bounds&) = default;

  Vec3 center{0.0f};
  Vec3 extents{0.0f};
};

}  // namespace engine
