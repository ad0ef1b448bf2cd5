// The stand-ins of the measurement services: how each starts (with its keys, on its worker), what it
// refuses before it has started, and that its call records never show a secret.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/assets/AssetDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/services/AppAnalyticsService.h"
#include "platform/services/AttributionSdk.h"
#include "platform/services/GameAnalyticsService.h"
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
  // Sent before Init: it stays in the call log as refused and is missing from the two received
  // events counted below.
  sdk.LogAppEvent("early");
  // Atomic because the worker writes it while this thread may read it; `answeredOn` is set first,
  // so it is visible once `started` is.
  std::atomic<bool> started{false};
  std::thread::id answeredOn;
  sdk.Init([&] {
    answeredOn = std::this_thread::get_id();
    started = true;
  });
  // Returns after the posted start task and its callback have run; without it the checks would
  // race the worker.
  sdk.WaitIdle();
  ASSERT_TRUE(started);
  EXPECT_NE(answeredOn, std::this_thread::get_id());
  EXPECT_TRUE(sdk.IsInitialized());

  sdk.ActivateApp();
  sdk.LogAppEvent("fb_mobile_level_achieved", 3.0f, SocialSdk::Parameters{{"fb_level", "3"}});
  sdk.LogAppEvent("Opened_Shop");
  ASSERT_EQ(sdk.ReceivedEventCount(), 2u);
  EXPECT_EQ(sdk.Activations(), 1);
  // The log keeps call order and includes the refusal. The float 3.0 is written as 3, and an event
  // with neither value nor parameters is its name alone in brackets.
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
  // The state is already Started, so Init posts just this callback to the worker: the count goes
  // from 0 to 1.
  EXPECT_EQ(again, 1);
}

TEST(SocialSdkStandIn, StartsWithTheSettingsBundledWithTheApp) {
  // Types and asset root must be in place before Init, which is where the bundled settings are
  // read.
  RegisterServiceTypes();
  engine::Engine engine;
  engine::AssetDatabase::Current().SetRoot(KIVO_ASSETS_DIR);
  SocialSdk sdk;
  sdk.Init();
  sdk.WaitIdle();
  EXPECT_TRUE(sdk.IsInitialized());
  // Checked for being present rather than for its value, so changing the bundled id does not break
  // the test.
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
    // Set even when empty: with none set, Init would turn to the bundled settings and the first
    // case could start.
    sdk.SetSettings(c.settings);
    sdk.ScriptInit(c.outcome);
    std::atomic<int> answers{0};
    sdk.Init([&] { ++answers; });
    // Only the scripted failure posts a task to wait for; the other two cases leave the worker
    // idle.
    sdk.WaitIdle();
    EXPECT_EQ(answers, 0) << c.title;
    EXPECT_FALSE(sdk.IsInitialized()) << c.title;
    // The state is Failed in the first two cases and Starting in the last, and an event is refused
    // in both states.
    sdk.LogAppEvent("x");
    EXPECT_EQ(sdk.ReceivedEventCount(), 0u) << c.title;
  }
}

TEST(AppAnalyticsStandIn, LogsTypedEventsOnlyOnceItsDefaultAppExists) {
  AppAnalyticsService sdk;
  sdk.LogEvent("early");
  // No callback is passed: the default app still comes up, as the events logged after WaitIdle
  // show.
  sdk.CheckAndFixDependenciesAsync(nullptr);
  sdk.WaitIdle();
  using P = AppAnalyticsService::Parameter;
  // The C++ type of the value picks the tag in the record: int64_t gives int, double gives double,
  // std::string gives text.
  sdk.LogEvent("level_start", {P{"level", int64_t{3}}, P{"Progression", 0.25}, P{"name", std::string("Mirror")}});
  sdk.LogEvent("Settings_GDPR_View_Click");
  sdk.SetUserId("u-1");
  sdk.SetCrashReporterUserId("u-1");
  sdk.SetUserProperty("sdk_version", "2.0.3");
  EXPECT_EQ(sdk.ReceivedEvents(),
            (std::vector<std::string>{"LogEvent(level_start, {level:int=3, Progression:double=0.25, name:text=Mirror})",
                                      "LogEvent(Settings_GDPR_View_Click)"}));
  EXPECT_EQ(sdk.Calls().front(), "LogEvent(early) refused: no default app");
  EXPECT_EQ(sdk.CrashReporterUserId(), "u-1");
  EXPECT_EQ(sdk.UserProperty("sdk_version"), "2.0.3");
}

