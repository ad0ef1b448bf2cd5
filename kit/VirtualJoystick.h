#pragma once

// The on-screen joystick that skill levels read for steering, and its floating wrapper that jumps
// under the finger. A scene sets them up on UI elements:
//
//   {"name": "JoystickArea", "components": [{"type": "Image"},
//       {"type": "MoveableJoystic", "fields": {"joystic": "Canvas/JoystickArea/Joystick"}}],
//    "children": [{"name": "Joystick", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [300, 300]}},
//       {"type": "Image"}, {"type": "VirtualJoystick", "fields": {
//           "_imgBackground": "Canvas/JoystickArea/Joystick", "_imgJoystick": "Canvas/JoystickArea/Joystick/Knob"}}],
//       "children": [{"name": "Knob", "components": [{"type": "Image", "fields": {"raycastTarget": false}}]}]}]}

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace kivo {

class VirtualJoystick : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IDragHandler,
                        public engine::IPointerUpHandler {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  // Knob to the centre, values 0, not running.
  void ResetData();

  // -1..1, 0 at rest.
  float HorizontalValue() const { return _horizontalValue; }
  float VerticalValue() const { return _verticalValue; }
  // The finger is above the background, within a third of its width of the centre line.
  bool IsRun() const { return _isRun; }

  engine::Ref<engine::Image> _imgBackground;
  engine::Ref<engine::Image> _imgJoystick;
  float _backgroundWidth = 0.0f;
  float _backgroundHalfWidth = 0.0f;
  float _minBackgroundRunWidth = 0.0f;
  float _fingerPositionX = 0.0f;
  float _fingerPostionY = 0.0f;

 private:
  void Follow(const engine::PointerEventData& eventData);

  float _horizontalValue = 0.0f;
  float _verticalValue = 0.0f;
  bool _isRun = false;
};

// A joystick that jumps under the finger where the player presses its area, then steers as usual.
class MoveableJoystic : public engine::Component,
                        public engine::IPointerDownHandler,
                        public engine::IDragHandler,
                        public engine::IPointerUpHandler {
 public:
  MoveableJoystic();
  void Bind(engine::Fields& f) override;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPageOpenDelegate();
  void OnPageCloseDelegate() {}

  engine::Ref<VirtualJoystick> joystic;
};

}  // namespace kivo
