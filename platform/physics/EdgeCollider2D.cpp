/*
 * Holds a 2D polyline with its offset, radius and trigger flag, and replaces the line only with a
 * valid one.
 */
#include "platform/physics/EdgeCollider2D.h"

#include <cmath>

#include "platform/engine/Fields.h"
#include "platform/engine/Log.h"

namespace engine {

void EdgeCollider2D::Bind(Fields& f) {
  // Reading fills a copy so that loaded points pass the checks in SetPoints; if refused, the old
  // line stays, though the other fields are already taken.
  std::vector<Vec2> points = _points;
  f("points", points);
  f("offset", _offset);
  f("edgeRadius", _edgeRadius);
  f("isTrigger", _isTrigger);
  if (f.IsReading()) SetPoints(std::move(points));
}

bool EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
  if (points.size() < 2) {
    Log::Error("[Physics] EdgeCollider2D on '" + name() + "' refused " + std::to_string(points.size()) +
               " points: an edge needs 2 or more");
    return false;
  }
  for (const auto& p : points) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
      Log::Error("[Physics] EdgeCollider2D on '" + name() + "' refused a point that is not a finite number");
      return false;
    }
  }
  _points = std::move(points);
  return true;
}

}  // namespace engine
