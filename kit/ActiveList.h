#pragma once

#include <algorithm>
#include <vector>

#include "platform/engine/Object.h"

namespace kivo {

// The components of one kind that are enabled, in the order they were enabled. It holds weak
// references, so one destroyed without being disabled simply drops out.
template <typename T>
class ActiveList {
 public:
  void Add(T* item) { _items.emplace_back(item); }
  void Remove(const T* item) {
    std::erase_if(_items, [item](const engine::Ref<T>& r) { return !r || r.get() == item; });
  }
  // A copy, so the caller may enable and disable items while walking it.
  std::vector<T*> Items() {
    std::erase_if(_items, [](const engine::Ref<T>& r) { return !r; });
    std::vector<T*> out;
    out.reserve(_items.size());
    for (const auto& r : _items) out.push_back(r.get());
    return out;
  }

 private:
  std::vector<engine::Ref<T>> _items;
};

}  // namespace kivo
