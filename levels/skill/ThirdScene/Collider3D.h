#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/input/Input.h"

// A tap target on one of the three men of the who-is-the-father level (1 left, 2 right, 3 middle). Taps
// count only while the question bubble shows.
class Collider3D : public engine::Component, public engine::ColliderPointerHandler {
 public:
  void Bind(engine::Fields& f) override;
  void OnMouseDown() override;

  int id = 0;
};
