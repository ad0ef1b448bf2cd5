#pragma once

// Records pointer positions into a line renderer and a 2D edge collider, keeping a least spacing
// between points, and turns the line green when a pair matches. A scene sets it up beside both:
//
//   {"type": "LineController", "fields": {"linerender": "Line", "linecol": "Line", "distance": 0.1,
//       "green": "materials/LineGreen"}}

#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/physics/EdgeCollider2D.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"

namespace kivo {

class LineController : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;

  // Records the point unless it lies within `distance` of the last one.
  void UpadateLine(const engine::Vec3& mousepos);
  void Savepoint(const engine::Vec3& point);
  void ChangetoGreen();

  engine::Ref<engine::LineRenderer> linerender;
  engine::Ref<engine::EdgeCollider2D> linecol;
  std::optional<std::vector<engine::Vec2>> points;  // none until the first point
  std::shared_ptr<engine::Material> green;
  float distance = 0.0f;
};

}  // namespace kivo
