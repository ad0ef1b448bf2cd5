#include "kit/paint/DBW_SegmentIndex.h"

#include <cmath>
#include <limits>

#include "kit/paint/DBW_Tree.h"

namespace kivo {

using engine::Vec3;

namespace {

// Cells entered this far (as a share of the segment) beyond the best hit are still searched, so a hit
// at an equal distance is never lost to rounding.
constexpr float kLengthSlack = 1e-4f;
// About this many cells per triangle, and never more than this many cells in all.
constexpr float kCellsPerTriangle = 2.0f;
constexpr size_t kMaxCells = size_t{1} << 22;
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();

// The cell along one axis of a coordinate `offset` from the grid's low corner. Clamped while still a
// float: across a flat extent the cell is so thin that the quotient does not fit an int.
int CellAlong(float offset, float cell, int size) {
  const float at = std::floor(offset / cell);
  if (!(at > 0.0f)) return 0;
  return at >= static_cast<float>(size - 1) ? size - 1 : static_cast<int>(at);
}

// The segment test of DBW_Helper::IntersectEdges, the same values and the same answer, with its tests
// combined instead of taken one by one: hits are rare among candidates and hard to predict.
bool Intersect(const Vec3& start, const Vec3& d, const Vec3& a, const Vec3& edge1, const Vec3& edge2, Vec3& weights,
               float& distance01) {
  const Vec3 p = glm::cross(d, edge2);
  const float det = glm::dot(edge1, p);
  const float inv = 1.0f / det;
  const Vec3 s = start - a;
  const float u = inv * glm::dot(s, p);
  const Vec3 q = glm::cross(s, edge1);
  const float v = inv * glm::dot(d, q);
  distance01 = inv * glm::dot(edge2, q);
  weights = Vec3(1.0f - u - v, u, v);
  return !(std::fabs(det) < kEpsilon) & !(u < -kEpsilon) & !(u > 1.0f) & !(v < -kEpsilon) & !(u + v > 1.0f) &
         (distance01 >= 0.0f) & (distance01 <= 1.0f);
}

// Cells per axis: cubes of about the same volume, kCellsPerTriangle of them per triangle; an axis along
// which the mesh is (nearly) flat gets one layer and the others share the count.
void ChooseSize(const Vec3& extent, size_t triangleCount, int size[3]) {
  const double target = std::min<double>(kCellsPerTriangle * static_cast<double>(triangleCount), kMaxCells);
  bool active[3] = {true, true, true};
  for (int round = 0; round < 3; ++round) {
    double product = 1.0;
    int count = 0;
    for (int a = 0; a < 3; ++a)
      if (active[a]) product *= extent[a], ++count;
    if (count == 0) break;
    const double side = std::pow(product / target, 1.0 / count);
    bool changed = false;
    for (int a = 0; a < 3; ++a) {
      if (active[a] && extent[a] < side) active[a] = false, changed = true;
    }
    if (!changed) {
      for (int a = 0; a < 3; ++a)
        size[a] = active[a] ? std::clamp(static_cast<int>(std::ceil(extent[a] / side)), 1, 4096) : 1;
      return;
    }
  }
  for (int a = 0; a < 3; ++a) size[a] = active[a] ? 2 : 1;
}

}  // namespace

DBW_BoxRay::DBW_BoxRay(const Vec3& origin, const Vec3& direction) : _origin(origin) {
  // A direction without a component along an axis gets a huge finite inverse there: the slab then spans
  // everything from inside it and nothing from outside, without the 0 x infinity of a true reciprocal.
  for (int a = 0; a < 3; ++a) _inverse[a] = std::fabs(direction[a]) > 1e-30f ? 1.0f / direction[a] : 1e30f;
}

void DBW_BoxRay::Widen(Vec3& lo, Vec3& hi) {
  const Vec3 pad = (glm::max(glm::abs(lo), glm::abs(hi)) + (hi - lo)) * 1e-5f + Vec3(1e-30f);
  lo -= pad;
  hi += pad;
}

void DBW_SegmentIndex::Clear() {
  _size[0] = _size[1] = _size[2] = 0;
  _cellStart.clear();
  _triangles.clear();
  _index.clear();
}

void DBW_SegmentIndex::Build(std::span<const std::unique_ptr<DBW_Triangle>> triangles) {
  Clear();
  if (triangles.empty()) return;
  _lo = triangles[0]->Min(), _hi = triangles[0]->Max();
  for (const auto& t : triangles) _lo = glm::min(_lo, t->Min()), _hi = glm::max(_hi, t->Max());
  DBW_BoxRay::Widen(_lo, _hi);
  ChooseSize(_hi - _lo, triangles.size(), _size);
  for (int a = 0; a < 3; ++a) _cell[a] = (_hi[a] - _lo[a]) / static_cast<float>(_size[a]);

  // A triangle goes into every cell its slightly widened box touches, so one lying on a cell face is in
  // the cells on both sides.
  const auto cellsOf = [&](const DBW_Triangle& t, int from[3], int to[3]) {
    Vec3 lo = t.Min(), hi = t.Max();
    DBW_BoxRay::Widen(lo, hi);
    for (int a = 0; a < 3; ++a) {
      from[a] = CellAlong(lo[a] - _lo[a], _cell[a], _size[a]);
      to[a] = CellAlong(hi[a] - _lo[a], _cell[a], _size[a]);
    }
  };
  const auto forEachCell = [&](const DBW_Triangle& t, auto&& fn) {
    int from[3], to[3];
    cellsOf(t, from, to);
    for (int z = from[2]; z <= to[2]; ++z)
      for (int y = from[1]; y <= to[1]; ++y)
        for (int x = from[0]; x <= to[0]; ++x) fn(CellOf(x, y, z));
  };
  const size_t cells = static_cast<size_t>(_size[0]) * static_cast<size_t>(_size[1]) * static_cast<size_t>(_size[2]);
  _cellStart.assign(cells + 1, 0);
  for (const auto& t : triangles) forEachCell(*t, [&](size_t c) { ++_cellStart[c + 1]; });
  for (size_t c = 0; c < cells; ++c) _cellStart[c + 1] += _cellStart[c];
  _triangles.resize(static_cast<size_t>(_cellStart[cells]));
  _index.resize(_triangles.size());
  std::vector<int32_t> next(_cellStart.begin(), _cellStart.end() - 1);
  for (size_t i = 0; i < triangles.size(); ++i) {
    const DBW_Triangle& t = *triangles[i];
    forEachCell(t, [&](size_t c) {
      const auto e = static_cast<size_t>(next[c]++);
      _triangles[e] = {t.PointA, t.Edge1(), t.Edge2()};
      _index[e] = static_cast<int32_t>(i);
    });
  }
}

DBW_SegmentIndex::Hit DBW_SegmentIndex::Nearest(const Vec3& start, const Vec3& end) const {
  Hit best;
  best.distance01 = 2.0f;
  if (_triangles.empty()) return best;
  const Vec3 delta = end - start;
  const float length = glm::length(delta);
  if (!(length > 0.0f)) return best;
  const Vec3 direction = delta / length;
  const DBW_BoxRay ray(start, direction);
  float leave = 0.0f;
  const float enter = ray.Enter(_lo, _hi, length, &leave);
  if (enter < 0.0f) return best;

  // Walk the cells the segment crosses, nearest first.
  const Vec3 at = start + direction * enter;
  int cell[3], step[3];
  float next[3], stride[3];
  for (int a = 0; a < 3; ++a) {
    cell[a] = CellAlong(at[a] - _lo[a], _cell[a], _size[a]);
    if (direction[a] > 0.0f) {
      step[a] = 1;
      next[a] = (_lo[a] + static_cast<float>(cell[a] + 1) * _cell[a] - start[a]) * ray.inverse()[a];
      stride[a] = _cell[a] * ray.inverse()[a];
    } else if (direction[a] < 0.0f) {
      step[a] = -1;
      next[a] = (_lo[a] + static_cast<float>(cell[a]) * _cell[a] - start[a]) * ray.inverse()[a];
      stride[a] = -_cell[a] * ray.inverse()[a];
    } else {
      step[a] = 0;
      next[a] = std::numeric_limits<float>::infinity();
      stride[a] = 0.0f;
    }
  }
  const float slack = length * kLengthSlack;
  for (;;) {
    const size_t c = CellOf(cell[0], cell[1], cell[2]);
    for (int32_t e = _cellStart[c]; e < _cellStart[c + 1]; ++e) {
      const Triangle& t = _triangles[static_cast<size_t>(e)];
      Vec3 weights;
      float distance01;
      if (Intersect(start, delta, t.a, t.edge1, t.edge2, weights, distance01) &&
          (distance01 < best.distance01 ||
           (distance01 == best.distance01 && _index[static_cast<size_t>(e)] > best.index)))
        best = {_index[static_cast<size_t>(e)], weights, distance01};
    }
    const int a = next[0] < next[1] ? (next[0] < next[2] ? 0 : 2) : (next[1] < next[2] ? 1 : 2);
    const float cellEnter = next[a];
    if (cellEnter > leave + slack) break;
    if (best.index >= 0 && cellEnter > length * best.distance01 + slack) break;
    cell[a] += step[a];
    if (cell[a] < 0 || cell[a] >= _size[a]) break;
    next[a] += stride[a];
  }
  return best;
}

}  // namespace kivo
