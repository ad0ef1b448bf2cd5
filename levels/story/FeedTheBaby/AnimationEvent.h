#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace FeedTheBaby {

// On the mother: the feeding clip calls "EnableMyBaby" when she lifts the baby from the bed into her arms.
class AnimationEvent : public engine::Component {
 public:
  AnimationEvent();
  void Bind(engine::Fields& f) override;
  void EnableMyBaby();

  engine::Ref<engine::GameObject> myBaby;
  engine::Ref<engine::GameObject> bedBaby;
  engine::Ref<engine::GameObject> otherObj;
};

}  // namespace FeedTheBaby
