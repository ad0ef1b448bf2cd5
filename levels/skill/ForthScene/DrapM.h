#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/physics/Collider.h"

// The scanner of the dress-and-scan level: while the finger is down it follows a steering target that
// diagonal finger moves push about within bounds; ten touched markers (objects named "TriggerScanner")
// and a bar that has caught up end the scan.
class DrapM : public engine::Component {
 public:
  static constexpr int kMarkers = 10;
  static constexpr float kCatchUpStep = 0.1f;  // per frame
  static constexpr float kFacingReach = 0.05f;
  static constexpr float kLeastMove = 1.0f;  // pixels a frame

  DrapM();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other);

  engine::Ref<engine::GameObject> moveTo;
  float forwardSpeed = 2.0f;
  float sensitivityX = 0.0f;
  float sensitivityY = 0.0f;
  engine::Ref<engine::GameObject> lookTo;
  float mobileConst = 1.0f;
  engine::Vec3 currentPos{0.0f};
  float currentBlendValue = 0.0f;
  float expectedValue = 0.0f;
  int triggerCount = 0;
  engine::Vec2 boundaryX{0.0f};
  engine::Vec2 boundaryY{0.0f};

 private:
  void Steer();
};
