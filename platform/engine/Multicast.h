#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

// Identity of a listener: who added it (owner) and which of its handlers (tag). Adding the same key
// twice adds two entries; Remove drops the last of them, the way delegate removal does.
struct ListenerKey {
  const void* owner = nullptr;
  std::uintptr_t tag = 0;
  friend bool operator==(const ListenerKey&, const ListenerKey&) = default;
};

// A multicast event. The listener list is copy-on-write: add and remove swap in a new immutable
// list under a short lock, and a raise calls the list that was current when it began, outside any lock.
// Safe to add, remove and raise from any thread.
template <typename... Args>
class Multicast {
 public:
  using Handler = std::function<void(Args...)>;

  Multicast() : _list(std::make_shared<const List>()) {}
  Multicast(const Multicast&) = delete;
  Multicast& operator=(const Multicast&) = delete;

  // Adds a listener with a fresh key, returned for Remove.
  ListenerKey Add(Handler handler) {
    ListenerKey key{this, NextTag()};
    Add(key, std::move(handler));
    return key;
  }

  void Add(ListenerKey key, Handler handler) {
    std::lock_guard lock(_mutex);
    auto next = std::make_shared<List>(*_list);
    next->push_back({key, std::make_shared<Handler>(std::move(handler))});
    _list = std::move(next);
  }

  // Removes the last entry with this key; returns whether one was found.
  bool Remove(ListenerKey key) {
    std::lock_guard lock(_mutex);
    for (auto i = _list->size(); i-- > 0;) {
      if ((*_list)[i].key == key) {
        auto next = std::make_shared<List>(*_list);
        next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
        _list = std::move(next);
        return true;
      }
    }
    return false;
  }

  void Clear() {
    std::lock_guard lock(_mutex);
    _list = std::make_shared<const List>();
  }

  size_t Count() const { return Snapshot()->size(); }
  bool Empty() const { return Count() == 0; }

  // Calls every listener of the list current at this moment, in the order they were added.
  void Raise(Args... args) const {
    auto list = Snapshot();
    for (const auto& entry : *list) (*entry.handler)(args...);
  }

  // Raise with a hook around each call, for callers that isolate a failing listener.
  template <typename Guard>
  void RaiseGuarded(Guard&& guard, Args... args) const {
    auto list = Snapshot();
    for (const auto& entry : *list) guard([&] { (*entry.handler)(args...); });
  }

  void operator()(Args... args) const { Raise(args...); }

 private:
  struct Entry {
    ListenerKey key;
    std::shared_ptr<Handler> handler;
  };
  using List = std::vector<Entry>;

  std::shared_ptr<const List> Snapshot() const {
    std::lock_guard lock(_mutex);
    return _list;
  }

  static std::uintptr_t NextTag() {
    static std::atomic<std::uintptr_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
  }

  mutable std::mutex _mutex;
  std::shared_ptr<const List> _list;
};

}  // namespace engine
