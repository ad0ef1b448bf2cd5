#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/Math.h"

namespace kivo {

class DBW_Triangle;

// A ray set up for box tests, shared by the tree's searches.
class DBW_BoxRay {
 public:
  DBW_BoxRay(const engine::Vec3& origin, const engine::Vec3& direction);
  // The distances at which the ray enters the box (0 from inside) and leaves it (at most `limit`); the
  // entry is negative when it misses the box within `limit`. Free of branches: which boxes a ray enters is
  // what a search cannot predict.
  [[gnu::always_inline]] float Enter(const engine::Vec3& lo, const engine::Vec3& hi, float limit,
                                     float* leaveOut = nullptr) const {
    const engine::Vec3 t1 = (lo - _origin) * _inverse, t2 = (hi - _origin) * _inverse;
    const engine::Vec3 near = glm::min(t1, t2), far = glm::max(t1, t2);
    const float enter = std::max(std::max(near.x, near.y), std::max(near.z, 0.0f));
    const float leave = std::min(std::min(far.x, far.y), std::min(far.z, limit));
    if (leaveOut) *leaveOut = leave;
    return enter <= leave ? enter : -1.0f;
  }
  const engine::Vec3& inverse() const { return _inverse; }
  // Widens a box by a small share of its coordinates' magnitude, far above float rounding, so a triangle
  // on a box face is never missed by the box test that comes before the exact one.
  static void Widen(engine::Vec3& lo, engine::Vec3& hi);

 private:
  engine::Vec3 _origin;
  engine::Vec3 _inverse;
};

// A uniform grid of cells over a triangle tree's list, each cell holding copies of the triangles that touch
// it, walked cell by cell along a segment; it only finds the nearest hit on a segment, and fast. It answers
// what the tree's own search answers: that search tests its candidates in list order from the last,
// keeping only strictly nearer hits, so of hits at one distance the one latest in the list wins, and which
// boxes lead there plays no part.
class DBW_SegmentIndex {
 public:
  struct Hit {
    int32_t index = -1;  // in the triangle list; -1 for none
    engine::Vec3 weights{0.0f};
    float distance01 = 0.0f;
  };

  void Build(std::span<const std::unique_ptr<DBW_Triangle>> triangles);
  void Clear();
  Hit Nearest(const engine::Vec3& start, const engine::Vec3& end) const;

 private:
  struct Triangle {
    engine::Vec3 a, edge1, edge2;
  };
  size_t CellOf(int x, int y, int z) const {
    return (static_cast<size_t>(z) * static_cast<size_t>(_size[1]) + static_cast<size_t>(y)) *
               static_cast<size_t>(_size[0]) +
           static_cast<size_t>(x);
  }

  engine::Vec3 _lo{0.0f}, _hi{0.0f}, _cell{1.0f};
  int _size[3] = {0, 0, 0};
  std::vector<int32_t> _cellStart;   // cell c holds entries _cellStart[c] .. _cellStart[c + 1]
  std::vector<Triangle> _triangles;  // per entry
  std::vector<int32_t> _index;       // per entry: the triangle's place in the list
};

}  // namespace kivo
