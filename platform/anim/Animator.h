#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/engine/Engine.h"

namespace engine {

struct AnimatorStateInfo {
  std::string name;
  float length = 0.0f;
  // Clip lengths played in this state: 0.5 halfway through the first pass, 2.25 a quarter into the third.
  float normalizedTime = 0.0f;
  bool loop = false;
  bool IsName(std::string_view n) const { return name == n; }
};

// Plays a controller's state machines on its object; nothing is drawn, only states, times and clip
// events. Each frame (after the routines) every layer first takes a transition whose conditions hold
// (any-state transitions first, then the current state's that have no exit time), else plays on and
// takes an exit-time transition when its time comes; the time left over goes to the new state. A trigger
// stays set until a transition uses it. Enabling the animator restarts every layer in its default state.
// Parameters the controller lacks (or of another type) are refused with a warning. After the state machines
// have stepped, the pose of each layer's state (its clip's curves at the state's time) is written into the
// objects it animates; a curve whose object, component or blend shape is missing is skipped with a
// warning, once.
//
// Scene fields: controller (an AnimatorController asset path), speed.
class Animator : public Component {
 public:
  void Bind(Fields& f) override;
  void OnEnable() override;
  void OnDisable() override;

  const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return _controller; }
  void SetRuntimeAnimatorController(std::shared_ptr<AnimatorController> controller);
  float speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name);
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name);
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name);

  int layerCount() const;
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // Empty without a controller or for a layer it lacks.
  std::string GetCurrentStateName(int layer = 0) const;
  // Jumps to a state now, from its start (logged and ignored for a state the layer lacks).
  void Play(std::string_view state, int layer = 0);

  // One step of `dt` scaled seconds (the animation system calls it each frame).
  void Step(float dt);

 private:
  struct Value {
    bool b = false;
    int i = 0;
    float f = 0.0f;
  };
  struct LayerState {
    int state = 0;
    float time = 0.0f;
    bool entered = true;  // the state's start (time 0) has not been played yet
  };

  // The objects one state's curves animate, found on first use and again after the hierarchy changed.
  struct Binding {
    Ref<GameObject> object;
    Ref<Component> component;  // the switched component of an "enabled" curve
    Ref<Component> skinned;    // the renderer of a "blendShape" curve
    int shape = -1;
    bool found = false;
  };
  struct StateBindings {
    uint64_t revision = 0;
    std::vector<Binding> curves;
  };

  bool Ready();
  void Restart();
  // Writes every layer's pose; false when a switch stopped, restarted or destroyed the animator.
  bool ApplyPose();
  StateBindings& BindingsOf(size_t layer, int state);
  Binding Bind(const AnimationCurve& curve, const std::string& stateName);
  void WarnOnce(const std::string& key, const std::string& text);
  int Parameter(std::string_view name, AnimatorController::ParameterType type, const char* verb);
  bool Holds(const AnimatorController::Transition& t) const;
  void Take(int layer, const AnimatorController::Transition& t);
  // Plays the span (from, to] of the layer's state (from 0 inclusive right after entering it), calling
  // its clip events; false when an event stopped, restarted or destroyed the animator.
  bool PlaySpan(int layer, float from, float to);
  static bool StillPlaying(const Ref<Animator>& self, uint64_t generation);
  // When in (t0, t1] an exit-time transition comes due; false when it does not in this span.
  static bool ExitPoint(const AnimatorController::State& s, const AnimatorController::Transition& t, float t0, float t1,
                        bool entered, float& at);

  std::shared_ptr<AnimatorController> _controller;
  float _speed = 1.0f;
  std::vector<Value> _values;
  std::vector<LayerState> _layers;
  std::set<std::string, std::less<>> _warned;
  std::vector<std::vector<StateBindings>> _bindings;  // per layer, per state
  uint64_t _generation = 0;                           // counts restarts and controller changes
};

// Steps every enabled animator once per frame with the scaled frame time.
class AnimatorSystem final : public EngineSystem {
 public:
  void Add(Animator& animator);
  void Remove(Animator& animator);
  void Animate(float dt) override;

 private:
  std::vector<Ref<Animator>> _animators;
};

// Registers Animator (component) and AnimatorController (asset) by those names.
void RegisterAnimTypes();

}  // namespace engine
