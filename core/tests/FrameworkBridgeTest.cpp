#include "core/FrameworkBridge.h"
#include "core/tests/CoreTestSupport.h"

using namespace coretest;
using kivo::FrameworkBridge;

namespace {

class Bridge : public CoreFixture {
 protected:
  Bridge() {
    plugin = services::AdvertisingIdPluginStandIn::Install(services::NativeBridge::Current(),
                                                           FrameworkBridge::advertisingIdPluginClass);
    auto& o = engine.CreateObject("Caller");
    caller = &o.AddComponent<kivo::KivoMainThreadHost>();
  }
  // The coroutine runs up to its first wait inside this call, so the task may already be completed
  // when it is returned.
  std::shared_ptr<FrameworkBridge::AdvertisingInfoTask> Start() {
    auto task = std::make_shared<FrameworkBridge::AdvertisingInfoTask>();
    caller->StartCoroutine(FrameworkBridge::GetAdvertisingInfo(task));
    return task;
  }
  // Builds the log entry from the class name as it is now, so calls made under another name are
  // not counted.
  size_t Calls(const std::string& method) const {
    return services::NativeBridge::Current().CallCount("Call " + FrameworkBridge::advertisingIdPluginClass + "." +
                                                       method);
  }
  std::shared_ptr<services::AdvertisingIdPluginStandIn::State> plugin;
  engine::Component* caller = nullptr;
};

TEST_F(Bridge, ReadyAnswerCompletesAfterOneQueryWithoutWaiting) {
  plugin->limitAdTracking = true;
  auto task = Start();
  ASSERT_TRUE(task->IsCompleted);
  ASSERT_TRUE(task->Result.has_value());
  EXPECT_EQ(task->Result->IDFA, plugin->id);
  EXPECT_TRUE(task->Result->IsLimitAdTrackingEnabled);
  EXPECT_EQ(Calls("idfaReturned"), 1u);
  // Every access makes a new plugin object with the current activity.
  EXPECT_EQ(services::NativeBridge::Current().CallCount("NewObject " + FrameworkBridge::advertisingIdPluginClass + "(" +
                                                        services::NativeBridge::kPlayerClass + ")"),
            4u);
  EXPECT_EQ(FrameworkBridge::NATIVE_CLASS_NAME, FrameworkBridge::advertisingIdPluginClass);
}

TEST_F(Bridge, AnswerNotReadyYetIsAskedAgainEveryTenthOfASecond) {
  plugin->readyAfterPolls = 4;
  auto task = Start();
  engine.RunFrames(5);  // under 0.1 s
  EXPECT_EQ(Calls("idfaReturned"), 1u);
  const auto started = engine.time().frameCount;
  ASSERT_TRUE(engine.RunUntil([&] { return task->IsCompleted; }, 120));
  EXPECT_EQ(Calls("idfaReturned"), 4u);
  // The five frames run before started was read are added back. Three waits take 18 to 21 frames,
  // all within 17.5 to 21.5.
  EXPECT_NEAR(static_cast<double>(engine.time().frameCount - started + 5), 19.5, 2.0);  // three waits of 6-7 frames
}

TEST_F(Bridge, PluginThatNeverAnswersKeepsThePollGoing) {
  plugin->readyAfterPolls = -1;
  auto task = Start();
  // About 30 polls fit into three seconds; waits end on whole frames, so a few less are accepted.
  engine.RunSeconds(3.0);
  EXPECT_FALSE(task->IsCompleted);
  EXPECT_GE(Calls("idfaReturned"), 28u);
}

TEST_F(Bridge, NativeErrorCompletesTheTaskWithIt) {
  plugin->failFetch = true;
  auto task = Start();
  ASSERT_TRUE(task->IsCompleted);
  EXPECT_FALSE(task->Result.has_value());
  EXPECT_EQ(task->Error, "advertising id service unavailable");

  FrameworkBridge::advertisingIdPluginClass = "com.kivo.framework.plugins.Missing";
  auto missing = Start();
  EXPECT_TRUE(missing->IsCompleted);
  EXPECT_EQ(missing->Error, "class not found: com.kivo.framework.plugins.Missing");
  // Restored for the tests that run later in the same process.
  FrameworkBridge::advertisingIdPluginClass = "com.kivo.framework.plugins.AdvertisingIdPlugin";
}

TEST_F(Bridge, SwitchesDoNothingOnThisPlatform) {
  FrameworkBridge::ToggleVungleBackgroundDownloading(true);
  FrameworkBridge::ToggleChartboostMute(true);
  FrameworkBridge::ToggleFacebookTracking(false);
  EXPECT_FALSE(FrameworkBridge::VungleBackgroundDownloadingStatus());
  EXPECT_TRUE(services::NativeBridge::Current().Calls().empty());
}

}  // namespace
