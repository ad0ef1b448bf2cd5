#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace GiftMiniGame {

// The camera rig: it glides after its points, or after a kept gift's place, staying some way off it.
class CameraFollow : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;
  void LateUpdate() override;

  // Back to the rest position and view.
  void ResetMe();
  // Free to follow the gift being judged.
  void SetPoints();

  engine::Ref<engine::GameObject> startPoint;
  engine::Ref<engine::GameObject> startLookPoint;
  engine::Ref<engine::GameObject> currentPoint;
  engine::Ref<engine::GameObject> currentLookPoint;
  engine::Ref<engine::GameObject> followPoint;
  engine::Ref<engine::GameObject> lookAtPoint;
  float dist = 0.0f;
  float lookAtSpeed = 0.0f;
  float moveSpeed = 0.0f;
  bool toStartPos = true;
};

}  // namespace GiftMiniGame
