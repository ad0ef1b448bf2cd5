#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

using namespace engine;

namespace {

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
  std::thread([] { Log::Info("from a worker"); }).join();
  EXPECT_EQ(seen.size(), 4u) << "the worker's line waits for the main thread";
  engine.Frame();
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
  EXPECT_EQ(static_cast<int>(LogType::Exception), 4);
}

struct Counter : Component {
  void LateUpdate() override { order.push_back("late"); }
  void OnGUI() override { order.push_back("gui"); }
  std::vector<std::string> order;
};
struct DerivedCounter : Counter {};
struct Plain : Component {
  void Update() override {}
};

TEST(GuiPass, RunsAfterLateUpdateForComponentsThatHaveOne) {
  Engine engine;
  auto& counter = GameObject::Create("Fps").AddComponent<Counter>();
  auto& derived = GameObject::Create("Derived").AddComponent<DerivedCounter>();
  auto& plain = GameObject::Create("Plain").AddComponent<Plain>();
  auto made = TypeRegistry::CreateComponent("Nothing");
  EXPECT_TRUE(counter.life().gui && derived.life().gui);
  EXPECT_FALSE(plain.life().gui);
  engine.RunFrames(2);
  EXPECT_EQ(counter.order, (std::vector<std::string>{"late", "gui", "late", "gui"}));
  derived.SetEnabled(false);
  engine.Frame();
  EXPECT_EQ(derived.order.size(), 4u);
  EXPECT_EQ(made, nullptr);
}

TEST(DeviceInfoTest, IsSettableState) {
  Engine engine;
  EXPECT_GT(SystemInfo::graphicsMemorySize(), 0);
  SystemInfo::State().systemMemorySize = 5800;
  SystemInfo::State().totalAllocatedMemory = 3 * 1048576;
  EXPECT_EQ(SystemInfo::systemMemorySize(), 5800);
  EXPECT_EQ(Profiler::GetTotalAllocatedMemoryLong() / 1048576, 3);
}

}  // namespace
