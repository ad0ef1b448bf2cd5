#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/WallClock.h"
#include "platform/services/AppAnalyticsService.h"
#include "platform/services/NativeBridge.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/WorkerThread.h"

using namespace services;

namespace {

TEST(AppAnalyticsStandIn, AnswersTheDependencyCheckOnItsWorkerAsScripted) {
  AppAnalyticsService sdk;
  std::atomic<bool> answered{false};
  std::thread::id answeredOn;
  // Starts on a failing status, so the later check for Available can only pass through the
  // callback.
  DependencyStatus got = DependencyStatus::UnavailableOther;
  EXPECT_FALSE(sdk.DefaultInstance().has_value());
  sdk.CheckAndFixDependenciesAsync([&](DependencyStatus s) {
    got = s;
    answeredOn = std::this_thread::get_id();
    answered = true;
  });
  sdk.WaitIdle();
  ASSERT_TRUE(answered);
  EXPECT_EQ(got, DependencyStatus::Available);
  EXPECT_NE(answeredOn, std::this_thread::get_id());
  EXPECT_TRUE(sdk.DefaultInstance().has_value());

  sdk.ScriptDependencyCheck(DependencyStatus::UnavailablePermission);
  sdk.CheckAndFixDependenciesAsync([&](DependencyStatus s) { got = s; });
  sdk.WaitIdle();
  EXPECT_EQ(got, DependencyStatus::UnavailablePermission);
  EXPECT_EQ(DependencyStatusName(got), "UnavailablePermission");

  int calls = 0;
  // WaitIdle still returns when no answer comes, and the count stays at zero.
  sdk.ScriptDependencyCheckNeverAnswers();
  sdk.CheckAndFixDependenciesAsync([&](DependencyStatus) { ++calls; });
  sdk.WaitIdle();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(sdk.Calls().size(), 5u);  // three checks and two default-app reads
}

TEST(RemoteConfigStandIn, FetchedValuesCountOnlyOnceActivated) {
  RemoteConfigService remote;
  remote.SetServerValue("levelsOrder", "A,B");
  bool ok = false;
  remote.SetDefaultsAsync({{"levelsOrder", "X"}, {"useMLConfigs", "false"}}, [&](bool s) { ok = s; });
  remote.WaitIdle();
  EXPECT_TRUE(ok);
  // The server's value is not seen until it is fetched and then activated, so the default answers
  // here.
  EXPECT_EQ(remote.GetValue("levelsOrder")->source, ValueSource::DefaultValue);
  remote.FetchAsync(0, [&](bool s) { ok = s; });
  remote.WaitIdle();
  // Fetched but not yet active: readers keep the old value until ActivateAsync.
  EXPECT_EQ(remote.GetValue("levelsOrder")->text, "X");
  remote.ActivateAsync([&](bool s) { ok = s; });
  remote.WaitIdle();
  EXPECT_EQ(remote.GetValue("levelsOrder")->text, "A,B");
  EXPECT_EQ(remote.GetValue("levelsOrder")->source, ValueSource::RemoteValue);
  EXPECT_FALSE(remote.GetValue("missing").has_value());
  EXPECT_EQ(remote.Keys(), (std::vector<std::string>{"levelsOrder", "useMLConfigs"}));

  remote.ScriptFetch(Outcome::Fail);
  remote.SetServerValue("levelsOrder", "C");
  remote.FetchAsync(0, [&](bool s) { ok = s; });
  remote.WaitIdle();
  EXPECT_FALSE(ok);
  int answers = 0;
  remote.ScriptActivate(Outcome::NeverAnswer);
  remote.ActivateAsync([&](bool) { ++answers; });
  remote.WaitIdle();
  EXPECT_EQ(answers, 0);
  // The failed fetch did not bring in "C" and the unanswered activation changed nothing, so the
  // last active value stays.
  EXPECT_EQ(remote.GetValue("levelsOrder")->text, "A,B");
}

TEST(WorkerThreadTest, RunsTasksInDueOrderAndDropsTheRestWhenItGoes) {
  // Declared outside the block so that it outlives the worker whose tasks write to it.
  std::vector<int> order;
  {
    WorkerThread worker;
    // Posted first but due 0.02 s later, so the undelayed task overtakes it.
    worker.Post([&] { order.push_back(2); }, 0.02);
    worker.Post([&] { order.push_back(1); });
    worker.WaitIdle();
    worker.Post([&] { order.push_back(3); }, 60.0);  // never due before the worker goes
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// Held mode and simulated time are process-wide: the fixture gives both back.
class HeldWorkers : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::WallClock::StartSimulated();
    WorkerThread::SetHeld(true);
  }
  void TearDown() override {
    WorkerThread::SetHeld(false);
    engine::WallClock::UseSystemClock();
  }
  void Note(const std::string& what) {
    std::lock_guard lock(mutex);
    ran.push_back(what);
  }
  std::vector<std::string> Ran() {
    std::lock_guard lock(mutex);
    return ran;
  }
  std::mutex mutex;
  std::vector<std::string> ran;
};

TEST_F(HeldWorkers, TasksRunWhenHandedOverAtTheirSimulatedMomentWorkerByWorker) {
  WorkerThread first;
  WorkerThread second;
  second.Post([&] { Note("second"); });
  first.Post([&] { Note("first, later"); }, 0.5);
  first.Post([&] {
    Note("first");
    second.Post([&] { Note("posted by first"); });
  });
  EXPECT_TRUE(Ran().empty());
  // Goes through the workers in the order they were made, not the order of posting: first runs
  // before second although second was given its task earlier. The task that first posts to second
  // is handed over in the same call.
  WorkerThread::RunHeldTasks();
  EXPECT_EQ(Ran(), (std::vector<std::string>{"first", "second", "posted by first"}));
  // 0.3 s is short of the 0.5 s delay, so nothing is added; the next step makes 0.6 s and the task
  // runs.
  engine::WallClock::Advance(0.3);
  WorkerThread::RunHeldTasks();
  EXPECT_EQ(Ran().size(), 3u);
  engine::WallClock::Advance(0.3);
  WorkerThread::RunHeldTasks();
  EXPECT_EQ(Ran().back(), "first, later");
}

TEST_F(HeldWorkers, WaitIdleAndLeavingHeldModeLetHeldTasksGo) {
  WorkerThread worker;
  worker.Post([&] { Note("waited for"); }, 60.0);
  // Lets the held task run although its 60 s have not passed on the simulated clock.
  worker.WaitIdle();
  worker.Post([&] { Note("let go"); }, 60.0);
  WorkerThread::SetHeld(false);
  worker.WaitIdle();
  EXPECT_EQ(Ran(), (std::vector<std::string>{"waited for", "let go"}));
}

TEST(NativeBridgeStandIn, RecordsCallsAndThrowsForWhatTheNativeSideLacks) {
  NativeBridge bridge;
  EXPECT_THROW(bridge.NewObject("com.kivo.Missing"), NativeError);
  EXPECT_THROW(bridge.GetStatic(NativeBridge::kPlayerClass, "nothing"), NativeError);
  auto state = AdvertisingIdPluginStandIn::Install(bridge, "com.kivo.Ids");
  auto activity = bridge.GetStatic(NativeBridge::kPlayerClass, "currentActivity");
  EXPECT_THROW(bridge.NewObject("com.kivo.Ids"), NativeError);  // takes the activity
  auto first = bridge.NewObject("com.kivo.Ids", {activity});
  auto second = bridge.NewObject("com.kivo.Ids", {activity});
  bridge.Call(first, "getAdId");
  EXPECT_TRUE(bridge.CallBool(second, "idfaReturned"));  // state shared by all objects
  EXPECT_EQ(bridge.CallString(second, "returnIDFA"), state->id);
  EXPECT_THROW(bridge.Call(first, "unknownMethod"), NativeError);
  // Four calls, among them the unknown method: a call is recorded even when it then throws.
  EXPECT_EQ(bridge.CallCount("Call com.kivo.Ids."), 4u);
  // The attempt without an argument does not match this text, so just the two objects given the
  // activity count.
  EXPECT_EQ(bridge.CallCount("NewObject com.kivo.Ids(" + std::string(NativeBridge::kPlayerClass) + ")"), 2u);
}

}  // namespace
