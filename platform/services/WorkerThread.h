#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace services {

// The thread an SDK stand-in answers on, as the real SDKs call back off the main thread. Tasks run in
// due order; the destructor drops the tasks that have not run and joins.
class WorkerThread {
 public:
  WorkerThread();
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void Post(std::function<void()> task, double delaySeconds = 0.0);
  // Blocks until every posted task has run (tests use it to make an answer land before a frame).
  void WaitIdle();
  bool IsWorker() const { return std::this_thread::get_id() == _thread.get_id(); }

 private:
  using Clock = std::chrono::steady_clock;
  void Loop();

  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _idle;
  std::multimap<std::pair<Clock::time_point, uint64_t>, std::function<void()>> _tasks;
  uint64_t _sequence = 0;
  bool _running = false;
  bool _stop = false;
  std::thread _thread;
};

}  // namespace services