TEST(GameAnalyticsStandIn, TakesEventsOnlyOnceInitializedWithBothKeys) {
  GameAnalyticsService off;
  // One key of the two is left empty, which is enough to keep Initialize from taking effect.
  off.SetSettings({.gameKey = "g", .secretKey = ""});
  off.Initialize();
  off.NewDesignEvent("a");
  EXPECT_FALSE(off.IsInitialized());
  EXPECT_EQ(off.ReceivedEventCount(), 0u);

  GameAnalyticsService sdk;
  sdk.SetSettings({.gameKey = "game-key-91", .secretKey = "secret-key-92"});
  sdk.NewDesignEvent("before");
  sdk.SetBuildAllPlatforms("1.0.0");
  sdk.Initialize();
  using S = GameAnalyticsService::ProgressionStatus;
  sdk.NewProgressionEvent(S::Start, "Level_12", 40);
  // Without a score the record ends at the level, where the call above adds 40.
  sdk.NewProgressionEvent(S::Fail, "Level_12");
  sdk.NewBusinessEvent("USD", 499, "coins", "pack1", "shop");
  sdk.NewResourceEvent(GameAnalyticsService::ResourceFlowType::Source, "Cash", 5.0f, "GamePlay", "Progression");
  // A float, yet the record shows 0.0125 without the extra digits that widening to double would
  // bring.
  sdk.NewDesignEvent("Ad:Banner:Impression:Net?p1", 0.0125f);
  EXPECT_EQ(
      sdk.ReceivedEvents(),
      (std::vector<std::string>{
          "Progression(Start, Level_12, 40)", "Progression(Fail, Level_12)", "Business(USD, 499, coins, pack1, shop)",
          "Resource(Source, Cash, 5, GamePlay, Progression)", "Design(Ad:Banner:Impression:Net?p1, 0.0125)"}));
  EXPECT_EQ(sdk.Calls().front(), "Design(before) refused: not initialized");
  EXPECT_TRUE(sdk.GameKeyEquals("game-key-91"));
  // Both keys contain key-9, so one search covers the two of them.
  EXPECT_FALSE(AnyCallContains(sdk.Calls(), "key-9"));
}

// An attribution SDK started with a full configuration whose callbacks note what came, and where.
struct StartedAttribution {
  explicit StartedAttribution(Outcome outcome = Outcome::Succeed, std::string appToken = "apptoken0001") {
    // The outcome is scripted before Start, and the constructor returns after the worker has
    // answered, so tests see a settled SDK.
    sdk.ScriptStart(outcome);
    AttributionSdk::Config config;
    config.appToken = std::move(appToken);
    config.environment = AttributionSdk::Environment::Production;
    config.appSecret = AttributionSdk::AppSecret{7, 1111111111, 2222222222, 3333333333, 4444444444};
    config.sendInBackground = true;
    config.urlStrategy = "india";
    auto note = [this](std::string what) {
      std::lock_guard lock(mutex);
      heard.push_back(std::move(what));
      if (std::this_thread::get_id() == mainThread) onMainThread = true;
    };
    config.sessionSuccess = {[note] { note("session"); }, "Adjust"};
    config.sessionFailure = {[note] { note("session failed"); }, "Adjust"};
    config.eventSuccess = {[note] { note("event"); }, "Adjust"};
    config.attributionChanged = {[note](const AttributionSdk::Attribution& a) { note("attribution " + a.adid); },
                                 "Adjust"};
    config.conversionValueUpdated = {[note](int v) { note("conversion " + std::to_string(v)); }, "Adjust"};
    sdk.Start(std::move(config));
    sdk.WaitIdle();
  }
  std::vector<std::string> Heard() {
    // Waits before locking: a callback still running needs the same mutex, so the other order
    // would block both threads.
    sdk.WaitIdle();
    std::lock_guard lock(mutex);
    return heard;
  }

