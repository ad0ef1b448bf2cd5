#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/InputSource.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f};
  Vec2 deltaPosition{0.0f};  // pixels moved since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// Pointer callbacks on a scene object's collider. The physics layer supplies the picker that finds
// the object under the pointer (InputSystem::SetColliderPicker); every active, enabled component of that
// object that implements this hears the pointer.
class ColliderPointerHandler {
 public:
  virtual ~ColliderPointerHandler() = default;
  virtual void OnMouseDown() {}
  virtual void OnMouseDrag() {}
  virtual void OnMouseUp() {}
  // Released over the object that got the press.
  virtual void OnMouseUpAsButton() {}
  virtual void OnMouseEnter() {}
  virtual void OnMouseExit() {}
};

// The per-frame input state. Samples the current source at the start of each frame (SampleInput) and
// delivers collider pointer events after the fixed steps (PointerEvents).
class InputSystem final : public EngineSystem {
 public:
  using ColliderPicker = std::function<GameObject*(const Vec2& screenPoint)>;

  static InputSystem& Current();

  void SetSource(std::shared_ptr<InputSource> source) { _source = std::move(source); }
  const std::shared_ptr<InputSource>& source() const { return _source; }

  // Screen size in pixels: a setting, 1080 x 1920 (portrait) by default.
  void SetScreenSize(int width, int height);
  int screenWidth() const { return _screenWidth; }
  int screenHeight() const { return _screenHeight; }

  // Scale of the "Mouse X" and "Mouse Y" axes: axis = pointer pixels moved this frame x scale.
  void SetMouseAxisScale(float scale) { _mouseAxisScale = scale; }
  float mouseAxisScale() const { return _mouseAxisScale; }

  void SetColliderPicker(ColliderPicker picker) { _picker = std::move(picker); }

  // --- State of this frame ---
  bool pointerDown() const { return _pressed && !_wasPressed; }
  bool pointerHeld() const { return _pressed; }
  bool pointerUp() const { return !_pressed && _wasPressed; }
  const Vec2& pointerPosition() const { return _position; }
  const Vec2& pointerDelta() const { return _delta; }
  const std::vector<Touch>& touches() const { return _touches; }
  // Mouse0 is the primary pointer's button.
  bool KeyDown(KeyCode key) const;
  bool KeyHeld(KeyCode key) const;
  bool KeyUp(KeyCode key) const;
  const std::string& typed() const { return _typed; }
  // 0 for an axis name it does not know.
  float Axis(std::string_view name) const;

  void SampleInput() override;
  void PointerEvents() override;

 private:
  void Deliver(GameObject* target, void (ColliderPointerHandler::*hook)());

  std::shared_ptr<InputSource> _source;
  int _screenWidth = 1080;
  int _screenHeight = 1920;
  float _mouseAxisScale = 0.1f;
  ColliderPicker _picker;

  bool _pressed = false;
  bool _wasPressed = false;
  bool _sampledOnce = false;
  Vec2 _position{0.0f};
  Vec2 _delta{0.0f};
  std::vector<Touch> _touches;
  std::vector<KeyCode> _held;
  std::vector<KeyCode> _heldBefore;
  std::string _typed;

  Ref<GameObject> _colliderPressed;
  Ref<GameObject> _colliderHover;
};

// The static input facade over the current engine's InputSystem.
class Input {
 public:
  // Only button 0 (the primary pointer) exists here; other buttons read as never pressed.
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonUp(int button);
  static Vec3 mousePosition();
  static int touchCount();
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static bool GetKeyDown(KeyCode key);
  static bool GetKey(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static const std::string& inputString();
  // "Mouse X", "Mouse Y" (pointer delta x scale), "Horizontal" (arrows or A/D keys, -1..1) and "Vertical"
  // (arrows or W/S keys, -1..1).
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
};

class Screen {
 public:
  static int width();
  static int height();
  static void SetResolution(int width, int height);
};

}  // namespace engine
