#include "platform/services/WorkerThread.h"

namespace services {

WorkerThread::WorkerThread() : _thread([this] { Loop(); }) {}

WorkerThread::~WorkerThread() {
  {
    std::lock_guard lock(_mutex);
    _stop = true;
  }
  _wake.notify_all();
  _thread.join();
}

void WorkerThread::Post(std::function<void()> task, double delaySeconds) {
  auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(delaySeconds > 0.0 ? delaySeconds : 0.0));
  {
    std::lock_guard lock(_mutex);
    _tasks.emplace(std::make_pair(due, _sequence++), std::move(task));
  }
  _wake.notify_all();
}

void WorkerThread::WaitIdle() {
  std::unique_lock lock(_mutex);
  _idle.wait(lock, [this] { return _tasks.empty() && !_running; });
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
      _wake.wait_until(lock, first->first.first);
      continue;
    }
    auto task = std::move(first->second);
    _tasks.erase(first);
    _running = true;
    lock.unlock();
    task();
    task = nullptr;
    lock.lock();
    _running = false;
    if (_tasks.empty()) _idle.notify_all();
  }
  _tasks.clear();
  _running = false;
  _idle.notify_all();
}

}  // namespace services
