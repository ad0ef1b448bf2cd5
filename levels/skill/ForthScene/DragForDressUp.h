#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/input/Input.h"
#include "platform/render/SkinnedMeshRenderer.h"

// The mother's clothing in the dress-and-scan level: each swipe that leaves it raises blend shape 0 by
// 35 from where it shows; the shown weight follows 2 a frame, and at 100 the dressing is done.
class DragForDressUp : public engine::Component, public engine::ColliderPointerHandler {
 public:
  static constexpr float kFull = 100.0f;
  static constexpr float kSwipeStep = 35.0f;
  static constexpr float kLeastSwipe = 10.0f;  // pixels
  static constexpr float kFollowStep = 2.0f;   // per frame

  void Bind(engine::Fields& f) override;
  void Update() override;
  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnMouseExit() override;
  void OnMouseUp() override;

  float currentBlendValue = 0.0f;
  float expectedValue = 0.0f;
  bool isCompleted = false;
  engine::Ref<engine::GameObject> helpObj;
  engine::Vec3 lastMouseInput{0.0f};
  bool isDrag = false;
  engine::Ref<engine::SkinnedMeshRenderer> skin;
};
