#pragma once

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace GiftMiniGame {

class Gift;

// The wrapped box on the table: each tap runs the next step (ribbon, cover, the next gift), one
// animation step at a time; its clips report the ends of the steps.
class GiftBox : public engine::Component {
 public:
  GiftBox();
  void Bind(engine::Fields& f) override;
  void Update() override;

  // Ready for the next gift brought to the table.
  void ResetMe();
  // A gift of the box is still unrevealed.
  bool IsGiftAvailable() const;
  void EventCompleted();
  void ShowRibbonEffect();
  void OnRibbonFliesAwayEnd();
  void OnCoverOpenEnd();
  void OnGiftShownedCompleted(Gift& gift);

  engine::Ref<engine::Animator> anim;
  bool isCoverOpened = false;
  std::vector<engine::Ref<engine::GameObject>> listOfGifts;
  engine::Ref<engine::GameObject> ribbonEffect;
  engine::Ref<engine::GameObject> ribbon;
  float lastResetTime = 0.0f;
  bool inProgress = false;
};

// The points a kept gift flies through to its place, in order.
class GiftPoint : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  std::vector<engine::Ref<engine::GameObject>> points;
};

// A gift of the box: revealed by its clip, then judged; a kept one flies along its point's path.
class Gift : public engine::Component {
 public:
  Gift();
  void Bind(engine::Fields& f) override;
  void Update() override;

  void OnGiftShownedCompleted();
  void OnGiftTrash() {}
  // Along `path`, the animation let go.
  void MoveTo(const std::vector<engine::Ref<engine::GameObject>>& path);
  // Kept: off the box along its point's path.
  void MoveToGiftPoint();

  engine::Ref<GiftBox> giftBox;
  engine::Ref<GiftPoint> giftPoint;
  bool isGiftPoint = false;
  engine::Ref<engine::GameObject> currentFollowObj;
  bool moveTo = false;
  std::vector<engine::Ref<engine::GameObject>> points;
  int currentPoint = 0;
  float speed = 0.0f;
  bool isPlaced = false;
};

}  // namespace GiftMiniGame
