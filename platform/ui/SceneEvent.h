#pragma once

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Multicast.h"

namespace engine {

// One call a scene wires to an event: a method by the name a component of `target` exposes, with an
// optional fixed argument. In a file: {"target": "Canvas/GameManager", "method": "ButtonUIButtons1", "int": 2}
// (or "float", "string", "bool"; none of them: the event's own argument, when it has one, is passed).
struct PersistentCall {
  enum class Argument { None, Int, Float, String, Bool };

  Ref<GameObject> target;
  std::string method;
  Argument argument = Argument::None;
  int intArgument = 0;
  float floatArgument = 0.0f;
  std::string stringArgument;
  bool boolArgument = false;

  void Bind(Fields& f);
  // Calls it; `dynamic` is the event's own argument. Logs when the target is gone or nobody answers.
  void Invoke(const MessageArg& dynamic, std::string_view eventName) const;
};

// An event a scene can wire (persistent calls, read from the file) and code can listen to (listeners
// added and removed at run time). A raise calls the persistent calls first, then the listeners, in order.
template <typename... Args>
class SceneEvent {
  static_assert(sizeof...(Args) <= 1, "a scene event carries at most one argument");

 public:
  using Listener = std::function<void(Args...)>;

  explicit SceneEvent(std::string name = "event") : _name(std::move(name)) {}
  SceneEvent(const SceneEvent&) = delete;
  SceneEvent& operator=(const SceneEvent&) = delete;

  ListenerKey AddListener(Listener listener) { return _listeners.Add(std::move(listener)); }
  bool RemoveListener(ListenerKey key) { return _listeners.Remove(key); }
  // Run-time listeners only; the scene's calls stay.
  void RemoveAllListeners() { _listeners.Clear(); }
  size_t listenerCount() const { return _listeners.Count(); }

  void Invoke(Args... args) const {
    MessageArg dynamic = ToArg(args...);
    auto calls = persistentCalls;  // a call may rewire this event
    for (const auto& call : calls) call.Invoke(dynamic, _name);
    _listeners.Raise(args...);
  }

  // Scene data: Bind as f("onClick", event.persistentCalls).
  std::vector<PersistentCall> persistentCalls;

 private:
  static MessageArg ToArg() { return {}; }
  template <typename A>
  static MessageArg ToArg(const A& a) {
    if constexpr (std::is_same_v<A, bool>) {
      return MessageArg(a ? 1 : 0);
    } else if constexpr (std::is_constructible_v<MessageArg, A>) {
      return MessageArg(a);
    } else {
      return {};
    }
  }

  std::string _name;
  Multicast<Args...> _listeners;
};

}  // namespace engine
