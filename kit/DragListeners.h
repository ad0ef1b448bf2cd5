#pragma once

#include <functional>
#include <vector>

#include "kit/DragAndDropController.h"

namespace kivo {

// The listeners a puzzle adds to its drag driver's events, removed together; a driver that went
// first is simply skipped.
class DragListeners {
 public:
  using Event = engine::SceneEvent<> DragAndDropController::*;

  void Add(DragAndDropController* driver, Event event, std::function<void()> listener) {
    if (!driver) return;
    _entries.push_back({driver, event, (driver->*event).AddListener(std::move(listener))});
  }
  void RemoveAll() {
    for (auto& e : _entries)
      if (DragAndDropController* driver = e.driver.get()) (driver->*e.event).RemoveListener(e.key);
    _entries.clear();
  }

 private:
  struct Entry {
    engine::Ref<DragAndDropController> driver;
    Event event;
    engine::ListenerKey key;
  };
  std::vector<Entry> _entries;
};

}  // namespace kivo
