/*
 * Checks the ad callbacks of MediationSdk by turning them into text lines and comparing these, in
 * order, with what a test expects. The fixture attaches its listeners; a test then starts the SDK,
 * scripts its behaviour, loads and shows ads, and moves time with AdvanceTime. Callbacks come on
 * the SDK's worker thread, so the list is kept under a mutex, and the tests rely on AdvanceTime
 * having run the due callbacks by the time it returns. The last test leaves the fixture out and
 * lets real time pass.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/MediationSdk.h"

namespace {

using services::MediationSdk;
using Kind = MediationSdk::AdKind;

// Records every callback as "<event> <unit>" with the thread it came on.
class SdkFixture : public ::testing::Test {
 protected:
  // Time is made manual before anything starts, so nothing falls due until a test calls
  // AdvanceTime. The listeners go in here too, which leaves no early event unrecorded.
  void SetUp() override {
    sdk = std::make_shared<MediationSdk>();
    sdk->SetManualTime(true);
    sdk->ScriptNetworkName("TestNetwork");
    // Each listener holds its own copy of this lambda. The lock is needed because the worker may
    // append while the test thread is in Take.
    auto note = [this](std::string line) {
      std::lock_guard lock(mutex);
      events.push_back(std::move(line));
      if (std::this_thread::get_id() == mainThread) onMainThread = true;
    };
    sdk->Interstitial.OnAdLoadedEvent.Add([note](const std::string& u, const auto&) { note("i.loaded " + u); });
    sdk->Interstitial.OnAdLoadFailedEvent.Add(
        [note](const std::string& u, const auto& e) { note("i.loadFailed " + u + " " + e.Message); });
    sdk->Interstitial.OnAdDisplayedEvent.Add([note](const std::string& u, const auto&) { note("i.displayed " + u); });
    sdk->Interstitial.OnAdDisplayFailedEvent.Add(
        [note](const std::string& u, const auto&, const auto&) { note("i.displayFailed " + u); });
    sdk->Interstitial.OnAdClickedEvent.Add([note](const std::string& u, const auto&) { note("i.clicked " + u); });
    sdk->Interstitial.OnAdHiddenEvent.Add([note](const std::string& u, const auto&) { note("i.hidden " + u); });
    // std::to_string writes six decimals, so a revenue of 0.01 is recorded as "0.010000".
    sdk->Interstitial.OnAdRevenuePaidEvent.Add([note](const std::string& u, const MediationSdk::AdInfo& ad) {
      note("i.revenue " + u + " " + std::to_string(ad.Revenue));
    });
    // Rewarded clicks and failed rewarded loads have no listener, so neither leaves a line; the
    // click scripted in the reward test is one example.
    sdk->Rewarded.OnAdLoadedEvent.Add([note](const std::string& u, const auto&) { note("r.loaded " + u); });
    sdk->Rewarded.OnAdDisplayedEvent.Add([note](const std::string& u, const auto&) { note("r.displayed " + u); });
    sdk->Rewarded.OnAdDisplayFailedEvent.Add(
        [note](const std::string& u, const auto& e, const auto&) { note("r.displayFailed " + u + " " + e.Message); });
    sdk->Rewarded.OnAdHiddenEvent.Add([note](const std::string& u, const auto&) { note("r.hidden " + u); });
    sdk->Rewarded.OnAdRevenuePaidEvent.Add([note](const std::string& u, const auto&) { note("r.revenue " + u); });
    sdk->Rewarded.OnAdReceivedRewardEvent.Add([note](const std::string& u, const MediationSdk::Reward& r, const auto&) {
      note("r.reward " + u + " " + r.Label + " " + std::to_string(r.Amount));
    });
    sdk->Banner.OnAdLoadedEvent.Add([note](const std::string& u, const auto&) { note("b.loaded " + u); });
    sdk->Banner.OnAdLoadFailedEvent.Add([note](const std::string& u, const auto&) { note("b.loadFailed " + u); });
    sdk->Banner.OnAdClickedEvent.Add([note](const std::string& u, const auto&) { note("b.clicked " + u); });
    sdk->Banner.OnAdRevenuePaidEvent.Add([note](const std::string& u, const auto&) { note("b.revenue " + u); });
  }

  // The callback writes to a local variable, so the answer has to come before this helper returns.
  // A failed ASSERT ends only this helper, not the test that called it.
  void Initialize() {
    bool answered = false;
    sdk->SetSdkKey("secret-sdk-key-123");
    sdk->SetSdkInitializedCallback([&answered](const MediationSdk::SdkConfiguration&) { answered = true; });
    sdk->InitializeSdk();
    sdk->AdvanceTime(1.0);
    ASSERT_TRUE(answered);
  }

  // Empties the list as it returns it, so each comparison covers just the events since the
  // previous call.
  std::vector<std::string> Take() {
    std::lock_guard lock(mutex);
    return std::exchange(events, {});
  }

  std::shared_ptr<MediationSdk> sdk;
  std::mutex mutex;
  std::vector<std::string> events;
  std::thread::id mainThread = std::this_thread::get_id();
  // Set by a callback that arrives on the test thread and not set back, so one check at the end
  // covers the whole test.
  bool onMainThread = false;
};

TEST_F(SdkFixture, InitializesOnItsWorkerOnlyWithAKeyAndNeverRecordsTheKey) {
  std::thread::id answeredOn;
  sdk->SetSdkInitializedCallback([&](const MediationSdk::SdkConfiguration& c) {
    answeredOn = std::this_thread::get_id();
    EXPECT_EQ(c.CountryCode, "US");
  });
  sdk->InitializeSdk();
  sdk->AdvanceTime(5.0);
  EXPECT_FALSE(sdk->IsInitialized()) << "no key: the service does not start";

  sdk->SetSdkKey("secret-sdk-key-123");
  sdk->InitializeSdk();
  // Not ready at 0.1 s, ready at 0.3 s in total: the start-up latency lies between the two.
  sdk->AdvanceTime(0.1);
  EXPECT_FALSE(sdk->IsInitialized()) << "initialization takes its latency";
  sdk->AdvanceTime(0.2);
  EXPECT_TRUE(sdk->IsInitialized());
  // A default-made id stands for no thread, so this line proves that the callback ran at all
  // before the next one compares threads.
  EXPECT_NE(answeredOn, std::thread::id());
  EXPECT_NE(answeredOn, mainThread);
  EXPECT_TRUE(sdk->SdkKeyEquals("secret-sdk-key-123"));
  // The key contains "secret", so a recorded call that carried it would match the search.
  for (const auto& call : sdk->Calls()) EXPECT_EQ(call.find("secret"), std::string::npos) << call;
}

TEST_F(SdkFixture, InterstitialLoadsAfterItsLatencyThenShowsDisplayPaysAndCloses) {
  Initialize();
  sdk->LoadInterstitial("int-1");
  // The two steps pin the load latency: still loading after 0.4 s, ready once 0.5 s have passed.
  sdk->AdvanceTime(0.4);
  EXPECT_FALSE(sdk->IsInterstitialReady("int-1"));
  sdk->AdvanceTime(0.1);
  EXPECT_TRUE(sdk->IsInterstitialReady("int-1"));
  EXPECT_FALSE(sdk->IsRewardedAdReady("int-1")) << "readiness is per format";

  sdk->ShowInterstitial("int-1");
  EXPECT_EQ(sdk->ShownAdUnit(), "int-1");
  EXPECT_FALSE(sdk->IsInterstitialReady("int-1")) << "a shown ad is used up";
  sdk->AdvanceTime(1.0);
  sdk->AdvanceTime(10.0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"i.loaded int-1", "i.displayed int-1", "i.revenue int-1 0.010000",
                                              "i.hidden int-1"}));
  EXPECT_FALSE(onMainThread);
  EXPECT_EQ(sdk->ShownAdUnit(), "");
}

TEST_F(SdkFixture, RewardedAdGrantsItsRewardBeforeClosingUnlessTheUserClosesEarly) {
  Initialize();
  sdk->ScriptClicks(Kind::Rewarded, 1);
  sdk->LoadRewardedAd("rew-1");
  sdk->AdvanceTime(1.0);
  sdk->ShowRewardedAd("rew-1");
  sdk->AdvanceTime(10.0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"r.loaded rew-1", "r.displayed rew-1", "r.revenue rew-1",
                                              "r.reward rew-1 coins 1", "r.hidden rew-1"}));

  // The early close takes away just the reward: display and revenue are still reported, and the
  // hidden event still ends the ad.
  sdk->ScriptUserCloses(1);
  sdk->LoadRewardedAd("rew-1");
  sdk->AdvanceTime(1.0);
  sdk->ShowRewardedAd("rew-1");
  sdk->AdvanceTime(10.0);
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"r.loaded rew-1", "r.displayed rew-1", "r.revenue rew-1", "r.hidden rew-1"}));

  // A close by the user through the test API also ends the ad without a reward.
  sdk->LoadRewardedAd("rew-1");
  sdk->AdvanceTime(1.0);
  sdk->ShowRewardedAd("rew-1");
  // After 0.2 s the ad is on screen and its reward not yet given, so the close comes between the
  // two.
  sdk->AdvanceTime(0.2);
  EXPECT_TRUE(sdk->CloseShownAd());
  sdk->AdvanceTime(10.0);
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"r.loaded rew-1", "r.displayed rew-1", "r.revenue rew-1", "r.hidden rew-1"}));
}

TEST_F(SdkFixture, ScriptedFillFailuresAndDisplayFailures) {
  Initialize();
  // One entry per load, used in order: the first request finds no ad, the second is filled.
  sdk->ScriptNextLoads(Kind::Interstitial, {false, true});
  sdk->LoadInterstitial("int-1");
  sdk->AdvanceTime(1.0);
  sdk->LoadInterstitial("int-1");
  sdk->LoadInterstitial("int-1");  // under way: ignored
  sdk->AdvanceTime(1.0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"i.loadFailed int-1 No Fill", "i.loaded int-1"}));

  sdk->ScriptDisplayFailures(Kind::Interstitial, 1);
  sdk->ShowInterstitial("int-1");
  sdk->AdvanceTime(10.0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"i.displayFailed int-1"}));
  EXPECT_FALSE(sdk->IsInterstitialReady("int-1"));

  // Showing with nothing loaded fails to display as well.
  sdk->ShowRewardedAd("rew-1");
  sdk->AdvanceTime(0.1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"r.displayFailed rew-1 Ad not ready to be shown"}));

  // Starts from the current script so that only the fill rate changes and the other settings of
  // the format stay.
  auto script = sdk->Script(Kind::Rewarded);
  script.fillRate = 0.0;
  sdk->ScriptFormat(Kind::Rewarded, script);
  sdk->LoadRewardedAd("rew-1");
  sdk->AdvanceTime(1.0);
  EXPECT_FALSE(sdk->IsRewardedAdReady("rew-1"));

  sdk->ScriptReadinessThrows(true);
  EXPECT_THROW(sdk->IsInterstitialReady("int-1"), std::runtime_error);
}

TEST_F(SdkFixture, BannerLoadsShowsPaysOncePerCreativeAndTakesClicks) {
  Initialize();
  sdk->CreateBanner("ban-1", MediationSdk::BannerPosition::BottomCenter);
  sdk->SetBannerBackgroundColor("ban-1", engine::Color::White());
  sdk->AdvanceTime(1.0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"b.loaded ban-1"}));
  EXPECT_FALSE(sdk->IsBannerVisible("ban-1")) << "a created banner waits for its show";
  EXPECT_FALSE(sdk->ClickBanner("ban-1"));

  sdk->ShowBanner("ban-1");
  // The second call on a visible banner does not pay again: one revenue line follows, not two.
  sdk->ShowBanner("ban-1");
  sdk->AdvanceTime(0.1);
  EXPECT_TRUE(sdk->IsBannerVisible("ban-1"));
  EXPECT_TRUE(sdk->ClickBanner("ban-1"));
  sdk->AdvanceTime(0.1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"b.revenue ban-1", "b.clicked ban-1"}));

  // A fresh creative loaded while on screen pays right after its load.
  sdk->CreateBanner("ban-1", MediationSdk::BannerPosition::TopCenter);
  sdk->AdvanceTime(1.0);
  EXPECT_EQ(Take(), (std::vector<std::string>{"b.loaded ban-1", "b.revenue ban-1"}));
  // Creating the same unit again moved it to the top, yet it kept its colour and stayed on screen.
  EXPECT_EQ(sdk->BannerPositionOf("ban-1"), MediationSdk::BannerPosition::TopCenter);
  EXPECT_EQ(sdk->BannerBackgroundColor("ban-1"), engine::Color::White());

  sdk->HideBanner("ban-1");
  EXPECT_FALSE(sdk->IsBannerVisible("ban-1"));
  EXPECT_EQ(sdk->GetAdaptiveBannerHeight(320.0f), 50.0f);
  EXPECT_EQ(sdk->GetAdaptiveBannerHeight(768.0f), 90.0f);
}

TEST(MediationSdkWallClock, AnswersOnItsWorkerWithoutAnyoneMovingTime) {
  MediationSdk sdk;
  auto script = sdk.Script(MediationSdk::AdKind::Interstitial);
  script.loadLatency = 0.01;
  sdk.ScriptFormat(MediationSdk::AdKind::Interstitial, script);
  sdk.ScriptInitLatency(0.0);
  sdk.SetSdkKey("key");
  sdk.InitializeSdk();
  sdk.WaitIdle();
  ASSERT_TRUE(sdk.IsInitialized());
  sdk.LoadInterstitial("int-1");
  // Polls for up to 500 rounds of 2 ms, at least a second in all, and stops as soon as the ad is
  // ready.
  for (int i = 0; i < 500 && !sdk.IsInterstitialReady("int-1"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(sdk.IsInterstitialReady("int-1"));
}

}  // namespace
