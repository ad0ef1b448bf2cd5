#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Log.h"

namespace engine {
namespace {
constexpr std::string_view kParameterTypes[] = {"Float", "Int", "Bool", "Trigger"};
constexpr std::string_view kModes[] = {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
constexpr int kNoInt = std::numeric_limits<int>::min();
const std::string kNoString = "\x1f(no argument)";
}  // namespace

void AnimatorController::Parameter::Bind(Fields& f) {
  f("name", name);
  f.Field("type", type, kParameterTypes);
  f("bool", defaultBool);
  f("int", defaultInt);
  f("float", defaultFloat);
}

void AnimatorController::Condition::Bind(Fields& f) {
  f("parameter", parameter);
  f.Field("mode", mode, kModes);
  f("threshold", threshold);
}

void AnimatorController::Transition::Bind(Fields& f) {
  f("to", to);
  f("conditions", conditions);
  f("hasExitTime", hasExitTime);
  f("exitTime", exitTime);
  f("canTransitionToSelf", canTransitionToSelf);
}

void AnimatorController::Event::Bind(Fields& f) {
  f("time", time);
  f("method", method);
  if (!f.IsReading()) {
    if (auto* i = std::get_if<int>(&argument)) f("int", *i);
    if (auto* x = std::get_if<float>(&argument)) f("float", *x);
    if (auto* s = std::get_if<std::string>(&argument)) f("string", *s);
    return;
  }
  // The argument member the file has decides the argument's kind.
  int i = kNoInt;
  float x = std::numeric_limits<float>::quiet_NaN();
  std::string s = kNoString;
  f("int", i);
  f("float", x);
  f("string", s);
  if (i != kNoInt) {
    argument = i;
  } else if (!std::isnan(x)) {
    argument = x;
  } else if (s != kNoString) {
    argument = s;
  }
}

void AnimatorController::State::Bind(Fields& f) {
  f("name", name);
  f("length", length);
  f("loop", loop);
  f("speed", speed);
  f("events", events);
  f("transitions", transitions);
  f("curves", curves);
}

float AnimatorController::State::ClipTime(float time) const {
  if (!(length > 0.0f)) return 0.0f;
  if (loop) return time >= 0.0f ? std::fmod(time, length) : 0.0f;
  return std::clamp(time, 0.0f, length);
}

void AnimatorController::Layer::Bind(Fields& f) {
  f("name", name);
  f("defaultState", defaultState);
  f("states", states);
  f("anyState", anyState);
}

void AnimatorController::Bind(Fields& f) {
  f("parameters", parameters);
  f("layers", layers);
  if (f.IsReading()) _resolved = false;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(int layer, std::string_view name) const {
  if (layer < 0 || static_cast<size_t>(layer) >= layers.size()) return -1;
  const auto& states = layers[static_cast<size_t>(layer)].states;
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

bool AnimatorController::ResolveTransition(Transition& t, const Layer& layer, const std::string& where) {
  bool ok = true;
  t.target = -1;
  for (size_t i = 0; i < layer.states.size(); ++i)
    if (layer.states[i].name == t.to) t.target = static_cast<int>(i);
  if (t.target < 0) {
    Log::Error("[ANIM] " + where + ": transition to unknown state '" + t.to + "'");
    ok = false;
  }
  for (auto& c : t.conditions) {
    c.parameterIndex = FindParameter(c.parameter);
    if (c.parameterIndex < 0) {
      Log::Error("[ANIM] " + where + ": condition on unknown parameter '" + c.parameter + "'");
      ok = false;
      t.target = -1;
    }
  }
  if (t.target >= 0 && t.conditions.empty() && !t.hasExitTime) {
    Log::Warning("[ANIM] " + where + ": transition to '" + t.to + "' has no condition and no exit time; ignored");
    t.target = -1;
  }
  return ok;
}

bool AnimatorController::Resolve() {
  bool ok = true;
  std::string label = "controller '" + (path().empty() ? name() : path()) + "'";
  if (layers.empty()) {
    Log::Error("[ANIM] " + label + " has no layers");
    ok = false;
  }
  for (auto& layer : layers) {
    std::string where = label + " layer '" + layer.name + "'";
    if (layer.states.empty()) {
      Log::Error("[ANIM] " + where + " has no states");
      ok = false;
      continue;
    }
    layer.defaultIndex = 0;
    if (!layer.defaultState.empty()) {
      int found = -1;
      for (size_t i = 0; i < layer.states.size(); ++i)
        if (layer.states[i].name == layer.defaultState) found = static_cast<int>(i);
      if (found < 0) {
        Log::Error("[ANIM] " + where + ": default state '" + layer.defaultState + "' is not one of its states");
        ok = false;
      } else {
        layer.defaultIndex = found;
      }
    }
    for (auto& state : layer.states) {
      if (!(state.length >= 0.0f)) state.length = 0.0f;
      for (auto& t : state.transitions) ok = ResolveTransition(t, layer, where + " state '" + state.name + "'") && ok;
      for (size_t c = 0; c < state.curves.size(); ++c) {
        std::string problem = state.curves[c].Check();
        if (problem.empty()) continue;
        Log::Error("[ANIM] " + where + " state '" + state.name + "': curve " + std::to_string(c) + " ('" +
                   state.curves[c].path + "') left out: " + problem);
        ok = false;
      }
    }
    for (auto& t : layer.anyState) ok = ResolveTransition(t, layer, where + " any state") && ok;
  }
  _resolved = true;
  return ok;
}

}  // namespace engine
