#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"

namespace kivo::skill {

// The painting levels' drag manager: while the finger is down the drag point follows it at its own
// screen depth and carries the tool (pinned onto it with `onMousePoint`); on release the tool is let go
// and, when the scene's coverage counter has counted enough trigger hits, "IsColoringCompleted" goes to
// this object. Each level registers it under its own name:
//
//   {"type": "DrawWithBabyMiniGame.DragManager", "fields": {"cam": "Main Camera", "dragPoint": "DragPoint",
//     "dragObject": "Crayon", "onMousePoint": true, "multiplier": 1}}
class DragManager : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;

  bool onMousePoint = false;
  bool startDrag = false;
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::GameObject> dragPoint;
  engine::Ref<engine::GameObject> dragObject;
  float multiplier = 1.0f;

 protected:
  // The nail level's drag manager only carries its tool.
  bool reportsCoverageOnRelease = true;
};

}  // namespace kivo::skill
