/*
 * Holds the points, widths and space flag of a line as plain state. Scene fields and setters write
 * the same members, and no geometry is built here. The size of the position list is the position
 * count: SetPositionCount resizes it, SetPositions replaces it, and SetPosition only writes to an
 * entry that exists.
 */
#pragma once

#include <span>
#include <vector>

#include "platform/engine/Fields.h"
#include "platform/render/Renderer.h"

namespace engine {

// A polyline of positions with a width; its material is the renderer's.
class LineRenderer final : public Renderer {
 public:
  // The renderer's own fields are bound first, then the line's.
  void Bind(Fields& f) override {
    Renderer::Bind(f);
    f("positions", _positions);
    f("startWidth", _startWidth);
    f("endWidth", _endWidth);
    f("useWorldSpace", _useWorldSpace);
  }

  int positionCount() const { return static_cast<int>(_positions.size()); }
  // New positions are (0, 0, 0).
  void SetPositionCount(int count) { _positions.resize(static_cast<size_t>(count < 0 ? 0 : count), Vec3(0.0f)); }
  // An index outside 0..positionCount - 1 is ignored (reads as (0, 0, 0)).
  void SetPosition(int index, const Vec3& position) {
    // Writing never grows the list, so the count has to be set before single points are.
    if (index >= 0 && index < positionCount()) _positions[static_cast<size_t>(index)] = position;
  }
  Vec3 GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? _positions[static_cast<size_t>(index)] : Vec3(0.0f);
  }
  // The count becomes the length of the span, whatever it was before.
  void SetPositions(std::span<const Vec3> positions) { _positions.assign(positions.begin(), positions.end()); }
  const std::vector<Vec3>& positions() const { return _positions; }

  float startWidth() const { return _startWidth; }
  float endWidth() const { return _endWidth; }
  void SetStartWidth(float w) { _startWidth = w; }
  void SetEndWidth(float w) { _endWidth = w; }
  // Both ends at once.
  void SetWidth(float w) { _startWidth = _endWidth = w; }
  bool useWorldSpace() const { return _useWorldSpace; }
  void SetUseWorldSpace(bool world) { _useWorldSpace = world; }

 private:
  std::vector<Vec3> _positions;
  float _startWidth = 1.0f;
  float _endWidth = 1.0f;
  bool _useWorldSpace = true;
};

}  // namespace engine
