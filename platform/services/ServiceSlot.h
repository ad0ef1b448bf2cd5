#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace services {

// The one current instance of a stand-in, as the real SDK is one per process; tests swap in their own.
// Readable and replaceable from any thread.
template <typename T>
class ServiceSlot {
 public:
  static std::shared_ptr<T> Get() {
    std::lock_guard lock(Mutex());
    auto& slot = Slot();
    if (!slot) slot = std::make_shared<T>();
    return slot;
  }

  static void Set(std::shared_ptr<T> service) {
    std::shared_ptr<T> old;
    {
      std::lock_guard lock(Mutex());
      old = std::exchange(Slot(), std::move(service));
    }
    // `old` goes here, outside the lock: its worker may still be answering.
  }

 private:
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  static std::shared_ptr<T>& Slot() {
    static std::shared_ptr<T> slot;
    return slot;
  }
};

}  // namespace services
