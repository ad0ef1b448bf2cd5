#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/engine/Log.h"

using namespace engine;

namespace {

template <typename Condition>
void WaitUntil(Condition condition) {
  while (!condition()) std::this_thread::yield();
}

}  // namespace

// A capture that goes while another thread is still inside its listener: removing it must wait for that
// call, or the call writes into freed memory.
TEST(Log, RemovingAListenerWaitsForACallUnderWayOnAnotherThread) {
  std::atomic<bool> inside{false}, release{false}, done{false}, removing{false}, doneWhenRemoved{false};
  const int key = Log::AddListener([&](const LogEntry& e) {
    if (e.text != "hold") return;
    inside = true;
    WaitUntil([&] { return release.load(); });
    done = true;
  });
  std::thread writer([] { Log::Info("hold"); });
  WaitUntil([&] { return inside.load(); });
  std::thread remover([&] {
    removing = true;
    Log::RemoveListener(key);
    doneWhenRemoved = done.load();
  });
  WaitUntil([&] { return removing.load(); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // lets the removal reach its wait
  release = true;
  remover.join();
  writer.join();
  EXPECT_TRUE(doneWhenRemoved);

  LogCapture after;
  Log::Info("hold");  // the removed listener is not called again
  EXPECT_TRUE(after.Contains("hold"));
}

TEST(Log, AListenerMayLogAndRemoveItselfWhileItRuns) {
  LogCapture log;
  int key = 0;
  int calls = 0;
  key = Log::AddListener([&](const LogEntry& e) {
    if (e.text != "once") return;
    ++calls;
    Log::Info("from the listener");
    Log::RemoveListener(key);
  });
  Log::Info("once");
  Log::Info("once");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log.Count("from the listener"), 1u);
}
