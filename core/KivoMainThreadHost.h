#pragma once

#include <functional>
#include <memory>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Multicast.h"

namespace kivo {

struct MainThreadCallback {
  float _delay = 0.0f;  // seconds still to wait
  bool _useScaledTime = false;
  std::function<void()> _action;
};

// A lock for a critical section of a few instructions that many threads take at once: it spins
// briefly, then yields, instead of sleeping in the kernel.
class SpinLock {
 public:
  void lock() {
    int spins = 0;
    while (_locked.exchange(true, std::memory_order_acquire)) {
      while (_locked.load(std::memory_order_relaxed)) {
        if (++spins < 64) {
          Relax();
        } else {
          std::this_thread::yield();
        }
      }
    }
  }
  void unlock() { _locked.store(false, std::memory_order_release); }

 private:
  static void Relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
  }
  std::atomic<bool> _locked{false};
};

// The pending buffer of a queue and its lock: shared with the threads that post, so a post from a
// worker never reaches into a component that may be gone.
class MainThreadInbox {
 public:
  void Post(MainThreadCallback entry) {
    std::lock_guard lock(_mutex);
    _addBuffer.push_back(std::move(entry));
  }
  // Appends every pending entry to `into`, in posting order.
  void MoveInto(std::vector<MainThreadCallback>& into) {
    std::lock_guard lock(_mutex);
    if (_addBuffer.empty()) return;
    if (into.empty()) {
      into.swap(_addBuffer);
    } else {
      into.insert(into.end(), std::make_move_iterator(_addBuffer.begin()), std::make_move_iterator(_addBuffer.end()));
      _addBuffer.clear();
    }
  }

 private:
  SpinLock _mutex;
  std::vector<MainThreadCallback> _addBuffer;
};

// A queue of delayed callbacks drained once per frame on the main thread; also turns pause, focus
// and quit into events of its own. A posted entry joins the list at the end of the next drain and is
// counted down from the drain after that, so a delay-0 entry runs in the second drain after its post.
class KivoMainThreadHost : public engine::Component {
 public:
  // Callable from any thread; an absent action is ignored. Never runs the action itself.
  void AddMainThreadCallback(std::function<void()> action, float delay, bool useScaledTime);
  // Waits frame by frame until `condition` holds, then calls `callback` once. Main thread only.
  engine::RoutineId DoAfter(std::function<bool()> condition, std::function<void()> callback);

  bool IsPaused() const { return _isPaused; }
  engine::Multicast<bool>& PauseStatusChanged() { return _pauseStatusChanged; }
  engine::Multicast<>& ApplicationQuitting() { return _applicationQuitting; }

  const std::shared_ptr<MainThreadInbox>& Inbox() const { return _inbox; }
  size_t PendingCount() const { return _callbackList.size(); }

  // The drain.
  void Update() override;
  void OnApplicationPause(bool paused) override { SetIsPaused(paused); }
  void OnApplicationFocus(bool focused) override { SetIsPaused(!focused); }
  void OnApplicationQuit() override;

 private:
  void SetIsPaused(bool paused);
  static void ReportThrow(const char* message, const char* fullText);

  std::vector<MainThreadCallback> _callbackList;
  std::vector<MainThreadCallback> _kept;  // scratch of the drain
  size_t _executedCount = 0;              // entries run in the current drain
  std::shared_ptr<MainThreadInbox> _inbox = std::make_shared<MainThreadInbox>();
  bool _isPaused = false;
  engine::Multicast<bool> _pauseStatusChanged;
  engine::Multicast<> _applicationQuitting;
};

// The text of an exception as the framework's error lines show it: its type, then its message.
std::string ExceptionFullText(const std::exception& e);

}  // namespace kivo
