#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/anim/AnimationCurve.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"

namespace engine {

// The state machines of an animated object, as a settings asset:
//
// {"type": "AnimatorController", "fields": {
//   "parameters": [{"name": "Happy", "type": "Trigger"}, {"name": "In", "type": "Bool", "bool": false},
//                  {"name": "Speed", "type": "Float", "float": 0}, {"name": "Id", "type": "Int", "int": 0}],
//   "layers": [{"name": "Base Layer", "defaultState": "Idle",
//     "states": [{"name": "Idle", "length": 2.0, "loop": true, "speed": 1,
//                 "events": [{"time": 0.5, "method": "SadEnd"}, {"time": 1.0, "method": "LoadFinishedWithDelay", "int":
//                 3}], "transitions": [{"to": "Happy", "conditions": [{"parameter": "Happy", "mode": "If"}]},
//                                 {"to": "Walk", "hasExitTime": true, "exitTime": 1.0}]}],
//     "anyState": [{"to": "Sad", "conditions": [{"parameter": "Id", "mode": "Equals", "threshold": 2}],
//                   "canTransitionToSelf": false}]}]}}
//
// Condition modes: "If" and "IfNot" (bools and triggers), "Greater", "Less", "Equals", "NotEqual" (ints and
// floats, against "threshold"). A clip event calls the method by name on the animated object's components
// with its "int", "float" or "string" argument, when it has one. Transitions are instant.
//
// A state's clip may also pose objects over its length: "curves" is a list of animated properties (see
// AnimationCurve.h for their form), e.g.
//   {"name": "In", "length": 1.0, "curves": [
//     {"property": "localPosition", "keys": [{"time": 0, "value": [0, 1, -10]}, {"time": 1, "value": [0, 1, -4]}]},
//     {"path": "Lid", "property": "active", "keys": [{"time": 0.5, "value": false}]}]}
// The animator writes the pose of each layer's state at its time into the objects every frame (later
// layers over earlier ones), so transforms, switches and blend shapes are what cameras, ray casts and hit
// tests see. A looping state's time wraps at its length; another stays at its end. A curve that cannot play
// (no keys, a switch without its component) is reported when the controller loads and left out.
class AnimatorController final : public Asset {
 public:
  enum class ParameterType { Float, Int, Bool, Trigger };
  enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

  struct Parameter {
    std::string name;
    ParameterType type = ParameterType::Trigger;
    bool defaultBool = false;
    int defaultInt = 0;
    float defaultFloat = 0.0f;
    void Bind(Fields& f);
  };
  struct Condition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0.0f;
    int parameterIndex = -1;  // resolved
    void Bind(Fields& f);
  };
  struct Transition {
    std::string to;
    std::vector<Condition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;            // in clip lengths
    bool canTransitionToSelf = true;  // any-state transitions only
    int target = -1;                  // resolved; -1: ignored
    void Bind(Fields& f);
  };
  struct Event {
    float time = 0.0f;  // seconds into the clip
    std::string method;
    MessageArg argument;
    void Bind(Fields& f);
  };
  struct State {
    std::string name;
    float length = 1.0f;  // seconds
    bool loop = false;
    float speed = 1.0f;
    std::vector<Event> events;
    std::vector<Transition> transitions;
    std::vector<AnimationCurve> curves;
    void Bind(Fields& f);
    // Where the clip's pose is `time` seconds after the state began.
    float ClipTime(float time) const;
  };
  struct Layer {
    std::string name = "Base Layer";
    std::string defaultState;
    std::vector<State> states;
    std::vector<Transition> anyState;
    int defaultIndex = 0;  // resolved
    void Bind(Fields& f);
  };

  void Bind(Fields& f) override;
  void OnLoaded() override { Resolve(); }
  // A transition, default state or condition that names no state or parameter fails the load.
  std::vector<std::string> LoadErrors() const override { return _loadErrors; }
  // Turns names into indices and reports what names nothing (logged with the asset's path). Controllers
  // made in code call it once they are filled in; an animator calls it when given an unresolved one.
  bool Resolve();
  bool resolved() const { return _resolved; }

  int FindParameter(std::string_view name) const;
  int FindState(int layer, std::string_view name) const;

  std::vector<Parameter> parameters;
  std::vector<Layer> layers;

  using NameIndex = std::unordered_map<std::string_view, int>;

 private:
  bool ResolveTransition(Transition& t, const NameIndex& states, const NameIndex& names, const std::string& label,
                         const std::string& layer, const std::string* state);
  void Refuse(const std::string& label, const std::string& where, const std::string& problem);
  bool _resolved = false;
  std::vector<std::string> _loadErrors;  // of the last Resolve
};

}  // namespace engine
