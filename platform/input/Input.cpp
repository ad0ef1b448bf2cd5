/*
 * Turns one input sample per frame into the pointer, touch, key and axis state that game code
 * reads. SampleInput shifts the current state into the previous one and stores the new sample; the
 * down and up queries then compare the two, so their answers hold until the next sample.
 * PointerEvents works on the same state and must follow SampleInput in a frame: it asks the picker
 * for the object under the pointer and passes hover, press, drag and release to that object's
 * handlers. Input and Screen forward to the InputSystem of the current engine.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <iterator>

#include "platform/engine/Log.h"

namespace engine {
namespace {

// Names are string literals, so a pointer returned by KeyName stays valid for the whole run.
struct KeyEntry {
  KeyCode key;
  const char* name;
};
// clang-format off
constexpr KeyEntry kKeys[] = {
    {KeyCode::Backspace, "Backspace"}, {KeyCode::Tab, "Tab"}, {KeyCode::Return, "Return"},
    {KeyCode::Escape, "Escape"}, {KeyCode::Space, "Space"},
    {KeyCode::Alpha0, "Alpha0"}, {KeyCode::Alpha1, "Alpha1"}, {KeyCode::Alpha2, "Alpha2"}, {KeyCode::Alpha3, "Alpha3"},
    {KeyCode::Alpha4, "Alpha4"}, {KeyCode::Alpha5, "Alpha5"}, {KeyCode::Alpha6, "Alpha6"}, {KeyCode::Alpha7, "Alpha7"},
    {KeyCode::Alpha8, "Alpha8"}, {KeyCode::Alpha9, "Alpha9"},
    {KeyCode::A, "A"}, {KeyCode::B, "B"}, {KeyCode::C, "C"}, {KeyCode::D, "D"}, {KeyCode::E, "E"}, {KeyCode::F, "F"},
    {KeyCode::G, "G"}, {KeyCode::H, "H"}, {KeyCode::I, "I"}, {KeyCode::J, "J"}, {KeyCode::K, "K"}, {KeyCode::L, "L"},
    {KeyCode::M, "M"}, {KeyCode::N, "N"}, {KeyCode::O, "O"}, {KeyCode::P, "P"}, {KeyCode::Q, "Q"}, {KeyCode::R, "R"},
    {KeyCode::S, "S"}, {KeyCode::T, "T"}, {KeyCode::U, "U"}, {KeyCode::V, "V"}, {KeyCode::W, "W"}, {KeyCode::X, "X"},
    {KeyCode::Y, "Y"}, {KeyCode::Z, "Z"},
    {KeyCode::UpArrow, "UpArrow"}, {KeyCode::DownArrow, "DownArrow"}, {KeyCode::RightArrow, "RightArrow"},
    {KeyCode::LeftArrow, "LeftArrow"}, {KeyCode::LeftShift, "LeftShift"}, {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::Mouse0, "Mouse0"}, {KeyCode::Mouse1, "Mouse1"}, {KeyCode::Mouse2, "Mouse2"},
};
// clang-format on

bool IsPointerButton(KeyCode key) {
  return key == KeyCode::Mouse0 || key == KeyCode::Mouse1 || key == KeyCode::Mouse2;
}

bool Contains(const std::vector<KeyCode>& keys, KeyCode key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

// A value outside the table gives an empty string, not null. None has no table entry and is named
// here separately.
const char* KeyName(KeyCode key) {
  for (const auto& e : kKeys)
    if (e.key == key) return e.name;
  return key == KeyCode::None ? "None" : "";
}

// The match is exact, including case. "None" and an unknown name give the same result, so a caller
// can't tell them apart.
KeyCode KeyFromName(std::string_view name) {
  for (const auto& e : kKeys)
    if (name == e.name) return e.key;
  return KeyCode::None;
}

// Looked up on each call, so the facades follow whichever engine is current.
InputSystem& InputSystem::Current() {
  return Engine::Current().System<InputSystem>();
}

void InputSystem::SetScreenSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Error("[INPUT] Screen size " + std::to_string(width) + " x " + std::to_string(height) + " refused");
    // The previous size stays in force; zero or negative sizes never reach the fields.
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
    // Without a source the pointer stays where it was and counts as released. Removing the source
    // during a press therefore yields a normal release on the next sample.
    sample.position = _position;
  }
  // The old state has to be saved before it is overwritten; otherwise down and up could not be
  // told from held.
  _wasPressed = _pressed;
  _pressed = sample.pressed;
  // The first sample has no previous position to move from.
  _delta = _sampledOnce ? sample.position - _position : Vec2(0.0f);
  _sampledOnce = true;
  _position = sample.position;
  // Same order for keys: the held list moves to the previous one before the new list replaces it.
  _heldBefore = std::move(_held);
  _held = std::move(sample.keysHeld);
  _typed = std::move(sample.typed);

  _touches.clear();
  // The frame of the release still has a touch. A press, a still hold and a release over three
  // samples give Began, Stationary and Ended, then the list is empty.
  if (_pressed || _wasPressed) {
    Touch t;
    t.position = _position;
    if (_pressed && !_wasPressed) {
      // deltaPosition stays zero here even if the pointer jumped to the place of the press; _delta
      // does contain that jump.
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

// The pointer buttons read as keys too; only the primary one (Mouse0) exists here.
bool InputSystem::KeyDown(KeyCode key) const {
  // Pointer buttons are answered from the pointer state alone, so listing them in a sample's
  // keysHeld has no effect.
  if (IsPointerButton(key)) return key == KeyCode::Mouse0 && pointerDown();
  return Contains(_held, key) && !Contains(_heldBefore, key);
}
bool InputSystem::KeyHeld(KeyCode key) const {
  if (IsPointerButton(key)) return key == KeyCode::Mouse0 && pointerHeld();
  return Contains(_held, key);
}
bool InputSystem::KeyUp(KeyCode key) const {
  if (IsPointerButton(key)) return key == KeyCode::Mouse0 && pointerUp();
  return !Contains(_held, key) && Contains(_heldBefore, key);
}

// With a scale of 0.1, a move of 30 pixels to the right gives 3 for "Mouse X". Key axes give -1, 0
// or 1: opposite keys cancel out, and holding both keys for one direction still counts once.
float InputSystem::Axis(std::string_view name) const {
  if (name == "Mouse X") return _delta.x * _mouseAxisScale;
  if (name == "Mouse Y") return _delta.y * _mouseAxisScale;
  auto pair = [this](KeyCode plus, KeyCode plusAlt, KeyCode minus, KeyCode minusAlt) {
    float up = (KeyHeld(plus) || KeyHeld(plusAlt)) ? 1.0f : 0.0f;
    float down = (KeyHeld(minus) || KeyHeld(minusAlt)) ? 1.0f : 0.0f;
    return up - down;
  };
  if (name == "Horizontal") return pair(KeyCode::RightArrow, KeyCode::D, KeyCode::LeftArrow, KeyCode::A);
  if (name == "Vertical") return pair(KeyCode::UpArrow, KeyCode::W, KeyCode::DownArrow, KeyCode::S);
  return 0.0f;
}

// One routine serves all pointer callbacks, since the hook is a pointer to a virtual member and
// calls the component's own override.
void InputSystem::Deliver(GameObject* target, void (ColliderPointerHandler::*hook)()) {
  if (!target || !target->IsAlive()) return;
  auto& engine = Engine::Current();
  // Index loop: a handler may add components.
  for (size_t i = 0; i < target->components().size(); ++i) {
    Component* c = target->components()[i].get();
    auto* handler = dynamic_cast<ColliderPointerHandler*>(c);
    if (!handler || !c->enabled() || !engine.Dispatchable(*c)) continue;
    Engine::Guard(*c, "pointer event", [handler, hook] { (handler->*hook)(); });
    // A handler may destroy its own object; the remaining components must then hear nothing more.
    if (!target->IsAlive()) return;
  }
}

void InputSystem::PointerEvents() {
  if (!_picker) return;
  GameObject* hit = _picker(_position);
  // Hover changes are delivered before press or release, with the exit ahead of the enter, so a
  // handler gets OnMouseEnter before the OnMouseDown of the same frame.
  if (hit != _colliderHover.get()) {
    Deliver(_colliderHover.get(), &ColliderPointerHandler::OnMouseExit);
    _colliderHover = hit;
    Deliver(hit, &ColliderPointerHandler::OnMouseEnter);
  }
  if (pointerDown()) {
    // The object is remembered for the whole press. A press over nothing stores null, and the drag
    // and release that follow then go nowhere.
    _colliderPressed = hit;
    Deliver(hit, &ColliderPointerHandler::OnMouseDown);
  } else if (_pressed) {
    // Drag goes to the object that got the press, even when the pointer has left it.
    Deliver(_colliderPressed.get(), &ColliderPointerHandler::OnMouseDrag);
  } else if (pointerUp()) {
    GameObject* pressed = _colliderPressed.get();
    // The press is over before its handlers run, so they find it already cleared.
    _colliderPressed.reset();
    Deliver(pressed, &ColliderPointerHandler::OnMouseUp);
    // Pressing on A and releasing over B gives A an OnMouseUp but no OnMouseUpAsButton.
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
// This is the live list, which the next SampleInput refills; copy it to keep it longer.
const std::vector<Touch>& Input::touches() {
  return InputSystem::Current().touches();
}

Touch Input::GetTouch(int index) {
  const auto& list = InputSystem::Current().touches();
  if (index < 0 || static_cast<size_t>(index) >= list.size()) {
    Log::Error("[INPUT] GetTouch(" + std::to_string(index) + "): there are " + std::to_string(list.size()) +
               " touches");
    // The default Touch has phase Began, so callers should check touchCount() first and not take
    // this result for a new press.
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
// Goes through the same check as SetScreenSize, so a refused size leaves the old one.
void Screen::SetResolution(int width, int height) {
  InputSystem::Current().SetScreenSize(width, height);
}

}  // namespace engine
