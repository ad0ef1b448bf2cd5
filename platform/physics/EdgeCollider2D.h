#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

// A 2D polyline collider (in its object's XY plane). It holds the line a drawing makes; there is no 2D
// simulation, so it takes part in no contact or query of the 3D world.
class EdgeCollider2D final : public Component {
 public:
  void Bind(Fields& f) override;
  bool IsBehaviour() const override { return false; }

  const std::vector<Vec2>& points() const { return _points; }
  // Refused with a log line naming the object for fewer than 2 points or a non-finite one.
  bool SetPoints(std::vector<Vec2> points);
  int pointCount() const { return static_cast<int>(_points.size()); }
  int edgeCount() const { return _points.empty() ? 0 : pointCount() - 1; }
  const Vec2& offset() const { return _offset; }
  void SetOffset(const Vec2& offset) { _offset = offset; }
  float edgeRadius() const { return _edgeRadius; }
  void SetEdgeRadius(float radius) { _edgeRadius = radius; }
  bool isTrigger() const { return _isTrigger; }
  void SetIsTrigger(bool trigger) { _isTrigger = trigger; }

 private:
  std::vector<Vec2> _points{{-0.5f, 0.0f}, {0.5f, 0.0f}};
  Vec2 _offset{0.0f};
  float _edgeRadius = 0.0f;
  bool _isTrigger = false;
};

}  // namespace engine