  AttributionSdk sdk;
  std::mutex mutex;
  std::vector<std::string> heard;
  std::thread::id mainThread = std::this_thread::get_id();
  bool onMainThread = false;
};

TEST(AttributionStandIn, StartsOnItsWorkerAndReportsTheAttributionWithItsDeviceId) {
  StartedAttribution started;
  auto& sdk = started.sdk;
  ASSERT_TRUE(sdk.IsEnabled());
  auto attribution = sdk.CurrentAttribution();
  ASSERT_TRUE(attribution.has_value());
  EXPECT_EQ(attribution->adid.size(), 32u);
  // The list is compared whole, so this pins the order too: session first, then the attribution
  // with the same id.
  EXPECT_EQ(started.Heard(), (std::vector<std::string>{"session", "attribution " + attribution->adid}));
  EXPECT_FALSE(started.onMainThread);

  sdk.TrackEvent({.token = "evtok1", .revenue = 4.99, .currency = "USD", .callbackParameters = {{"group", "b"}}});
  sdk.TrackAdRevenue({"applovin_max_sdk", 0.01, "USD", "Net", "unit1", "Interstitial"});
  sdk.ScriptConversionValue(5);
  sdk.OnPause();
  EXPECT_TRUE(sdk.IsPaused());
  // One tracked event and one ad revenue make two; pausing adds none.
  EXPECT_EQ(sdk.ReceivedEventCount(), 2u);
  EXPECT_TRUE(sdk.EventTokenEquals(0, "evtok1"));
  // Heard lets the worker finish first. The conversion being last puts it after anything the
  // tracked event reported.
  EXPECT_EQ(started.Heard().back(), "conversion 5");
  EXPECT_TRUE(sdk.AppTokenEquals("apptoken0001"));
  EXPECT_TRUE(sdk.AppSecretEquals({7, 1111111111, 2222222222, 3333333333, 4444444444}));

  const auto calls = sdk.Calls();
  // The app token and app secret appear just as the word set, while plain options and the name
  // given with each callback are written out.
  EXPECT_EQ(calls.at(0),
            "Start(environment=Production, appToken=set, appSecret=set, logLevel=Info, eventBuffering=false, "
            "sendInBackground=true, launchDeferredDeeplink=true, urlStrategy=india, callbacks={sessionSuccess:Adjust,"
            "sessionFailure:Adjust,eventSuccess:Adjust,attributionChanged:Adjust,conversionValueUpdated:Adjust})");
  EXPECT_EQ(calls.at(1), "TrackEvent(token, revenue=4.99 USD, {group=b})");
  // The first two are tokens, the others the second and last numbers of the app secret in the
  // fixture.
  for (const char* secret : {"apptoken0001", "evtok1", "1111111111", "4444444444"})
    EXPECT_FALSE(AnyCallContains(calls, secret)) << secret;
}

TEST(AttributionStandIn, AnSdkThatDidNotStartRefusesWhatItIsGiven) {
  struct Case {
    const char* title;
    Outcome outcome;
    std::string appToken;
    std::vector<std::string> heard;
  };
  // Without an app token no callback comes at all; a refusal by the service does report a failed
  // session.
  const Case cases[] = {
      {"no app token", Outcome::Succeed, "", {}},
      {"refused by the service", Outcome::Fail, "apptoken0001", {"session failed"}},
  };
  for (const auto& c : cases) {
    StartedAttribution started(c.outcome, c.appToken);
    started.sdk.TrackEvent({"t", std::nullopt, "", {}});
    started.sdk.TrackAdRevenue({"applovin_max_sdk", 0.01, "USD", "Net", "u", "p"});
    EXPECT_FALSE(started.sdk.IsEnabled()) << c.title;
    EXPECT_EQ(started.sdk.ReceivedEventCount(), 0u) << c.title;
    // Exact match: the two refused calls above add no callback of their own.
    EXPECT_EQ(started.Heard(), c.heard) << c.title;
  }
}

}  // namespace
