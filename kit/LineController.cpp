/*
 * Grows a drawn line and its matching edge collider point by point from pointer positions.
 */
#include "kit/LineController.h"

namespace kivo {

void LineController::Bind(engine::Fields& f) {
  f("linerender", linerender);
  f("linecol", linecol);
  f("green", green);
  f("distance", distance);
}

void LineController::UpadateLine(const engine::Vec3& mousepos) {
  if (!points) {
    points.emplace();
    Savepoint(mousepos);
    return;
  }
  // The comparison is strict: with a distance of 0.1, a point exactly 0.1 away is dropped.
  if (points->empty() || engine::math::Distance(mousepos, engine::Vec3(points->back(), 0.0f)) > distance)
    Savepoint(mousepos);
}

void LineController::Savepoint(const engine::Vec3& point) {
  if (!points) points.emplace();
  points->emplace_back(point.x, point.y);
  int count = static_cast<int>(points->size());
  if (linerender) {
    // The count grows first so that index count - 1 exists when it is written.
    linerender->SetPositionCount(count);
    linerender->SetPosition(count - 1, point);
  }
  // An edge needs two points.
  if (linecol && count >= 2) linecol->SetPoints(*points);
}

void LineController::ChangetoGreen() {
  if (linerender) linerender->SetMaterial(green);
}

}  // namespace kivo
