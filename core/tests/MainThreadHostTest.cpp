/*
 * Exercises the queue that brings actions from other threads into the frame loop, here on its own
 * without a root manager. An action is posted with a delay and a choice of scaled or unscaled
 * time, and each frame's drain either counts the delay down or runs what is due. The tests measure
 * in frames, so their expected numbers rest on the engine's step of 1/60 s.
 */
#include <atomic>
#include <stdexcept>
#include <thread>

#include "core/tests/CoreTestSupport.h"

using namespace coretest;
using kivo::KivoMainThreadHost;

namespace {

class MainThreadHost : public CoreFixture {
 protected:
  MainThreadHost() {
    auto& o = engine.CreateObject("Host");
    // The component belongs to the engine's object; this pointer is borrowed and ends with it.
    queue = &o.AddComponent<KivoMainThreadHost>();
  }
  // The frame (counted from 1 after the post) in which the action ran, or -1.
  int RunsOnFrame(float delay, bool scaled, int maxFrames = 60) {
    int ranOn = -1;
    queue->AddMainThreadCallback([&] { ranOn = static_cast<int>(engine.time().frameCount); }, delay, scaled);
    const auto start = engine.time().frameCount;
    // Stops at the first frame that runs the action, so the result is exact and not rounded up to
    // maxFrames.
    for (int i = 0; i < maxFrames && ranOn == -1; ++i) engine.Frame();
    return ranOn == -1 ? -1 : ranOn - static_cast<int>(start);
  }
  KivoMainThreadHost* queue = nullptr;
};

TEST_F(MainThreadHost, DelayedEntriesRunOnTheFrameTheSecondDrainRuleGives) {
  struct Case {
    const char* title;
    float delay;
    bool scaled;
    int frame;  // after the post; 1/60 s per frame
  };
  // The first drain after the post does not run the entry. Half a second is 30 frames of 1/60 s,
  // so it runs on frame 1 + 30 = 31; one frame of delay gives 1 + 1 = 2.
  const Case cases[] = {
      {"ZeroDelayRunsInTheSecondDrain", 0.0f, false, 2},
      {"NegativeDelayIsZero", -1.0f, true, 2},
      {"OneFrameOfDelay", 1.0f / 60.0f, false, 2},
      // Counted from the first drain that examines the entry, each drain subtracting a whole frame.
      {"HalfASecondUnscaled", 0.5f, false, 31},
      {"HalfASecondScaled", 0.5f, true, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(RunsOnFrame(c.delay, c.scaled), c.frame);
  }
}

TEST_F(MainThreadHost, ScaledDelayWaitsWhileGameTimeStandsStillUnscaledDoesNot) {
  engine.time().timeScale = 0.0;
  // Ninety frames are 1.5 s of unscaled time, three times the delay, yet scaled time adds nothing
  // to the count.
  EXPECT_EQ(RunsOnFrame(0.5f, true, 90), -1);
  EXPECT_EQ(RunsOnFrame(0.5f, false), 31);
  engine.time().timeScale = 1.0;
  engine.RunFrames(32);
  EXPECT_EQ(queue->PendingCount(), 0u);
}

TEST_F(MainThreadHost, ActionPostedDuringADrainRunsInTheNextFrameAtTheEarliest) {
  std::vector<int64_t> frames;
  queue->AddMainThreadCallback(
      [&] {
        frames.push_back(engine.time().frameCount);
        // The new entry waits for the next drain, so an action that posts itself again cannot keep
        // a frame from ending.
        queue->AddMainThreadCallback([&] { frames.push_back(engine.time().frameCount); }, 0, false);
      },
      0, false);
  engine.RunFrames(4);
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1], frames[0] + 1);
}

TEST_F(MainThreadHost, ThrowingActionIsLoggedOnceWithItsTextAndTheOthersStillRun) {
  std::vector<std::string> ran;
  queue->AddMainThreadCallback([&] { ran.push_back("first"); }, 0, false);
  queue->AddMainThreadCallback([] { throw std::logic_error("bad state"); }, 0, false);
  queue->AddMainThreadCallback([] { throw 7; }, 0, false);
  queue->AddMainThreadCallback([&] { ran.push_back("last"); }, 0, false);
  queue->AddMainThreadCallback(nullptr, 0, false);  // ignored
  engine.RunFrames(5);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "last"}));
  // An entry leaves the queue even when it throws, so five frames log it once. The type and text
  // come from std::exception; the thrown int has neither and is logged as unknown.
  EXPECT_EQ(log.Count("[KIVO-PLATFORM] Error: bad state, Stack Trace: \nstd::logic_error: bad state"), 1u);
  EXPECT_EQ(log.Count("[KIVO-PLATFORM] Error: unknown exception"), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[KIVO-PLATFORM] Error: bad state"));
  EXPECT_EQ(queue->PendingCount(), 0u);
}

TEST_F(MainThreadHost, PostsFromSeveralThreadsAllRunOnceInEachThreadsOrder) {
  constexpr int kThreads = 4;
  constexpr int kPerThread = 5000;
  std::vector<std::vector<int>> seen(kThreads);
  std::atomic<bool> go{false};
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Workers spin until go is set, so their posts overlap instead of following thread creation.
    // The action captures t and i by value, and seen is written only by drains on the main thread,
    // so it needs no lock.
    threads.emplace_back([&, t] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < kPerThread; ++i)
        queue->AddMainThreadCallback([&seen, t, i] { seen[t].push_back(i); }, 0, false);
      ++finished;
    });
  }
  go = true;
  // Frames run while the workers post; once every post is in, a few frames drain what is left.
  int framesAfterLastPost = 0;
  while (framesAfterLastPost < 3) {
    // Read before the frame: only a frame that begins after the last post may count. Read
    // afterwards, it could count a drain that missed late posts.
    const bool allPosted = finished == kThreads;
    engine.Frame();
    if (allPosted) ++framesAfterLastPost;
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread));
    for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(seen[t][i], i);
  }
}

TEST_F(MainThreadHost, PauseFocusAndQuitBecomeItsOwnEvents) {
  std::vector<std::string> events;
  queue->PauseStatusChanged().Add([&](bool p) { events.push_back(p ? "paused" : "resumed"); });
  queue->ApplicationQuitting().Add([&] { events.push_back("quitting"); });
  engine.SetFocused(false);  // losing focus pauses
  engine.SetPaused(true);    // the same value again: nothing
  engine.SetPaused(false);
  engine.SetPaused(true);
  EXPECT_TRUE(queue->IsPaused());
  engine.Quit();  // quitting while paused: only the quit event (and the queue goes with the scene)
  EXPECT_EQ(events, (std::vector<std::string>{"paused", "resumed", "paused", "quitting"}));
}

TEST_F(MainThreadHost, DoAfterWaitsFrameByFrameForItsCondition) {
  bool open = false;
  int calls = 0;
  // The condition is asked again as frames pass; once it holds, the action runs one time and the
  // wait ends.
  queue->DoAfter([&] { return open; }, [&] { ++calls; });
  engine.RunFrames(5);
  EXPECT_EQ(calls, 0);
  open = true;
  engine.RunFrames(3);
  EXPECT_EQ(calls, 1);
}

}  // namespace
