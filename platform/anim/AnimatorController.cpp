/*
 * Loads and saves a controller's parameters, layers, states and transitions, and links them up for
 * playing. The Bind methods carry the fields in both directions; reading marks the controller as
 * unresolved. Resolve must then run before an animator plays it: it turns the names in
 * transitions, conditions and default states into indices, and disables transitions that cannot
 * work by setting their target to -1. Playback relies on those indices without looking at names
 * again.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/engine/Log.h"

namespace engine {
namespace {
// Both name lists follow the order of the values in their enums; change them together.
constexpr std::string_view kParameterTypes[] = {"Float", "Int", "Bool", "Trigger"};
constexpr std::string_view kModes[] = {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
// Stand for a member that is absent from the file. An event whose argument is this very integer
// therefore counts as having none.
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
    // The variant holds one kind at a time, so at most one of these members is written, and
    // reading it back restores the same kind.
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
  // With several members present, int goes before float and float before string. With none, the
  // argument stays as it was.
  if (i != kNoInt) {
    argument = i;
  } else if (!std::isnan(x)) {
    // NaN marks an absent float and needs isnan, since it compares unequal even to itself.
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
  // Written as a negation so that a NaN length is caught as well as zero and negative ones, before
  // it reaches fmod or clamp.
  if (!(length > 0.0f)) return 0.0f;
  // With length 2 and time 4.5 a looping clip is at 0.5, and at exactly 2 it is back at 0; a clip
  // that does not loop would stay at 2.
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
  // Freshly read names make the old indices meaningless, so the next animator to use the
  // controller resolves it again if loading has not done so.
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

namespace {

// Names to their places, built once per resolve: a controller of many states resolves each transition
// with one look-up instead of a pass over every state. Where a name repeats, the last one counts.
template <typename Item>
AnimatorController::NameIndex IndexByName(const std::vector<Item>& items) {
  // The keys are views of the items' own names, so the index is valid only while the items are
  // neither renamed nor moved.
  AnimatorController::NameIndex index;
  index.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) index.insert_or_assign(items[i].name, static_cast<int>(i));
  return index;
}

int Lookup(const AnimatorController::NameIndex& index, std::string_view name) {
  const auto it = index.find(name);
  return it == index.end() ? -1 : it->second;
}

}  // namespace

// Logs a problem and records it among the load errors. Problems that are only logged, such as a
// bad curve or a layer without states, make Resolve return false but add no load error.
void AnimatorController::Refuse(const std::string& label, const std::string& where, const std::string& problem) {
  Log::Error("[ANIM] " + label + " " + where + problem);
  _loadErrors.push_back(where + problem);
}

// `state` is the state the transition leaves, or none for an any-state transition; the text that names
// it is made only for a line.
bool AnimatorController::ResolveTransition(Transition& t, const NameIndex& states, const NameIndex& names,
                                           const std::string& label, const std::string& layer,
                                           const std::string* state) {
  const auto where = [&] { return state ? layer + " state '" + *state + "'" : layer + " any state"; };
  bool ok = true;
  t.target = Lookup(states, t.to);
  if (t.target < 0) {
    Refuse(label, where(), ": transition to unknown state '" + t.to + "'");
    ok = false;
  }
  for (auto& c : t.conditions) {
    c.parameterIndex = Lookup(names, c.parameter);
    if (c.parameterIndex < 0) {
      Refuse(label, where(), ": condition on unknown parameter '" + c.parameter + "'");
      ok = false;
      // A single unknown parameter disables the whole transition, which keeps the index of -1 from
      // being used in play. The loop goes on so that further bad conditions are reported too.
      t.target = -1;
    }
  }
  // Such a transition would hold in every step, so it is switched off. It only earns a warning:
  // the result stays true.
  if (t.target >= 0 && t.conditions.empty() && !t.hasExitTime) {
    Log::Warning("[ANIM] " + label + " " + where() + ": transition to '" + t.to +
                 "' has no condition and no exit time; ignored");
    t.target = -1;
  }
  return ok;
}

bool AnimatorController::Resolve() {
  bool ok = true;
  // Resolving may be repeated, and only the latest run's errors should remain.
  _loadErrors.clear();
  std::string label = "controller '" + (path().empty() ? name() : path()) + "'";
  if (layers.empty()) {
    Log::Error("[ANIM] " + label + " has no layers");
    ok = false;
  }
  // The first parameter of a name is the one an animator sets by that name.
  NameIndex names;
  names.reserve(parameters.size());
  // emplace keeps the first entry of a repeated name, in line with FindParameter.
  for (size_t i = 0; i < parameters.size(); ++i) names.emplace(parameters[i].name, static_cast<int>(i));
  for (auto& layer : layers) {
    std::string where = "layer '" + layer.name + "'";
    if (layer.states.empty()) {
      Log::Error("[ANIM] " + label + " " + where + " has no states");
      ok = false;
      continue;
    }
    const auto states = IndexByName(layer.states);
    // The first state serves when no default is named or the named one is unknown.
    layer.defaultIndex = 0;
    if (!layer.defaultState.empty()) {
      const int found = Lookup(states, layer.defaultState);
      if (found < 0) {
        Refuse(label, where, ": default state '" + layer.defaultState + "' is not one of its states");
        ok = false;
      } else {
        layer.defaultIndex = found;
      }
    }
    for (auto& state : layer.states) {
      // Negative and NaN lengths become 0, which playback treats as a clip with no duration.
      if (!(state.length >= 0.0f)) state.length = 0.0f;
      // The call stands before ok, so that an earlier failure does not short-circuit it and leave
      // this transition unresolved.
      for (auto& t : state.transitions) ok = ResolveTransition(t, states, names, label, where, &state.name) && ok;
      for (size_t c = 0; c < state.curves.size(); ++c) {
        std::string problem = state.curves[c].Check();
        if (problem.empty()) continue;
        // The faulty curve stays in the list, so the positions of the others do not shift.
        Log::Error("[ANIM] " + label + " " + where + " state '" + state.name + "': curve " + std::to_string(c) + " ('" +
                   state.curves[c].path + "') left out: " + problem);
        ok = false;
      }
    }
    for (auto& t : layer.anyState) ok = ResolveTransition(t, states, names, label, where, nullptr) && ok;
  }
  // Set even after errors, so an animator does not resolve and log the same problems again in
  // every step.
  _resolved = true;
  return ok;
}

}  // namespace engine
