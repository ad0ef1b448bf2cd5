#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace services {

// The thread an SDK stand-in answers on, as the real SDKs call back off the main thread. Tasks run in
// due order; the destructor drops the tasks that have not run and joins.
//
// Held mode (process-wide, for runs on simulated time): a posted task waits, due on the system's date
// clock, until the main thread hands the due ones over with RunHeldTasks. Answers then land at fixed
// simulated moments, whatever the machine's load, and two runs with one seed repeat.
class WorkerThread {
 public:
  WorkerThread();
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  void Post(std::function<void()> task, double delaySeconds = 0.0);
  // Blocks until every posted task has run (tests use it to make an answer land before a frame); in
  // held mode it first hands over every held task, due or not.
  void WaitIdle();
  bool IsWorker() const { return std::this_thread::get_id() == _thread.get_id(); }

  // Switching it off lets every held task go as if posted now.
  static void SetHeld(bool held);
  static bool Held();
  // Main thread: hands over, worker by worker in the order they were made, the held tasks due by now,
  // and waits until each worker has run them (and what they posted that is due too). A worker that
  // has not finished within `wallTimeout` goes on unwatched, with a warning.
  static void RunHeldTasks(std::chrono::milliseconds wallTimeout = std::chrono::seconds(10));

 private:
  using Clock = std::chrono::steady_clock;
  struct HeldTask {
    std::chrono::system_clock::time_point due;
    uint64_t sequence;
    std::function<void()> task;
  };
  void Loop();
  void Schedule(Clock::time_point due, std::function<void()> task);
  // Moves the held tasks due by `now` (all with no `now`) to the run queue; false when there were none.
  bool Release(const std::chrono::system_clock::time_point* now);
  bool AwaitIdle(std::chrono::milliseconds wallTimeout);

  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _idle;
  std::multimap<std::pair<Clock::time_point, uint64_t>, std::function<void()>> _tasks;
  std::vector<HeldTask> _held;
  // The size of `_held`, read without the lock: most frames nothing is held and the hand-over skips the worker.
  std::atomic<size_t> _heldCount{0};
  uint64_t _sequence = 0;
  bool _running = false;
  bool _stop = false;
  std::thread _thread;
};

}  // namespace services
