/*
 * Checks an event that calls its listeners in the order they were added, lets a key occur more
 * than once, and may be changed during a raise or from several threads.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/Multicast.h"

using namespace engine;

TEST(Multicast, RaisesInOrderAndRemovesTheLastOccurrenceOfAKey) {
  Multicast<int> event;
  std::vector<std::string> seen;
  ListenerKey a{&seen, 1}, b{&seen, 2};
  event.Add(a, [&](int v) { seen.push_back("a" + std::to_string(v)); });
  event.Add(b, [&](int v) { seen.push_back("b" + std::to_string(v)); });
  event.Add(a, [&](int v) { seen.push_back("A" + std::to_string(v)); });
  event.Raise(1);
  // Takes out "A", the later of the two under this key, and leaves "a".
  EXPECT_TRUE(event.Remove(a));
  event.Raise(2);
  EXPECT_TRUE(event.Remove(a));
  EXPECT_FALSE(event.Remove(a));
  event.Raise(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"a1", "b1", "A1", "a2", "b2", "b3"}));
}

TEST(Multicast, ARaiseUsesTheListCurrentWhenItBegan) {
  Multicast<> event;
  int late = 0;
  ListenerKey self{};
  // Captured by reference because the key exists only once Add has returned.
  self = event.Add([&] {
    event.Remove(self);
    event.Add([&] { ++late; });
  });
  event.Raise();
  EXPECT_EQ(late, 0);
  event.Raise();
  EXPECT_EQ(late, 1);
}

TEST(Multicast, AddRemoveAndRaiseFromManyThreads) {
  Multicast<> event;
  std::atomic<int> calls{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 500; ++i) {
        auto key = event.Add([&] { calls.fetch_add(1); });
        event.Raise();
        event.Remove(key);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(event.Count(), 0u);
  // Each raise reaches at least its own thread's listener, so 4 * 500 is the minimum; listeners of
  // other threads add more.
  EXPECT_GE(calls.load(), 2000);
}
