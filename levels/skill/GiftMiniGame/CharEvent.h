#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace GiftMiniGame {

class GiftBox;

// Clip events of the character who brings and discards the gifts: the wrapped gift changes places.
class CharEvent : public engine::Component {
 public:
  CharEvent();
  void Bind(engine::Fields& f) override;

  void EnableHandGift();
  void EnableTableGift();
  void TrashStart();
  void TrashEnd();

  engine::Ref<engine::GameObject> handGift;
  engine::Ref<engine::GameObject> sofaGift;
  engine::Ref<engine::GameObject> tableGift;
  engine::Ref<engine::GameObject> handTrashGift;
  engine::Ref<engine::GameObject> sofaTrashGift;
  engine::Ref<GiftBox> giftBox;
};

}  // namespace GiftMiniGame
