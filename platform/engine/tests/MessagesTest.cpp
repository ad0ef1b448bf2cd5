/*
 * Checks calls to component methods by name, made at once through messages or later through
 * Invoke. Receiver registers its methods under strings when it is built, and each call adds a line
 * to that component's own list, with the argument or the frame number. Every test gets a new
 * engine from the fixture, and the expected frame numbers rest on 60 frames to a second.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

using namespace engine;

namespace {

class Receiver : public Component {
 public:
  // The string is what callers use, while the method pointer fixes the argument kind a message
  // must bring: SetCount sent with a string is refused.
  Receiver() {
    Expose("RetryLevel", &Receiver::RetryLevel);
    Expose("SetCount", &Receiver::SetCount);
    Expose("SetRatio", &Receiver::SetRatio);
    Expose("Say", &Receiver::Say);
    Expose("Take", &Receiver::Take);
  }
  void RetryLevel() { calls.push_back("RetryLevel@" + std::to_string(Time::frameCount())); }
  void SetCount(int v) { calls.push_back("SetCount " + std::to_string(v)); }
  void SetRatio(float v) { calls.push_back("SetRatio " + std::to_string(v)); }
  void Say(const std::string& s) { calls.push_back("Say " + s); }
  void Take(GameObject* o) { calls.push_back(std::string("Take ") + (o ? o->name() : "null")); }
  std::vector<std::string> calls;
};

class Messages : public ::testing::Test {
 protected:
  Engine engine;
};

TEST_F(Messages, ReachEveryAnsweringComponentWithTheirArgument) {
  auto& o = engine.CreateObject("O");
  auto& a = o.AddComponent<Receiver>();
  auto& b = o.AddComponent<Receiver>();
  auto& other = engine.CreateObject("Other");
  EXPECT_TRUE(o.SendMessage("SetCount", 3));
  EXPECT_TRUE(o.SendMessage("SetRatio", 0.5f));
  EXPECT_TRUE(o.SendMessage("Say", std::string("hi")));
  // Sent as a plain Object*, though Take expects a GameObject*, so the dispatch has to convert it.
  EXPECT_TRUE(o.SendMessage("Take", static_cast<Object*>(&other)));
  // std::to_string gives a float six decimals, hence 0.500000.
  std::vector<std::string> want = {"SetCount 3", "SetRatio 0.500000", "Say hi", "Take Other"};
  EXPECT_EQ(a.calls, want);
  EXPECT_EQ(b.calls, want);
}

TEST_F(Messages, NoReceiverDoesNothingUnlessOneIsRequired) {
  auto& o = engine.CreateObject("Empty");
  LogCapture log;
  EXPECT_FALSE(o.SendMessage("IsColoringCompleted"));
  EXPECT_TRUE(log.Entries().empty());
  // The option adds the logged error only; the result is false either way.
  EXPECT_FALSE(o.SendMessage("IsColoringCompleted", SendMessageOptions::RequireReceiver));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "IsColoringCompleted"));
}

TEST_F(Messages, WrongArgumentKindIsLoggedNotCalled) {
  auto& r = engine.CreateObject("O").AddComponent<Receiver>();
  LogCapture log;
  r.gameObject().SendMessage("SetCount", std::string("x"));
  EXPECT_TRUE(r.calls.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "SetCount"));
}

// Both walks include the object they start from, so each receiver hears both calls. Mid has no
// receiver and must not stop either walk.
TEST_F(Messages, BroadcastReachesDescendantsAndUpwardsReachesAncestors) {
  auto& top = engine.CreateObject("Top");
  auto& mid = engine.CreateObject("Mid", &top);
  auto& low = engine.CreateObject("Low", &mid);
  auto& rt = top.AddComponent<Receiver>();
  auto& rl = low.AddComponent<Receiver>();
  top.BroadcastMessage("SetCount", 1);
  low.SendMessageUpwards("SetCount", 2);
  EXPECT_EQ(rt.calls, (std::vector<std::string>{"SetCount 1", "SetCount 2"}));
  EXPECT_EQ(rl.calls, (std::vector<std::string>{"SetCount 1", "SetCount 2"}));
}

TEST_F(Messages, InvokeCallsByNameAfterItsScaledDelayAndCancels) {
  auto& r = engine.CreateObject("O").AddComponent<Receiver>();
  r.Invoke("RetryLevel", 0.5f);
  EXPECT_TRUE(r.IsInvoking("RetryLevel"));
  // 0.5 s is 30 frames, so the call falls inside these 40 and, being single, leaves nothing
  // pending.
  engine.RunFrames(40);
  EXPECT_EQ(r.calls, std::vector<std::string>{"RetryLevel@30"});
  EXPECT_FALSE(r.IsInvoking());

  r.calls.clear();
  r.Invoke("RetryLevel", 0.0f);
  r.Invoke("RetryLevel", 1.0f);
  engine.Frame();
  EXPECT_EQ(r.calls, std::vector<std::string>{"RetryLevel@41"});  // a zero delay runs next frame
  // Drops the second call, which was due near frame 100. The 90 frames that follow reach 131, well
  // past it, so a call that survived would show.
  r.CancelInvoke("RetryLevel");
  engine.RunFrames(90);
  EXPECT_EQ(r.calls.size(), 1u);
}

TEST_F(Messages, InvokeRepeatingAndInvokeOfAnUnknownName) {
  auto& r = engine.CreateObject("O").AddComponent<Receiver>();
  r.InvokeRepeating("RetryLevel", 0.0f, 0.25f);
  engine.RunFrames(46);
  // Repeats are timed from the moment of the request, not from the first call: 0.25 s is 15
  // frames, giving 15, 30 and 45 rather than 16, 31 and 46.
  EXPECT_EQ(r.calls, (std::vector<std::string>{"RetryLevel@1", "RetryLevel@15", "RetryLevel@30", "RetryLevel@45"}));
  LogCapture log;
  r.Invoke("Missing", 0.0f);
  engine.Frame();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Trying to Invoke method: O.Missing couldn't be called."));
}

TEST_F(Messages, DelayedCallsStopWhenTheObjectIsDeactivated) {
  auto& r = engine.CreateObject("O").AddComponent<Receiver>();
  r.Invoke("RetryLevel", 0.1f);
  // Deactivating discards the pending call, and activating again does not bring it back: the 20
  // frames go well past the 6 it had to wait.
  r.gameObject().SetActive(false);
  r.gameObject().SetActive(true);
  engine.RunFrames(20);
  EXPECT_TRUE(r.calls.empty());
}

}  // namespace
