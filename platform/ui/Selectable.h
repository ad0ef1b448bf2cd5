#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/SceneEvent.h"

namespace engine {

class ToggleGroup;

// A control the player can press. It takes input only while interactable and while no canvas group
// above it says otherwise. Scene fields: interactable.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  void Bind(Fields& f) override;

  bool interactable() const { return _interactable; }
  void SetInteractable(bool on) { _interactable = on; }
  // Interactable, and allowed by the canvas groups above; false on an inactive or disabled control.
  bool IsInteractable() const;
  bool isPressed() const { return _pressed; }

  void OnPointerDown(PointerEventData&) override;
  void OnPointerUp(PointerEventData&) override;
  void OnDisable() override { _pressed = false; }

 private:
  bool _interactable = true;
  bool _pressed = false;
};

// Scene fields: interactable, onClick (a list of calls: {"target", "method", optional "int"/"float"/
// "string"/"bool"}).
class Button : public Selectable, public IPointerClickHandler {
 public:
  void Bind(Fields& f) override;
  void OnPointerClick(PointerEventData&) override;
  // What a click does, for code that presses the button directly.
  void Press();

  SceneEvent<> onClick{"onClick"};
};

// Scene fields: interactable, isOn, group (a ToggleGroup), onValueChanged (calls get the new value when
// they have no argument of their own).
class Toggle : public Selectable, public IPointerClickHandler {
 public:
  void Bind(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData&) override;

  bool isOn() const { return _isOn; }
  // onValueChanged is raised only when the value really changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  ToggleGroup* group() const { return _group.get(); }
  void SetGroup(ToggleGroup* group);

  SceneEvent<bool> onValueChanged{"onValueChanged"};

 private:
  void Set(bool on, bool notify);

  bool _isOn = true;
  Ref<ToggleGroup> _group;
};

// At most one toggle of the group is on (exactly one unless switching all off is allowed).
// Scene fields: allowSwitchOff.
class ToggleGroup : public Component {
 public:
  void Bind(Fields& f) override;
  // A group that must keep one toggle on starts with exactly one: the first on, or the first.
  void Start() override;

  bool allowSwitchOff() const { return _allowSwitchOff; }
  void SetAllowSwitchOff(bool on) { _allowSwitchOff = on; }
  void RegisterToggle(Toggle& toggle);
  void UnregisterToggle(Toggle& toggle);
  // Turns every other toggle off (with notification).
  void NotifyToggleOn(Toggle& toggle);
  bool AnyTogglesOn() const;
  void SetAllTogglesOff();
  std::vector<Toggle*> toggles() const;

 private:
  bool _allowSwitchOff = false;
  std::vector<Ref<Toggle>> _toggles;
};

// A text field. A click selects it; while selected, typed text is appended ("\b" erases the last
// character) and a newline, or selecting something else, ends the edit with onEndEdit(text).
// Scene fields: interactable, text, characterLimit (0: none), onValueChanged, onEndEdit.
class InputField : public Selectable, public ISelectHandler {
 public:
  void Bind(Fields& f) override;
  void Update() override;
  void OnPointerDown(PointerEventData& eventData) override;
  void OnSelect() override;
  void OnDeselect() override;

  const std::string& text() const { return _text; }
  void SetText(std::string_view text);
  bool isFocused() const { return _focused; }

  SceneEvent<std::string> onValueChanged{"onValueChanged"};
  SceneEvent<std::string> onEndEdit{"onEndEdit"};

 private:
  std::string _text;
  int _characterLimit = 0;
  bool _focused = false;
};

}  // namespace engine
