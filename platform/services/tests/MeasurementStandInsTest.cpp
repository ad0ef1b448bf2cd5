// The stand-ins of the measurement services: how each starts (with its keys, on its worker), what it
// refuses before it has started, and that its call records never show a secret.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/assets/AssetDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/services/ServiceTypes.h"
#include "platform/services/SocialSdk.h"

using namespace services;

namespace {

bool AnyCallContains(const std::vector<std::string>& calls, std::string_view text) {
  for (const auto& c : calls)
    if (c.find(text) != std::string::npos) return true;
  return false;
}

TEST(SocialSdkStandIn, StartsOnItsWorkerWithItsAppIdAndTakesAppEventsOnlyOnceStarted) {
  SocialSdk sdk;
  sdk.SetSettings({.appId = "100200300", .clientToken = "tok-secret-77"});
  sdk.LogAppEvent("early");
  std::atomic<bool> started{false};
  std::thread::id answeredOn;
  sdk.Init([&] {
    answeredOn = std::this_thread::get_id();
    started = true;
  });
  sdk.WaitIdle();
  ASSERT_TRUE(started);
  EXPECT_NE(answeredOn, std::this_thread::get_id());
  EXPECT_TRUE(sdk.IsInitialized());

  sdk.ActivateApp();
  sdk.LogAppEvent("fb_mobile_level_achieved", 3.0f, SocialSdk::Parameters{{"fb_level", "3"}});
  sdk.LogAppEvent("Opened_Shop");
  ASSERT_EQ(sdk.ReceivedEventCount(), 2u);
  EXPECT_EQ(sdk.Activations(), 1);
  EXPECT_EQ(sdk.Calls(),
            (std::vector<std::string>{"LogAppEvent(early) refused: not initialized", "Init(callback)", "ActivateApp",
                                      "LogAppEvent(fb_mobile_level_achieved, valueToSum=3, {fb_level=3})",
                                      "LogAppEvent(Opened_Shop)"}));
  EXPECT_TRUE(sdk.ClientTokenEquals("tok-secret-77"));
  EXPECT_FALSE(AnyCallContains(sdk.Calls(), "tok-secret-77"));

  // Once started, a later Init answers again without starting anew.
  std::atomic<int> again{0};
  sdk.Init([&] { ++again; });
  sdk.WaitIdle();
  EXPECT_EQ(again, 1);
}

TEST(SocialSdkStandIn, StartsWithTheSettingsBundledWithTheApp) {
  RegisterServiceTypes();
  engine::Engine engine;
  engine::AssetDatabase::Current().SetRoot(KIVO_ASSETS_DIR);
  SocialSdk sdk;
  sdk.Init();
  sdk.WaitIdle();
  EXPECT_TRUE(sdk.IsInitialized());
  EXPECT_FALSE(sdk.AppId().empty());
}

TEST(SocialSdkStandIn, AnSdkThatCannotStartNeverCallsBack) {
  struct Case {
    const char* title;
    SocialSdkKeys settings;
    Outcome outcome;
  };
  const Case cases[] = {
      {"no app id", {}, Outcome::Succeed},
      {"scripted failure", {.appId = "1", .clientToken = ""}, Outcome::Fail},
      {"no answer", {.appId = "1", .clientToken = ""}, Outcome::NeverAnswer},
  };
  for (const auto& c : cases) {
    SocialSdk sdk;
    sdk.SetSettings(c.settings);
    sdk.ScriptInit(c.outcome);
    std::atomic<int> answers{0};
    sdk.Init([&] { ++answers; });
    sdk.WaitIdle();
    EXPECT_EQ(answers, 0) << c.title;
    EXPECT_FALSE(sdk.IsInitialized()) << c.title;
    sdk.LogAppEvent("x");
    EXPECT_EQ(sdk.ReceivedEventCount(), 0u) << c.title;
  }
}

}  // namespace
