#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace engine {

class Fields;
class GameObject;
class Transform;

// The argument a message, delayed call or clip event may carry.
using MessageArg = std::variant<std::monostate, int, float, std::string, Object*>;

enum class SendMessageOptions { DontRequireReceiver, RequireReceiver };

class Component;

// The per-frame hooks a component type declares (its own, or a base's between it and Component). The
// engine calls a hook only on the components whose type declares it; a component whose type it cannot
// know (made without its type at hand) counts as declaring them all.
enum FrameHook : uint8_t {
  kStartHook = 1,  // Start, Update, LateUpdate or OnGUI: it must be started before them
  kUpdateHook = 2,
  kFixedUpdateHook = 4,
  kLateUpdateHook = 8,
  kGuiHook = 16,
  kAllFrameHooks = 31,
};
template <typename T>
constexpr uint8_t DeclaredFrameHooks() {
  using Hook = void (Component::*)();
  uint8_t hooks = 0;
  if (!std::is_same_v<decltype(&T::Update), Hook>) hooks |= kUpdateHook;
  if (!std::is_same_v<decltype(&T::FixedUpdate), Hook>) hooks |= kFixedUpdateHook;
  if (!std::is_same_v<decltype(&T::LateUpdate), Hook>) hooks |= kLateUpdateHook;
  if (!std::is_same_v<decltype(&T::OnGUI), Hook>) hooks |= kGuiHook;
  if (hooks != 0 || !std::is_same_v<decltype(&T::Start), Hook>) hooks |= kStartHook;
  return hooks;
}

using RoutineId = int64_t;

// A behaviour on a GameObject. Lifecycle hooks are called by the engine in the documented order;
// see Engine.h. A component lists its scene fields in Bind() and the method names that scenes,
// clips and messages call with Expose().
class Component : public Object {
 public:
  Component();
  ~Component() override;

  GameObject& gameObject() const { return *_gameObject; }
  Transform& transform() const;
  bool HasGameObject() const { return _gameObject != nullptr; }

  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled, on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  const std::string& name() const;
  void SetName(std::string_view name) override;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  virtual void Bind(Fields&) {}

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  // The immediate-mode GUI pass, once a frame after LateUpdate.
  virtual void OnGUI() {}
  // Transforms and other built-ins that never take frame callbacks answer false.
  virtual bool IsBehaviour() const { return true; }

  // Methods by name.
  using Handler = std::function<void(Component&, const MessageArg&)>;
  struct Exposed {
    std::string name;
    Handler handler;
  };
  // True when this component answers `method`; calls it with `arg`.
  bool ReceiveMessage(std::string_view method, const MessageArg& arg);
  bool Answers(std::string_view method) const;
  const std::vector<Exposed>& ExposedMethods() const { return _exposed; }

  // Routines. Stop when the component is destroyed or its object deactivated.
  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  // Delayed calls of an exposed method, in scaled seconds.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float repeatRate);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view method) const;

  // Engine bookkeeping.
  struct LifeState {
    bool awakened = false;
    bool enableCalled = false;
    bool started = false;
    bool destroyed = false;
    bool behaviour = true;
    uint8_t hooks = kAllFrameHooks;  // which per-frame hooks the type declares
    int64_t slot = -1;  // place in the engine's creation-order list
  };
  LifeState& life() { return _life; }
  const LifeState& life() const { return _life; }
  void AttachTo(GameObject* owner) { _gameObject = owner; }

 protected:
  // Expose a member by name: Expose("RetryLevel", &GameManager::RetryLevel).
  template <typename T>
  void Expose(std::string_view method, void (T::*fn)()) {
    AddExposed(method, [fn](Component& c, const MessageArg&) { (static_cast<T&>(c).*fn)(); });
  }
  template <typename T, typename A>
  void Expose(std::string_view method, void (T::*fn)(A)) {
    using Arg = std::decay_t<A>;
    AddExposed(method, [fn, m = std::string(method)](Component& c, const MessageArg& arg) {
      if (auto* v = ArgAs<Arg>(arg)) {
        (static_cast<T&>(c).*fn)(*v);
      } else {
        ReportArgumentMismatch(c, m);
      }
    });
  }
  void Expose(std::string_view method, Handler handler) { AddExposed(method, std::move(handler)); }

 private:
  template <typename Arg>
  static const Arg* ArgAs(const MessageArg& arg) {
    if constexpr (std::is_same_v<Arg, bool>) {
      static const bool t = true, f = false;
      if (auto* i = std::get_if<int>(&arg)) return *i ? &t : &f;
      return nullptr;
    } else if constexpr (std::is_pointer_v<Arg>) {
      static thread_local Arg cast;
      if (auto* o = std::get_if<Object*>(&arg)) {
        cast = dynamic_cast<Arg>(*o);
        return cast || !*o ? &cast : nullptr;
      }
      return nullptr;
    } else {
      return std::get_if<Arg>(&arg);
    }
  }
  static void ReportArgumentMismatch(Component& c, const std::string& method);
  void AddExposed(std::string_view method, Handler handler);

  GameObject* _gameObject = nullptr;
  bool _enabled = true;
  LifeState _life;
  std::vector<Exposed> _exposed;
};

}  // namespace engine
