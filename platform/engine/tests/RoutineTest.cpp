/*
 * Checks coroutines run by the engine: when they resume, how they nest and what ends them. Most
 * tests note the frame count at each step, so an expected list holds the frames on which the
 * routine's code ran. It usually begins with 0, as starting a routine runs it at once up to its
 * first wait, and 60 frames make a second.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

using namespace engine;

namespace {

// Notes the frame at which each step of its sequence ran.
class Stepper : public Component {
 public:
  std::vector<int64_t> frames;
  void Note() { frames.push_back(Time::frameCount()); }

  // Notes once before the first wait and once after each, so it leaves repeats + 1 entries when it
  // finishes.
  Routine Waits(float seconds, int repeats) {
    Note();
    for (int i = 0; i < repeats; ++i) {
      co_await Wait(seconds);
      Note();
    }
  }
  Routine Realtime(float seconds) {
    Note();
    co_await WaitRealtime(seconds);
    Note();
  }
  Routine Inner() {
    co_await Wait(0.5f);
    Note();
  }
  Routine Outer() {
    Note();
    co_await Inner();
    Note();
    co_await Wait(0.0f);
    Note();
  }
  // Holds only a reference to the caller's flag, which must therefore outlive the routine.
  Routine Until(bool& flag) {
    co_await WaitUntil([&flag] { return flag; });
    Note();
  }
};

class Routines : public ::testing::Test {
 protected:
  Stepper& Make() { return engine.CreateObject("S").AddComponent<Stepper>(); }
  Engine engine;
};

struct WaitCase {
  float seconds;
  int repeats;
  std::vector<int64_t> frames;  // frames at 1/60 s, started before frame 1
};

TEST_F(Routines, WaitResumesOnTheFirstFrameWhenItsTimeHasPassed) {
  const std::vector<WaitCase> cases = {
      {0.0f, 3, {0, 1, 2, 3}},     // a wait of 0 resumes on the next frame
      {1.0f, 2, {0, 60, 120}},     // 60 steps of 1/60 s make one second
      {0.5f, 1, {0, 30}},          //
      {0.01f, 2, {0, 1, 2}},       // shorter than a frame: the next frame
      {0.02f, 1, {0, 2}},          // 1.2 frames: the second frame
  };
  for (const auto& c : cases) {
    // A new engine for each case, because the expected frames count from 0.
    Engine fresh;
    auto& s = fresh.CreateObject("S").AddComponent<Stepper>();
    s.StartCoroutine(s.Waits(c.seconds, c.repeats));
    fresh.RunFrames(200);
    EXPECT_EQ(s.frames, c.frames) << "wait " << c.seconds;
  }
}

TEST_F(Routines, StartingRunsSynchronouslyUpToTheFirstWait) {
  auto& s = Make();
  s.StartCoroutine(s.Waits(1.0f, 1));
  EXPECT_EQ(s.frames, std::vector<int64_t>{0});
}

TEST_F(Routines, TimeScaleZeroHoldsScaledWaitsButNotRealtimeWaits) {
  auto& s = Make();
  auto& r = engine.CreateObject("R").AddComponent<Stepper>();
  s.StartCoroutine(s.Waits(0.5f, 1));
  r.StartCoroutine(r.Realtime(0.5f));
  Time::SetTimeScale(0.0f);
  engine.RunFrames(100);
  EXPECT_EQ(s.frames, std::vector<int64_t>{0});
  EXPECT_EQ(r.frames, (std::vector<int64_t>{0, 30}));
  Time::SetTimeScale(1.0f);
  engine.RunFrames(40);
  // The 100 frames at scale zero did not count towards the wait: its 30 frames begin afterwards,
  // giving 130.
  EXPECT_EQ(s.frames, (std::vector<int64_t>{0, 130}));
}

TEST_F(Routines, AwaitingARoutineRunsItToTheEndFirst) {
  auto& s = Make();
  s.StartCoroutine(s.Outer());
  engine.RunFrames(40);
  // Inner ends on frame 30 and Outer goes on in that same frame, hence 30 twice; the zero wait
  // then costs one frame.
  EXPECT_EQ(s.frames, (std::vector<int64_t>{0, 30, 30, 31}));
}

TEST_F(Routines, WaitUntilResumesInTheFrameTheConditionHolds) {
  auto& s = Make();
  bool flag = false;
  s.StartCoroutine(s.Until(flag));
  engine.RunFrames(5);
  flag = true;
  engine.RunFrames(1);
  EXPECT_EQ(s.frames, std::vector<int64_t>{6});
}

TEST_F(Routines, StopOneStopAllAndDeactivationEndThem) {
  auto& s = Make();
  RoutineId a = s.StartCoroutine(s.Waits(0.0f, 100));
  s.StartCoroutine(s.Waits(0.0f, 100));
  engine.RunFrames(2);
  s.StopCoroutine(a);
  engine.RunFrames(2);
  // Two notes on starting, four from two frames with both routines, two from the one left.
  EXPECT_EQ(s.frames.size(), 2u + 4u + 2u);
  s.gameObject().SetActive(false);
  s.gameObject().SetActive(true);
  engine.RunFrames(3);
  // Activating the object again does not resume what deactivation ended.
  EXPECT_EQ(s.frames.size(), 8u);
  s.StartCoroutine(s.Waits(0.0f, 100));
  s.StopAllCoroutines();
  engine.RunFrames(3);
  // The one new note is from the start itself; the routine was stopped at its first wait.
  EXPECT_EQ(s.frames.size(), 9u);
}

TEST_F(Routines, ARoutineMayStopItselfAndDestroyingTheOwnerEndsIt) {
  struct SelfStopper : Component {
    int steps = 0;
    Routine Run() {
      for (;;) {
        ++steps;
        // Returns into the very routine it stops, so the coroutine's state must last until it next
        // suspends. It is then never resumed, and steps stays at 3.
        if (steps == 3) StopAllCoroutines();
        co_await NextFrame();
      }
    }
  };
  auto& s = engine.CreateObject("X").AddComponent<SelfStopper>();
  s.StartCoroutine(s.Run());
  engine.RunFrames(10);
  EXPECT_EQ(s.steps, 3);
  auto& t = Make();
  t.StartCoroutine(t.Waits(0.0f, 100));
  Destroy(&t.gameObject());
  engine.RunFrames(5);  // must not touch the freed component
}

TEST_F(Routines, ExceptionInsideARoutineIsLoggedAndEndsIt) {
  struct Failing : Component {
    Routine Run() {
      co_await NextFrame();
      // Thrown after a wait, so it surfaces inside an engine frame and not in the StartCoroutine
      // call.
      throw std::runtime_error("bad step");
    }
  };
  LogCapture log;
  auto& f = engine.CreateObject("F").AddComponent<Failing>();
  f.StartCoroutine(f.Run());
  engine.RunFrames(3);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "bad step"));
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefused) {
  auto& s = Make();
  s.gameObject().SetActive(false);
  LogCapture log;
  // A refused start gives the id 0 and logs the reason.
  EXPECT_EQ(s.StartCoroutine(s.Waits(0.0f, 1)), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "inactive"));
}

}  // namespace
