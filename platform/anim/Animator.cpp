/*
 * Runs a shared controller's state machines for one object and writes the resulting poses into the
 * scene. AnimatorSystem steps the enabled animators; a step moves the layers through transitions
 * and time, sends the clip events passed on the way, and poses the objects last. The controller
 * holds the fixed data, while the animator keeps parameter values, layer states and curve bindings
 * that match the controller's lists by index and are built on demand. Events and switch curves run
 * other code that may restart, disable or destroy the animator, so a generation counter is
 * compared after such calls and an outdated step stops at once.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace engine {
namespace {

using Type = AnimatorController::ParameterType;
using Mode = AnimatorController::ConditionMode;

// Supplies the word for the type mismatch warning; the fallback is reached only by a value outside
// the enum.
const char* TypeName(Type t) {
  switch (t) {
    case Type::Float:
      return "Float";
    case Type::Int:
      return "Int";
    case Type::Bool:
      return "Bool";
    case Type::Trigger:
      return "Trigger";
  }
  return "?";
}

// Loops of a clip a span may cross, at most; a clip of a few frames' length at high speed stays bounded.
constexpr int kMaxLoopsPerStep = 1000;

}  // namespace

void Animator::Bind(Fields& f) {
  f("controller", _controller);
  f("speed", _speed);
  // Reading may bring in another controller, so what was built for the former one is dropped.
  // Ready and BindingsOf build it again on next use.
  if (f.IsReading()) {
    _values.clear();
    _layers.clear();
    _bindings.clear();
  }
}

void Animator::OnEnable() {
  Engine::Current().System<AnimatorSystem>().Add(*this);
  // Only the layers start over here. Parameter values set before a disable are kept, because Ready
  // fills them in only when their count does not match the controller's.
  if (Ready()) Restart();
}

void Animator::OnDisable() {
  // The system may be absent at this point, so it is looked up and tested rather than demanded as
  // in OnEnable.
  if (auto* system = Engine::Current().FindSystem<AnimatorSystem>()) system->Remove(*this);
}

// Resets values, layers and bindings even when given the controller already in use. The raised
// generation makes a step that is under way in an outer call stop instead of going on with the old
// layers. A null controller leaves the lists empty.
void Animator::SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller) {
  _controller = std::move(controller);
  _values.clear();
  _layers.clear();
  _bindings.clear();
  ++_generation;
  Ready();
}

// Makes the animator usable, or returns false without a controller. After true, _values and
// _layers have one entry per parameter and layer of the controller, which is what lets the other
// methods index them without a check.
bool Animator::Ready() {
  if (!_controller) return false;
  if (!_controller->resolved()) _controller->Resolve();
  const auto& params = _controller->parameters;
  // A count that differs means the values belong to no or another parameter list, so they start
  // from the defaults. With equal counts the present values stay.
  if (_values.size() != params.size()) {
    _values.assign(params.size(), Value{});
    for (size_t i = 0; i < params.size(); ++i) {
      _values[i].b = params[i].defaultBool;
      _values[i].i = params[i].defaultInt;
      _values[i].f = params[i].defaultFloat;
    }
  }
  if (_layers.size() != _controller->layers.size()) Restart();
  return true;
}

// Puts the layers at time 0 of their default states with the entry still to be played. Raising the
// generation tells a running PlaySpan or ApplyPose that its layer data is out of date.
void Animator::Restart() {
  _layers.clear();
  if (_controller)
    for (const auto& layer : _controller->layers) _layers.push_back({layer.defaultIndex, 0.0f, true});
  ++_generation;
}

// Shared check behind the setters and getters: returns an index valid for _values, or -1 after a
// warning when the controller, the name or the type does not fit. Callers then do nothing or
// return false or zero.
int Animator::Parameter(std::string_view name, Type type, const char* verb) {
  // The verb is part of the key, so SetBool and GetBool on the same bad name warn once each, while
  // a call repeated every frame stays quiet.
  std::string key = std::string(verb) + ":" + std::string(name);
  auto warnOnce = [&](const std::string& text) {
    if (_warned.insert(key).second) Log::Warning("[ANIM] Animator of '" + this->name() + "': " + text);
  };
  if (!Ready()) {
    warnOnce(std::string(verb) + " '" + std::string(name) + "' ignored: no controller");
    return -1;
  }
  int index = _controller->FindParameter(name);
  if (index < 0) {
    warnOnce("parameter '" + std::string(name) + "' does not exist");
    return -1;
  }
  Type actual = _controller->parameters[static_cast<size_t>(index)].type;
  if (actual != type) {
    warnOnce(std::string(verb) + " '" + std::string(name) + "' ignored: the parameter is a " + TypeName(actual));
    return -1;
  }
  return index;
}

void Animator::SetTrigger(std::string_view name) {
  int i = Parameter(name, Type::Trigger, "SetTrigger");
  if (i >= 0) _values[static_cast<size_t>(i)].b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  int i = Parameter(name, Type::Trigger, "ResetTrigger");
  if (i >= 0) _values[static_cast<size_t>(i)].b = false;
}
void Animator::SetBool(std::string_view name, bool value) {
  int i = Parameter(name, Type::Bool, "SetBool");
  if (i >= 0) _values[static_cast<size_t>(i)].b = value;
}
bool Animator::GetBool(std::string_view name) {
  int i = Parameter(name, Type::Bool, "GetBool");
  return i >= 0 && _values[static_cast<size_t>(i)].b;
}
void Animator::SetInteger(std::string_view name, int value) {
  int i = Parameter(name, Type::Int, "SetInteger");
  if (i >= 0) _values[static_cast<size_t>(i)].i = value;
}
int Animator::GetInteger(std::string_view name) {
  int i = Parameter(name, Type::Int, "GetInteger");
  return i >= 0 ? _values[static_cast<size_t>(i)].i : 0;
}
void Animator::SetFloat(std::string_view name, float value) {
  int i = Parameter(name, Type::Float, "SetFloat");
  if (i >= 0) _values[static_cast<size_t>(i)].f = value;
}
float Animator::GetFloat(std::string_view name) {
  int i = Parameter(name, Type::Float, "GetFloat");
  return i >= 0 ? _values[static_cast<size_t>(i)].f : 0.0f;
}

int Animator::layerCount() const {
  return _controller ? static_cast<int>(_controller->layers.size()) : 0;
}

// Does not call Ready, being const, so it returns an empty info until the layers have been built.
// The range is tested against both lists because they can differ until then.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (!_controller || layer < 0 || static_cast<size_t>(layer) >= _layers.size() ||
      static_cast<size_t>(layer) >= _controller->layers.size())
    return {};
  const auto& L = _layers[static_cast<size_t>(layer)];
  const auto& states = _controller->layers[static_cast<size_t>(layer)].states;
  if (L.state < 0 || static_cast<size_t>(L.state) >= states.size()) return {};
  const auto& s = states[static_cast<size_t>(L.state)];
  // A layer's time is not wrapped for loops, so the quotient counts passes. A state without length
  // has nothing left to play and reports 1.
  return {s.name, s.length, s.length > 0.0f ? L.time / s.length : 1.0f, s.loop};
}

std::string Animator::GetCurrentStateName(int layer) const {
  return GetCurrentAnimatorStateInfo(layer).name;
}

void Animator::Play(std::string_view state, int layer) {
  if (!Ready()) return;
  // FindState also returns -1 for a layer out of range, so a found index proves that the layer can
  // be used below.
  int index = _controller->FindState(layer, state);
  if (index < 0) {
    Log::Warning("[ANIM] Animator of '" + name() + "': layer " + std::to_string(layer) + " has no state '" +
                 std::string(state) + "'");
    return;
  }
  // The entered mark makes the next span include events at time 0, which a span open at its start
  // would miss.
  _layers[static_cast<size_t>(layer)] = {index, 0.0f, true};
}

// True when every condition holds, and so also for an empty list, as an exit-time transition may
// have. Callers must skip transitions with a negative target first: those may carry a parameter
// index of -1, which would be used here unchecked.
bool Animator::Holds(const AnimatorController::Transition& t) const {
  for (const auto& c : t.conditions) {
    const Value& v = _values[static_cast<size_t>(c.parameterIndex)];
    Type type = _controller->parameters[static_cast<size_t>(c.parameterIndex)].type;
    // Integers are compared as floats for Greater and Less, so 3 is greater than a threshold of
    // 2.5.
    float x = type == Type::Int ? static_cast<float>(v.i) : v.f;
    bool ok = false;
    switch (c.mode) {
      case Mode::If:
        ok = v.b;
        break;
      case Mode::IfNot:
        ok = !v.b;
        break;
      case Mode::Greater:
        ok = x > c.threshold;
        break;
      case Mode::Less:
        ok = x < c.threshold;
        break;
      case Mode::Equals:
        // Equality on an integer rounds the threshold first: 1.6 becomes 2 and matches the value
        // 2. Floats must match exactly.
        ok = type == Type::Int ? v.i == static_cast<int>(std::lround(c.threshold)) : x == c.threshold;
        break;
      case Mode::NotEqual:
        ok = type == Type::Int ? v.i != static_cast<int>(std::lround(c.threshold)) : x != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// Enters the target state at time 0 and gives up the time of the old one, so the caller must work
// out any leftover time beforehand.
void Animator::Take(int layer, const AnimatorController::Transition& t) {
  // The transition uses up the triggers it tested.
  for (const auto& c : t.conditions)
    if (_controller->parameters[static_cast<size_t>(c.parameterIndex)].type == Type::Trigger)
      _values[static_cast<size_t>(c.parameterIndex)].b = false;
  _layers[static_cast<size_t>(layer)] = {t.target, 0.0f, true};
}

// Tells whether a step may go on after calling out. The reference is tested first, since the
// object may be gone; a differing generation means the layers were restarted or the controller was
// changed.
bool Animator::StillPlaying(const Ref<Animator>& self, uint64_t generation) {
  Animator* a = self.get();
  return a && a->_generation == generation && a->isActiveAndEnabled() && Engine::Current().Dispatchable(*a);
}

bool Animator::PlaySpan(int layer, float from, float to) {
  auto& L = _layers[static_cast<size_t>(layer)];
  const auto controller = _controller;  // events may swap it; the clip stays alive for this span
  const auto& state = controller->layers[static_cast<size_t>(layer)].states[static_cast<size_t>(L.state)];
  bool inclusive = L.entered;
  // Cleared before any event is sent. An event can rebuild the layer list, so L must not be
  // touched once sending begins.
  L.entered = false;
  if (state.events.empty()) return true;

  // Events are gathered first and sent afterwards. The pointers stay valid because the local
  // controller pointer keeps their owner alive.
  std::vector<const AnimatorController::Event*> due;
  float length = state.length;
  auto collect = [&](float lo, float hi, bool withLo) {
    size_t begin = due.size();
    for (const auto& e : state.events)
      if ((withLo ? e.time >= lo : e.time > lo) && e.time <= hi && e.time <= length) due.push_back(&e);
    // Only the part added by this call is sorted, so events of a later loop stay behind those of
    // an earlier one. The stable sort keeps file order for equal times.
    std::stable_sort(due.begin() + static_cast<std::ptrdiff_t>(begin), due.end(),
                     [](const auto* a, const auto* b) { return a->time < b->time; });
  };
  if (length <= 0.0f) {
    // A clip without length plays its events at time 0 once, on entry; the lower bound of -1 just
    // lies below them.
    if (inclusive) collect(-1.0f, 0.0f, true);
  } else if (!state.loop) {
    collect(from, to, inclusive);
  } else {
    // Each loop touched is collected in its own clip time. With length 2 and a span from 1.5 to
    // 4.5, loops 0 to 2 are visited: events after 1.5, then the whole clip, then events up to 0.5.
    auto first = static_cast<int64_t>(std::floor(from / length));
    auto last = static_cast<int64_t>(std::floor(to / length));
    last = std::min(last, first + kMaxLoopsPerStep);
    for (int64_t c = first; c <= last; ++c) {
      float base = static_cast<float>(c) * length;
      // Only the first loop can begin at a point already played; the later ones are entered within
      // this span, so their time 0 belongs to it.
      collect(from - base, to - base, c == first ? inclusive : true);
    }
  }

  // The animator may be destroyed by a message, so its state is asked for through this reference
  // and none of its members is read after a negative answer.
  Ref<Animator> self(this);
  uint64_t generation = _generation;
  GameObject& target = gameObject();
  for (const auto* e : due) {
    if (!target.SendMessage(e->method, e->argument))
      Log::Error("[ANIM] AnimationEvent '" + e->method + "' of state '" + state.name + "' on '" + target.name() +
                 "' has no receiver");
    // The events still due are dropped, as they belong to a state that no longer plays.
    if (!StillPlaying(self, generation)) return false;
  }
  return true;
}

// Advances each layer by at most one transition, then writes the pose. A false result from
// PlaySpan ends the whole step, including the remaining layers and the pose.
void Animator::Step(float dt) {
  if (!Ready()) return;
  // Holds the controller for the whole step, because an event may replace it while references into
  // its layers are in use.
  const auto controller = _controller;
  float d = dt * _speed;
  for (size_t li = 0; li < controller->layers.size() && li < _layers.size(); ++li) {
    const auto& layer = controller->layers[li];
    int layerIndex = static_cast<int>(li);
    if (layer.states.empty()) continue;
    const auto& current = layer.states[static_cast<size_t>(_layers[li].state)];

    const AnimatorController::Transition* now = nullptr;
    // The first transition in list order that holds wins, and any-state ones come before the
    // state's own. One that targets the current state is passed over unless it allows that.
    for (const auto& t : layer.anyState) {
      if (t.target < 0 || (!t.canTransitionToSelf && t.target == _layers[li].state)) continue;
      if (Holds(t)) {
        now = &t;
        break;
      }
    }
    if (!now) {
      for (const auto& t : current.transitions) {
        if (t.target >= 0 && !t.hasExitTime && Holds(t)) {
          now = &t;
          break;
        }
      }
    }
    if (now) {
      Take(layerIndex, *now);
      // An immediate transition gives the whole step to the new state at that state's speed. With
      // d at 0.2 and a speed of 0.5 it starts 0.1 seconds in.
      float adv = d * layer.states[static_cast<size_t>(now->target)].speed;
      if (!PlaySpan(layerIndex, 0.0f, adv)) return;
      _layers[li].time = adv;
      continue;
    }

    float t0 = _layers[li].time;
    float t1 = t0 + d * current.speed;
    bool entered = _layers[li].entered;
    const AnimatorController::Transition* exit = nullptr;
    // The search keeps the earliest exit point; the strict comparison leaves a tie to the
    // transition listed first.
    float at = std::numeric_limits<float>::infinity();
    for (const auto& t : current.transitions) {
      if (t.target < 0 || !t.hasExitTime) continue;
      float p;
      if (ExitPoint(current, t, t0, t1, entered, p) && p < at && Holds(t)) {
        exit = &t;
        at = p;
      }
    }
    if (exit) {
      // The old state plays up to the exit point before the switch, so its events come ahead of
      // those of the new state.
      if (!PlaySpan(layerIndex, t0, at)) return;
      // Clip time past the exit is turned back into step time before the new speed applies. From
      // 0.8 with d at 0.3 and speed 2, t1 is 1.4; leaving at 1.0 gives 0.2 left, and a target of
      // speed 0.5 starts at 0.1. At speed 0 nothing is left over, and the test avoids a division
      // by zero.
      float left = current.speed != 0.0f ? (t1 - at) / current.speed : 0.0f;
      Take(layerIndex, *exit);
      float adv = left * layer.states[static_cast<size_t>(exit->target)].speed;
      if (!PlaySpan(layerIndex, 0.0f, adv)) return;
      _layers[li].time = adv;
      continue;
    }
    if (!PlaySpan(layerIndex, t0, t1)) return;
    _layers[li].time = t1;
  }
  ApplyPose();
}

// --- Poses ----------------------------------------------------------------------------------------

void Animator::WarnOnce(const std::string& key, const std::string& text) {
  if (_warned.insert(key).second) Log::Warning("[ANIM] Animator of '" + name() + "': " + text);
}

// Finds what one curve writes to; unlike the Fields overload it has nothing to do with loading.
// The binding counts only once found is set at the end, so an early return may leave an object in
// it that must not be used.
Animator::Binding Animator::Bind(const AnimationCurve& curve, const std::string& stateName) {
  Binding b;
  std::string where = "state '" + stateName + "' curve on '" + curve.path + "'";
  // An empty path means the animator's own object.
  GameObject* target = curve.path.empty() ? &gameObject() : gameObject().FindPath(curve.path);
  if (!target) {
    WarnOnce("path:" + where, where + " finds no object");
    return b;
  }
  b.object = target;
  using Property = AnimationCurve::Property;
  if (curve.property == Property::Enabled) {
    for (const auto& c : target->components())
      if (TypeRegistry::NameOf(*c) == curve.component) b.component = c.get();
    if (!b.component) {
      WarnOnce("component:" + where, where + " finds no " + curve.component);
      return b;
    }
  } else if (curve.property == Property::BlendShape) {
    auto* skinned = target->GetComponent<SkinnedMeshRenderer>();
    const auto* mesh = skinned ? skinned->sharedMesh().get() : nullptr;
    // A shape name takes precedence over the index. Both are checked against the mesh below, so a
    // found binding had an index within range when it was made.
    b.shape = !mesh ? -1 : curve.shape.empty() ? curve.index : mesh->GetBlendShapeIndex(curve.shape);
    if (!mesh || b.shape < 0 || b.shape >= mesh->blendShapeCount()) {
      WarnOnce("shape:" + where, where + " finds no blend shape " +
                                     (curve.shape.empty() ? std::to_string(curve.index) : "'" + curve.shape + "'"));
      return b;
    }
    b.skinned = skinned;
  }
  b.found = true;
  return b;
}

// Returns a state's bindings, renewed when needed. The reference points into _bindings, which a
// controller change clears, so it must not be held across calls that can run other code.
Animator::StateBindings& Animator::BindingsOf(size_t layer, int state) {
  const auto& states = _controller->layers[layer].states;
  if (_bindings.size() != _controller->layers.size()) _bindings.assign(_controller->layers.size(), {});
  auto& perState = _bindings[layer];
  if (perState.size() != states.size()) perState.assign(states.size(), {});
  StateBindings& b = perState[static_cast<size_t>(state)];
  uint64_t revision = Engine::hierarchyRevision();
  // An object that has vanished since binding forces a new search. If it is still missing, found
  // becomes false and the search is not repeated each frame.
  bool gone = std::any_of(b.curves.begin(), b.curves.end(), [](const Binding& x) { return x.found && !x.object; });
  if (b.revision != revision || gone || b.curves.size() != states[static_cast<size_t>(state)].curves.size()) {
    const auto& s = states[static_cast<size_t>(state)];
    b.curves.clear();
    // An unusable curve still gets an empty binding, so that bindings and curves keep matching by
    // index.
    for (const auto& curve : s.curves) b.curves.push_back(curve.usable ? Bind(curve, s.name) : Binding{});
    b.revision = revision;
  }
  return b;
}

namespace {
bool SameRotation(const Quat& a, const Quat& b) {
  // A quaternion and its negative describe the same rotation, hence the absolute value. Small
  // skipped changes do not add up, because the comparison is with the transform's present
  // rotation.
  return std::fabs(glm::dot(a, b)) > 1.0f - 1e-7f;
}
}  // namespace

bool Animator::ApplyPose() {
  const auto controller = _controller;
  Ref<Animator> self(this);
  uint64_t generation = _generation;
  using Property = AnimationCurve::Property;
  for (size_t li = 0; li < controller->layers.size() && li < _layers.size(); ++li) {
    const auto& state = controller->layers[li].states[static_cast<size_t>(_layers[li].state)];
    if (state.curves.empty()) continue;
    float t = state.ClipTime(_layers[li].time);
    // A switch (or a blend shape's error line, to its listeners) may change the hierarchy and so the
    // bindings: such a state walks a copy of them.
    const bool callsOut = std::any_of(state.curves.begin(), state.curves.end(), [](const AnimationCurve& c) {
      return c.IsSwitch() || c.property == Property::BlendShape;
    });
    const std::vector<Binding>& kept = BindingsOf(li, _layers[li].state).curves;
    std::vector<Binding> copy;
    if (callsOut) copy = kept;
    const std::vector<Binding>& bindings = callsOut ? copy : kept;
    for (size_t c = 0; c < state.curves.size() && c < bindings.size(); ++c) {
      const AnimationCurve& curve = state.curves[c];
      const Binding& b = bindings[c];
      // Read anew for each curve, since a switch earlier in this walk may have destroyed the
      // object.
      GameObject* o = b.object.get();
      if (!curve.usable || !b.found || !o) continue;
      Vec3 v = curve.Evaluate(t);
      Transform& tr = o->transform();
      switch (curve.property) {
        case Property::LocalPosition:
          // Transforms and blend shapes are written only when the value differs, so a pose at rest
          // makes no setter calls.
          if (tr.localPosition() != v) tr.SetLocalPosition(v);
          break;
        case Property::LocalEulerAngles:
          if (Quat q = math::Euler(v); !SameRotation(q, tr.localRotation())) tr.SetLocalRotation(q);
          break;
        case Property::LocalScale:
          if (tr.localScale() != v) tr.SetLocalScale(v);
          break;
        case Property::BlendShape:
          if (auto* r = static_cast<SkinnedMeshRenderer*>(b.skinned.get()); r && r->GetBlendShapeWeight(b.shape) != v.x)
            r->SetBlendShapeWeight(b.shape, v.x);
          break;
        case Property::Active:
          // Switch curves carry their state in x and count as on from 0.5 upward.
          o->SetActive(v.x >= 0.5f);
          break;
        case Property::Enabled:
          if (Component* comp = b.component.get()) comp->SetEnabled(v.x >= 0.5f);
          break;
      }
      // A switch may have disabled or destroyed this very animator, so the remaining curves and
      // layers are left alone in that case.
      if (curve.IsSwitch() && !StillPlaying(self, generation)) return false;
    }
  }
  return true;
}

// Finds the moment in the span at which an exit-time transition may be taken. Conditions are not
// looked at here; Step tests them afterwards.
bool Animator::ExitPoint(const AnimatorController::State& s, const AnimatorController::Transition& t, float t0,
                         float t1, bool entered, float& at) {
  // Time running backwards, as with a negative speed, never reaches an exit.
  if (t1 < t0) return false;
  if (s.length <= 0.0f) {
    at = t0;
    return true;
  }
  float e = t.exitTime * s.length;
  if (!s.loop || t.exitTime >= 1.0f) {
    // Once its exit time has come, the transition waits for its conditions.
    if (t1 < e) return false;
    // Measured on unwrapped time: with length 2 and exit time 1.5 the point is 3 seconds. If the
    // conditions hold only later, at 3.4, the transition is taken at 3.4.
    at = std::max(t0, e);
    return true;
  }
  // A looping state offers the transition once per loop.
  float k = std::ceil((t0 - e) / s.length);
  float p = e + std::max(0.0f, k) * s.length;
  // A point exactly at t0 was offered at the end of the previous span, so it moves on by one loop
  // unless the state has just been entered.
  if (p < t0 || (p == t0 && !entered)) p += s.length;
  if (p > t1) return false;
  at = p;
  return true;
}

// --- System -------------------------------------------------------------------------------------

void AnimatorSystem::Add(Animator& animator) {
  // Adding an animator twice has no effect, so it is not stepped twice in a frame.
  for (const auto& a : _animators)
    if (a.get() == &animator) return;
  _animators.emplace_back(&animator);
}

void AnimatorSystem::Remove(Animator& animator) {
  std::erase_if(_animators, [&animator](const Ref<Animator>& a) { return !a || a.get() == &animator; });
}

void AnimatorSystem::Animate(float dt) {
  // Walks a copy, because a step may enable or disable animators and so change the list. One added
  // meanwhile waits for the next call; one disabled meanwhile is still in the copy and is caught
  // by the test below.
  auto animators = _animators;
  auto& engine = Engine::Current();
  for (const auto& ref : animators) {
    Animator* a = ref.get();
    if (!a || !a->isActiveAndEnabled() || !engine.Dispatchable(*a)) continue;
    Engine::Guard(*a, "Animator", [a, dt] { a->Step(dt); });
  }
  std::erase_if(_animators, [](const Ref<Animator>& a) { return !a; });
}

void RegisterAnimTypes() {
  TypeRegistry::RegisterComponent<Animator>("Animator");
  TypeRegistry::RegisterAsset<AnimatorController>("AnimatorController");
}

}  // namespace engine
