#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace BabyGrows {

// On the newborn's model: its change clip calls "ChangeBaby" to show the one-year-old in its place.
class AnimationEvent : public engine::Component {
 public:
  AnimationEvent();
  void Bind(engine::Fields& f) override;
  void ChangeBaby();

  engine::Ref<engine::GameObject> AYearBaby;
};

}  // namespace BabyGrows
