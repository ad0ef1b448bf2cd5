#include "platform/input/Input.h"

#include <algorithm>
#include <iterator>

#include "platform/engine/Log.h"

namespace engine {
namespace {

constexpr const char* kKeyNames[] = {
    "None",      "A",      "B",         "C",           "D",         "E",          "F",       "G",
    "H",         "I",      "J",         "K",           "L",         "M",          "N",       "O",
    "P",         "Q",      "R",         "S",           "T",         "U",          "V",       "W",
    "X",         "Y",      "Z",         "Alpha0",      "Alpha1",    "Alpha2",     "Alpha3",  "Alpha4",
    "Alpha5",    "Alpha6", "Alpha7",    "Alpha8",      "Alpha9",    "Space",      "Return",  "Escape",
    "Backspace", "Tab",    "LeftShift", "LeftControl", "LeftArrow", "RightArrow", "UpArrow", "DownArrow"};
constexpr size_t kKeyCount = std::size(kKeyNames);
static_assert(kKeyCount == static_cast<size_t>(KeyCode::DownArrow) + 1, "every key has a name");

bool Contains(const std::vector<KeyCode>& keys, KeyCode key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

const char* KeyName(KeyCode key) {
  auto i = static_cast<size_t>(key);
  return i < kKeyCount ? kKeyNames[i] : "";
}

KeyCode KeyFromName(std::string_view name) {
  for (size_t i = 1; i < kKeyCount; ++i)
    if (name == kKeyNames[i]) return static_cast<KeyCode>(i);
  return KeyCode::None;
}

InputSystem& InputSystem::Current() {
  return Engine::Current().System<InputSystem>();
}

void InputSystem::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("[INPUT] Screen size " + std::to_string(width) + " x " + std::to_string(height) + " refused");
    return;
  }
  _screenWidth = width;
  _screenHeight = height;
}

void InputSystem::SampleInput() {
  InputSample sample;
  if (_source) {
    sample = _source->Next();
  } else {
    sample.position = _position;
  }
  _wasPressed = _pressed;
  _pressed = sample.pressed;
  // The first sample has no previous position to move from.
  _delta = _sampledOnce ? sample.position - _position : Vec2(0.0f);
  _sampledOnce = true;
  _position = sample.position;
  _heldBefore = std::move(_held);
  _held = std::move(sample.keysHeld);
  _typed = std::move(sample.typed);

  _touches.clear();
  if (_pressed || _wasPressed) {
    Touch t;
    t.position = _position;
    if (_pressed && !_wasPressed) {
      t.phase = TouchPhase::Began;
    } else if (!_pressed) {
      t.phase = TouchPhase::Ended;
      t.deltaPosition = _delta;
    } else {
      t.deltaPosition = _delta;
      t.phase = _delta == Vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    _touches.push_back(t);
  }
}

bool InputSystem::KeyDown(KeyCode key) const {
  return Contains(_held, key) && !Contains(_heldBefore, key);
}
bool InputSystem::KeyHeld(KeyCode key) const {
  return Contains(_held, key);
}
bool InputSystem::KeyUp(KeyCode key) const {
  return !Contains(_held, key) && Contains(_heldBefore, key);
}

float InputSystem::Axis(std::string_view name) const {
  if (name == "Mouse X") return _delta.x * _mouseAxisScale;
  if (name == "Mouse Y") return _delta.y * _mouseAxisScale;
  if (name == "Horizontal") {
    float right = (KeyHeld(KeyCode::RightArrow) || KeyHeld(KeyCode::D)) ? 1.0f : 0.0f;
    float left = (KeyHeld(KeyCode::LeftArrow) || KeyHeld(KeyCode::A)) ? 1.0f : 0.0f;
    return right - left;
  }
  return 0.0f;
}

void InputSystem::Deliver(GameObject* target, void (ColliderPointerHandler::*hook)()) {
  if (!target || !target->IsAlive()) return;
  auto& engine = Engine::Current();
  // Index loop: a handler may add components.
  for (size_t i = 0; i < target->components().size(); ++i) {
    Component* c = target->components()[i].get();
    auto* handler = dynamic_cast<ColliderPointerHandler*>(c);
    if (!handler || !c->enabled() || !engine.Dispatchable(*c)) continue;
    Engine::Guard(*c, "pointer event", [handler, hook] { (handler->*hook)(); });
    if (!target->IsAlive()) return;
  }
}

void InputSystem::PointerEvents() {
  if (!_picker) return;
  GameObject* hit = _picker(_position);
  if (hit != _colliderHover.get()) {
    Deliver(_colliderHover.get(), &ColliderPointerHandler::OnMouseExit);
    _colliderHover = hit;
    Deliver(hit, &ColliderPointerHandler::OnMouseEnter);
  }
  if (pointerDown()) {
    _colliderPressed = hit;
    Deliver(hit, &ColliderPointerHandler::OnMouseDown);
  } else if (_pressed) {
    Deliver(_colliderPressed.get(), &ColliderPointerHandler::OnMouseDrag);
  } else if (pointerUp()) {
    GameObject* pressed = _colliderPressed.get();
    _colliderPressed.reset();
    Deliver(pressed, &ColliderPointerHandler::OnMouseUp);
    if (pressed && pressed == hit) Deliver(pressed, &ColliderPointerHandler::OnMouseUpAsButton);
  }
}

// --- Facades ------------------------------------------------------------------------------------

bool Input::GetMouseButtonDown(int button) {
  return button == 0 && InputSystem::Current().pointerDown();
}
bool Input::GetMouseButton(int button) {
  return button == 0 && InputSystem::Current().pointerHeld();
}
bool Input::GetMouseButtonUp(int button) {
  return button == 0 && InputSystem::Current().pointerUp();
}
Vec3 Input::mousePosition() {
  return Vec3(InputSystem::Current().pointerPosition(), 0.0f);
}
int Input::touchCount() {
  return static_cast<int>(InputSystem::Current().touches().size());
}
const std::vector<Touch>& Input::touches() {
  return InputSystem::Current().touches();
}

Touch Input::GetTouch(int index) {
  const auto& list = InputSystem::Current().touches();
  if (index < 0 || static_cast<size_t>(index) >= list.size()) {
    Log::Error("[INPUT] GetTouch(" + std::to_string(index) + "): there are " + std::to_string(list.size()) +
               " touches");
    return Touch{};
  }
  return list[static_cast<size_t>(index)];
}

bool Input::GetKeyDown(KeyCode key) {
  return InputSystem::Current().KeyDown(key);
}
bool Input::GetKey(KeyCode key) {
  return InputSystem::Current().KeyHeld(key);
}
bool Input::GetKeyUp(KeyCode key) {
  return InputSystem::Current().KeyUp(key);
}
const std::string& Input::inputString() {
  return InputSystem::Current().typed();
}
float Input::GetAxis(std::string_view name) {
  return InputSystem::Current().Axis(name);
}

int Screen::width() {
  return InputSystem::Current().screenWidth();
}
int Screen::height() {
  return InputSystem::Current().screenHeight();
}
void Screen::SetResolution(int width, int height) {
  InputSystem::Current().SetScreenSize(width, height);
}

}  // namespace engine
