/*
 * Implements pressable controls, on/off switches with groups that keep one of them on, and a text
 * field fed from typed characters. User input is checked with IsInteractable, whereas setters such
 * as SetIsOn and SetText work regardless of it. Toggles register with their group while enabled;
 * switching one on makes the group switch off the others, which come back through Toggle::Set. The
 * text field takes its focus from selection events, and both typing and code change its text
 * through SetText.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"

namespace engine {

// --- Selectable ---------------------------------------------------------------------------------

void Selectable::Bind(Fields& f) {
  f("interactable", _interactable);
}

bool Selectable::IsInteractable() const {
  return _interactable && HasGameObject() && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button == 0 && IsInteractable()) _pressed = true;
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  // Clears without asking IsInteractable, so a control disabled in mid-press does not stay
  // pressed.
  if (eventData.button == 0) _pressed = false;
}

// --- Button -------------------------------------------------------------------------------------

void Button::Bind(Fields& f) {
  Selectable::Bind(f);
  f("onClick", onClick.persistentCalls);
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button == 0) Press();
}

void Button::Press() {
  // Checked here and not in the click handler, so a direct call to Press obeys the same
  // conditions.
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

// --- Toggle -------------------------------------------------------------------------------------

void Toggle::Bind(Fields& f) {
  Selectable::Bind(f);
  f("isOn", _isOn);
  f("group", _group);
  f("onValueChanged", onValueChanged.persistentCalls);
}

void Toggle::OnEnable() {
  if (auto* g = _group.get()) g->RegisterToggle(*this);
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (auto* g = _group.get()) g->UnregisterToggle(*this);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != 0 || !isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!_isOn);
}

void Toggle::SetIsOn(bool on) {
  Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
  Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
  // Raises no event for an unchanged value, and also ends the exchange between Set and
  // NotifyToggleOn.
  if (_isOn == on) return;
  ToggleGroup* g = _group.get();
  // A disabled toggle or group lifts the group's rules: the toggle then changes freely and leaves
  // the others alone.
  bool grouped = g && g->isActiveAndEnabled() && isActiveAndEnabled();
  if (grouped && !on && !g->allowSwitchOff()) {
    // The group keeps one toggle on: switching off the last one that is on changes nothing.
    bool another = false;
    for (Toggle* t : g->toggles()) another = another || (t != this && t->isOn());
    if (!another) return;
  }
  // Must come before NotifyToggleOn. If A is on and B is switched on, A's own Set(false) looks for
  // another toggle that is on; it finds B only because B's value is already stored. A's event
  // therefore comes before B's.
  _isOn = on;
  if (grouped && on) g->NotifyToggleOn(*this);
  if (notify) onValueChanged.Invoke(_isOn);
}

void Toggle::SetGroup(ToggleGroup* group) {
  // Leaves the old group first, so that group no longer counts this toggle among its own.
  if (auto* old = _group.get()) old->UnregisterToggle(*this);
  _group = group;
  if (group && isActiveAndEnabled()) {
    group->RegisterToggle(*this);
    // Joining while on makes this toggle the group's choice and switches off the members that were
    // on.
    if (_isOn) group->NotifyToggleOn(*this);
  }
}

// --- ToggleGroup --------------------------------------------------------------------------------

void ToggleGroup::Bind(Fields& f) {
  f("allowSwitchOff", _allowSwitchOff);
}

void ToggleGroup::Start() {
  if (_allowSwitchOff) return;
  auto all = toggles();
  if (all.empty()) return;
  // Brings the group to one toggle on: with none on, the first registered is switched on; with
  // several, the first that is on stays and the rest go off.
  auto first = std::find_if(all.begin(), all.end(), [](Toggle* t) { return t->isOn(); });
  if (first == all.end()) {
    all.front()->SetIsOn(true);
  } else {
    NotifyToggleOn(**first);
  }
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
  for (const auto& t : _toggles)
    if (t.get() == &toggle) return;
  _toggles.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
  // Also drops entries whose toggle no longer exists.
  std::erase_if(_toggles, [&toggle](const Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

std::vector<Toggle*> ToggleGroup::toggles() const {
  // Returns a fresh list, so a listener that registers or unregisters toggles during a loop over
  // it does not upset the loop.
  std::vector<Toggle*> out;
  for (const auto& t : _toggles)
    if (Toggle* p = t.get()) out.push_back(p);
  return out;
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle) {
  for (Toggle* t : toggles())
    if (t != &toggle && t->isOn()) t->SetIsOn(false);
}

bool ToggleGroup::AnyTogglesOn() const {
  for (Toggle* t : toggles())
    if (t->isOn()) return true;
  return false;
}

void ToggleGroup::SetAllTogglesOff() {
  bool keep = _allowSwitchOff;
  // Set refuses to switch off the last toggle that is on unless this is allowed, so it is allowed
  // for the length of the loop and then put back.
  _allowSwitchOff = true;
  for (Toggle* t : toggles()) t->SetIsOn(false);
  _allowSwitchOff = keep;
}

// --- InputField ---------------------------------------------------------------------------------

void InputField::Bind(Fields& f) {
  Selectable::Bind(f);
  f("text", _text);
  f("characterLimit", _characterLimit);
  f("onValueChanged", onValueChanged.persistentCalls);
  f("onEndEdit", onEndEdit.persistentCalls);
}

void InputField::SetText(std::string_view text) {
  std::string next(text);
  // The limit counts chars of the std::string; zero or less means no limit.
  if (_characterLimit > 0 && next.size() > static_cast<size_t>(_characterLimit))
    next.resize(static_cast<size_t>(_characterLimit));
  if (next == _text) return;
  _text = std::move(next);
  onValueChanged.Invoke(_text);
}

void InputField::OnPointerDown(PointerEventData& eventData) {
  Selectable::OnPointerDown(eventData);
  if (eventData.button == 0 && IsInteractable()) EventSystem::Current().SetSelectedGameObject(&gameObject());
}

void InputField::OnSelect() {
  _focused = IsInteractable();
}

void InputField::OnDeselect() {
  if (!_focused) return;
  // Cleared before the event, so a listener that causes another deselect does not end the edit
  // twice.
  _focused = false;
  onEndEdit.Invoke(_text);
}

void InputField::Update() {
  if (!_focused) return;
  const std::string& typed = Input::inputString();
  if (typed.empty()) return;
  // Edits a copy, so one frame's typing raises at most one change event. From "ab", typing
  // backspace, "c" and Enter gives "ac" and ends the edit; characters after the line break are
  // dropped.
  std::string next = _text;
  bool ended = false;
  for (char ch : typed) {
    if (ch == '\n' || ch == '\r') {
      ended = true;
      break;
    }
    if (ch == '\b') {
      if (!next.empty()) next.pop_back();
    } else if (_characterLimit <= 0 || next.size() < static_cast<size_t>(_characterLimit)) {
      next.push_back(ch);
    }
  }
  SetText(next);
  // SetText may have run listeners that moved the selection, so it is cleared only while it is
  // still on this field.
  if (ended && EventSystem::Current().currentSelectedGameObject() == &gameObject())
    EventSystem::Current().SetSelectedGameObject(nullptr);
}

}  // namespace engine
