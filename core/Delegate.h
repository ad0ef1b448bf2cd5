#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/engine/Multicast.h"

namespace kivo {

// A callback with an identity, the way the framework's listener types are passed: subscribing and
// unsubscribing the same delegate (a copy keeps the identity) adds and removes one entry of a list.
template <typename... Args>
class Delegate {
 public:
  using Function = std::function<void(Args...)>;

  Delegate() = default;
  // A new identity.
  template <typename F>
  requires std::is_invocable_v<F&, Args...> &&(!std::is_same_v<std::decay_t<F>, Delegate>)Delegate(F&& fn)
      : _key{nullptr, NextTag()}, _fn(std::forward<F>(fn)) {}
  // An identity chosen by the owner (one tag per handler of that owner).
  template <typename F>
  Delegate(const void* owner, std::uintptr_t tag, F&& fn) : _key{owner, tag}, _fn(std::forward<F>(fn)) {}

  const engine::ListenerKey& key() const { return _key; }
  const Function& function() const { return _fn; }
  explicit operator bool() const { return static_cast<bool>(_fn); }
  void operator()(Args... args) const { _fn(std::forward<Args>(args)...); }
  friend bool operator==(const Delegate& a, const Delegate& b) { return a._key == b._key; }

  // Adds to / removes from an event list (Remove drops the last entry of this identity).
  void AddTo(engine::Multicast<Args...>& event) const { event.Add(_key, _fn); }
  bool RemoveFrom(engine::Multicast<Args...>& event) const { return event.Remove(_key); }

 private:
  static std::uintptr_t NextTag() {
    // Tags of fresh identities live in the upper half, clear of owner-chosen small tags.
    static std::atomic<std::uintptr_t> next{std::uintptr_t{1} << (sizeof(std::uintptr_t) * 8 - 1)};
    return next.fetch_add(1, std::memory_order_relaxed);
  }

  engine::ListenerKey _key;
  Function _fn;
};

}  // namespace kivo
