#pragma once

// A waypoint walker: once a scene sets `moveTo`, it walks through its waypoints in order and stands
// at the last one. A scene sets it up beside the walker's animator:
//
//   {"type": "ThirdScene.FatherController", "fields": {"forwardSpeed": 5,
//       "objs": ["Path/Door", "Path/Sofa"]}}

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"

namespace ThirdScene {

class FatherController : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  engine::Ref<engine::Animator> anim;
  float forwardSpeed = 5.0f;
  bool moveTo = false;
  std::vector<engine::Ref<engine::GameObject>> objs;
  int currentCount = 0;
  float dist = 0.0f;
};

}  // namespace ThirdScene
