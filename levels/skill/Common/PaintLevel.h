#pragma once

#include <cstddef>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"

namespace kivo::skill {

// A colour index (a saved one, a scene's) into a list of `count` colours: outside the list it logs a
// warning naming `what` and gives the first colour, 0.
int ColourIndexOrFirst(int index, size_t count, std::string_view what);

// Carries a painting level's tool under the finger: while the primary pointer is held, `dragPoint`
// follows it at its own screen depth and holds `dragObject` (pinned onto it with `onMousePoint`). On the
// release the tool goes back to the scene root and, in the coverage levels, where the scene has a
// coverage counter whose trigger hits reach three quarters of its total, "IsColoringCompleted" goes to
// this object.
// Each painting level registers it under its own namespace:
//
//   {"type": "ColoringWall.DragManager", "enabled": false, "fields": {"cam": "Main Camera",
//     "dragPoint": "DragPoint", "dragObject": "Brush", "onMousePoint": true, "multiplier": 1}}
class PaintDragManager : public engine::Component {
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
  PaintDragManager() = default;
  // A drag manager without the coverage check of the release.
  struct WithoutReleaseCheck {};
  explicit PaintDragManager(WithoutReleaseCheck) : _releaseCheck(false) {}

  // The drag point moved under the finger, at its own depth from the camera.
  void FollowFinger();
  // The tool let go, and the coverage check of the release.
  void Release();

 private:
  bool _releaseCheck = true;
};

}  // namespace kivo::skill
