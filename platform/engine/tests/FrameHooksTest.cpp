/*
 * Steps an Engine frame by frame and checks what each frame calls: log messages raised to
 * listeners, and component hooks in their order. The components append to a list as their hooks
 * run, and the tests compare that list with the expected sequence. The last test's components
 * share one global list, which it clears before each stage. A separate test sets device figures
 * and reads them back.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

using namespace engine;

namespace {

// The defaulted equality compares text, trace and type together, so an unexpected trace fails the
// check too.
struct Message {
  std::string text, trace;
  LogType type;
  bool operator==(const Message&) const = default;
};

TEST(LogMessages, EveryLineIsRaisedWithItsTypeOnTheMainThread) {
  Engine engine;
  std::vector<Message> seen;
  Application::logMessageReceived().Add([&](const std::string& text, const std::string& trace, LogType type) {
    seen.push_back({text, trace, type});
    if (text == "first") Log::Info("from a listener");  // raised after this listener returns
  });
  Log::Info("first");
  Log::Warning("careful");
  Log::Error("broken");
  // Joined at once, so the worker's line has certainly been logged before the count below. The
  // four seen by then are the three lines logged here and the listener's own.
  std::thread([] { Log::Info("from a worker"); }).join();
  EXPECT_EQ(seen.size(), 4u) << "the worker's line waits for the main thread";
  engine.Frame();
  // The exception must not escape Frame(): it comes back as a message whose trace names the hook
  // and the object. With the worker's line that makes six.
  struct Thrower : Component {
    void Update() override { throw std::runtime_error("boom"); }
  };
  GameObject::Create("Bad").AddComponent<Thrower>();
  engine.Frame();
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0], (Message{"first", "", LogType::Log}));
  EXPECT_EQ(seen[1], (Message{"from a listener", "", LogType::Log}));
  EXPECT_EQ(seen[2].type, LogType::Warning);
  EXPECT_EQ(seen[3].type, LogType::Error);
  EXPECT_EQ(seen[4], (Message{"from a worker", "", LogType::Log}));
  EXPECT_EQ(seen[5].type, LogType::Exception);
  EXPECT_EQ(seen[5].trace, "  at Update of 'Bad'");
  // Pins the number as well as the name, so reordering LogType fails here.
  EXPECT_EQ(static_cast<int>(LogType::Exception), 4);
}

struct Counter : Component {
  void LateUpdate() override { order.push_back("late"); }
  void OnGUI() override { order.push_back("gui"); }
  std::vector<std::string> order;
};
// Overrides nothing itself, to show that a hook inherited from a base class is detected too.
struct DerivedCounter : Counter {};
struct Plain : Component {
  void Update() override {}
};

TEST(GuiPass, RunsAfterLateUpdateForComponentsThatHaveOne) {
  Engine engine;
  auto& counter = GameObject::Create("Fps").AddComponent<Counter>();
  auto& derived = GameObject::Create("Derived").AddComponent<DerivedCounter>();
  auto& plain = GameObject::Create("Plain").AddComponent<Plain>();
  // No type goes by this name, so the registry gives null, which is checked at the end.
  auto made = TypeRegistry::CreateComponent("Nothing");
  EXPECT_TRUE((counter.life().hooks & kGuiHook) && (derived.life().hooks & kGuiHook));
  EXPECT_FALSE(plain.life().hooks & kGuiHook);
  engine.RunFrames(2);
  EXPECT_EQ(counter.order, (std::vector<std::string>{"late", "gui", "late", "gui"}));
  derived.SetEnabled(false);
  engine.Frame();
  // Two frames of two hooks gave 4 entries; the third frame adds none, since disabling stops both
  // hooks.
  EXPECT_EQ(derived.order.size(), 4u);
  EXPECT_EQ(made, nullptr);
}

TEST(DeviceInfoTest, IsSettableState) {
  Engine engine;
  EXPECT_GT(SystemInfo::graphicsMemorySize(), 0);
  SystemInfo::State().systemMemorySize = 5800;
  // The profiler reads the state set here: 3 * 1048576 bytes divided by 1048576 gives the 3 below.
  SystemInfo::State().totalAllocatedMemory = 3 * 1048576;
  EXPECT_EQ(SystemInfo::systemMemorySize(), 5800);
  EXPECT_EQ(Profiler::GetTotalAllocatedMemoryLong() / 1048576, 3);
}

}  // namespace

namespace {

std::vector<std::string> g_calls;

struct StartOnly : Component {
  void Start() override { g_calls.push_back(name() + ".Start"); }
};
struct LateOnly : Component {
  void LateUpdate() override { g_calls.push_back(name() + ".Late"); }
};
// Wakes its target once: the pointer is cleared after use, so later frames only note the call.
struct Waker : Component {
  void Update() override {
    g_calls.push_back(name() + ".Update");
    if (target) target->SetActive(true);
    target = nullptr;
  }
  GameObject* target = nullptr;
};

// The frame visits only what is enabled and active, in creation order, with what joins during a pass
// taking its turn in that pass when its place is still ahead.
TEST(RunningLists, HooksRunInCreationOrderForWhatIsLive) {
  Engine engine;
  g_calls.clear();
  auto& first = GameObject::Create("First").AddComponent<Waker>();
  auto& later = GameObject::Create("Later");
  later.AddComponent<Waker>();
  later.SetActive(false);
  auto& earlier = GameObject::Create("Earlier");
  earlier.SetActive(false);
  GameObject::Create("S").AddComponent<StartOnly>();
  GameObject::Create("L").AddComponent<LateOnly>();
  // Later is woken by First in the middle of the Update pass. Its place comes after First's, so it
  // still runs in that same frame.
  first.target = &later;
  engine.Frame();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"First.Update", "Later.Update", "S.Start", "L.Late"}));
  g_calls.clear();
  auto& third = earlier.AddComponent<Waker>();  // inactive: waits for its object
  third.target = &first.gameObject();
  first.gameObject().SetActive(false);
  engine.Frame();
  // S.Start is absent because Start runs once. Earlier now has a Waker, but its object is still
  // inactive.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Later.Update", "L.Late"}));
  g_calls.clear();
  earlier.SetActive(true);
  engine.Frame();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"Later.Update", "Earlier.Update", "L.Late"}))
      << "First woke during the pass, after its place: next frame";
  g_calls.clear();
  engine.Frame();
  // First is back ahead of Later: waking again restores its creation place and does not put it at
  // the end.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"First.Update", "Later.Update", "Earlier.Update", "L.Late"}));
}

}  // namespace
