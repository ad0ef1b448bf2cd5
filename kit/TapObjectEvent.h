#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/input/Input.h"

namespace kivo {

// A tap on the object's collider, named by an action text, becomes a call on the live level
// controller that handles that action; any other text does nothing.
//
//   {"type": "TapObjectEvent", "fields": {"actionStr": "YellowDrumLeft"}}   (beside a collider)
class TapObjectEvent : public engine::Component, public engine::ColliderPointerHandler {
 public:
  void Bind(engine::Fields& f) override;
  void OnMouseDown() override;

  std::string actionStr;
};

}  // namespace kivo
