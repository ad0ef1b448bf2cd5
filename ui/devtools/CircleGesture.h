#pragma once

#include <vector>

#include "platform/engine/Math.h"

namespace kivo {

// Recognises circles drawn with one finger (or the held left mouse button) in one stroke. Sampled once
// per frame; a stroke that turns by more than a right angle between two sampled segments starts over.
class CircleGesture {
 public:
  // Samples the pointer and reports whether `circlesToShow` circles have been drawn in the current
  // stroke; each further circle of the same stroke reports true again.
  bool IsDone(int circlesToShow);

  const std::vector<engine::Vec2>& points() const { return _points; }
  int count() const { return _count; }

 private:
  void Sample();
  void Add(const engine::Vec2& position);
  void Restart() {
    _points.clear();
    _count = 0;
  }

  std::vector<engine::Vec2> _points;  // screen pixels
  engine::Vec2 _sum{0.0f};
  float _length = 0.0f;
  int _count = 0;
};

}  // namespace kivo
