/*
 * Runs posted tasks one at a time on a thread of its own. Post puts a task straight into `_tasks`,
 * or in held mode into `_held`, from which Release moves it over; Loop takes tasks out in due
 * order and signals `_idle` when the queue runs dry. `_mutex` guards both queues, and the
 * process-wide list of workers has its own lock so that a hand-over can visit them in turn.
 */
#include "platform/services/WorkerThread.h"

#include <algorithm>
#include <atomic>

#include "platform/engine/Log.h"
#include "platform/engine/WallClock.h"

namespace services {
namespace {

std::atomic<bool> g_held{false};
// Held tasks over all workers: a frame with none hands nothing over and copies no list.
std::atomic<size_t> g_heldTasks{0};

// Every living worker, in the order they were made: the hand-over goes through them in that order.
// Never destroyed: workers held by other statics leave the list at exit, in any order.
std::mutex& WorkersMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}
std::vector<WorkerThread*>& Workers() {
  static auto* workers = new std::vector<WorkerThread*>;
  return *workers;
}

std::vector<WorkerThread*> LivingWorkers() {
  std::lock_guard lock(WorkersMutex());
  return Workers();
}

// Tasks that post tasks due at once are handed over in the same frame, up to this many rounds.
constexpr int kMaxHandOverRounds = 64;

}  // namespace

// `_thread` is the last member, so Loop starts after the queues and conditions are built.
WorkerThread::WorkerThread() : _thread([this] { Loop(); }) {
  std::lock_guard lock(WorkersMutex());
  Workers().push_back(this);
}

WorkerThread::~WorkerThread() {
  {
    std::lock_guard lock(WorkersMutex());
    std::erase(Workers(), this);
  }
  {
    std::lock_guard lock(_mutex);
    // Set under the lock, so Loop cannot miss the wake-up between testing `_stop` and starting to
    // wait.
    _stop = true;
  }
  _wake.notify_all();
  _thread.join();
}

void WorkerThread::Post(std::function<void()> task, double delaySeconds) {
  const auto delay = std::chrono::duration<double>(delaySeconds > 0.0 ? delaySeconds : 0.0);
  if (g_held) {
    std::lock_guard lock(_mutex);
    const auto due = engine::WallClock::Now() + std::chrono::duration_cast<std::chrono::system_clock::duration>(delay);
    _held.push_back(HeldTask{due, _sequence++, std::move(task)});
    ++_heldCount;
    ++g_heldTasks;
    return;
  }
  Schedule(Clock::now() + std::chrono::duration_cast<Clock::duration>(delay), std::move(task));
}

void WorkerThread::Schedule(Clock::time_point due, std::function<void()> task) {
  {
    std::lock_guard lock(_mutex);
    _tasks.emplace(std::make_pair(due, _sequence++), std::move(task));
  }
  _wake.notify_all();
}

bool WorkerThread::Release(const std::chrono::system_clock::time_point* now) {
  if (_heldCount == 0) return false;
  {
    std::lock_guard lock(_mutex);
    auto firstLater =
        std::stable_partition(_held.begin(), _held.end(), [now](const HeldTask& t) { return !now || t.due <= *now; });
    if (firstLater == _held.begin()) return false;
    // Due time first, then posting order: tasks posted as due at 5 s, 3 s and 3 s go out as
    // second, third, first.
    std::sort(_held.begin(), firstLater, [](const HeldTask& a, const HeldTask& b) {
      return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    // One due moment for all keeps them in the order just sorted.
    const auto at = Clock::now();
    for (auto it = _held.begin(); it != firstLater; ++it)
      _tasks.emplace(std::make_pair(at, _sequence++), std::move(it->task));
    const auto released = static_cast<size_t>(firstLater - _held.begin());
    _held.erase(_held.begin(), firstLater);
    _heldCount -= released;
    g_heldTasks -= released;
  }
  _wake.notify_all();
  return true;
}

bool WorkerThread::AwaitIdle(std::chrono::milliseconds wallTimeout) {
  std::unique_lock lock(_mutex);
  // An empty queue is not enough: the task still running may post another.
  return _idle.wait_for(lock, wallTimeout, [this] { return _tasks.empty() && !_running; });
}

void WorkerThread::WaitIdle() {
  if (g_held) Release(nullptr);
  std::unique_lock lock(_mutex);
  // Not for use inside a task of this worker: `_running` stays true until that task returns.
  _idle.wait(lock, [this] { return _tasks.empty() && !_running; });
}

void WorkerThread::SetHeld(bool held) {
  // Acts only on the change from on to off; setting the same mode again does nothing.
  if (g_held.exchange(held) == held || held) return;
  for (auto* worker : LivingWorkers()) worker->Release(nullptr);
}

bool WorkerThread::Held() {
  return g_held;
}

void WorkerThread::RunHeldTasks(std::chrono::milliseconds wallTimeout) {
  if (!g_held || g_heldTasks == 0) return;
  // The rounds share this moment, so a follow-up task is taken only if its due time is not past
  // it.
  const auto now = engine::WallClock::Now();
  for (int round = 0; round < kMaxHandOverRounds; ++round) {
    bool any = false;
    for (auto* worker : LivingWorkers()) {
      if (!worker->Release(&now)) continue;
      any = true;
      if (!worker->AwaitIdle(wallTimeout))
        engine::Log::Warning("[WorkerThread] An SDK answer took too long: the run goes on without waiting for it.");
    }
    if (!any) return;
  }
}

void WorkerThread::Loop() {
  std::unique_lock lock(_mutex);
  while (!_stop) {
    if (_tasks.empty()) {
      _wake.wait(lock);
      continue;
    }
    auto first = _tasks.begin();
    if (first->first.first > Clock::now()) {
      // A newly posted earlier task wakes this wait too, so the loop picks the first task afresh.
      _wake.wait_until(lock, first->first.first);
      continue;
    }
    auto task = std::move(first->second);
    _tasks.erase(first);
    _running = true;
    lock.unlock();
    task();
    // Destroys the captures without the lock and before the worker counts as idle, so their
    // destructors can still post.
    task = nullptr;
    lock.lock();
    _running = false;
    if (_tasks.empty()) _idle.notify_all();
  }
  _tasks.clear();
  // Tasks dropped here leave the process-wide count as well, or RunHeldTasks would keep scanning
  // the workers for them.
  g_heldTasks -= _held.size();
  _heldCount = 0;
  _held.clear();
  _running = false;
  _idle.notify_all();
}

}  // namespace services
