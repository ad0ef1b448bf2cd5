/*
 * Drives the ad manager through whole ad lives and compares the recorded listener lines with the
 * expected ones, order included. A case usually sets its A/B values, boots the framework, sends
 * level events or asks for an ad, runs frames until the ad has closed and then takes the recorded
 * lines. Time is simulated: frames move the SDK and its cool-offs, while localNow moves the clock
 * of the rules.
 */
#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "ads/tests/AdsFixture.h"

namespace {

using adstest::AdsFixture;
using Strings = std::vector<std::string>;

// Lifts the two caps before each case, since with their keys unset they would refuse the
// interstitials these cases ask for. A case can still set its own values before Boot.
class AdManagerTest : public AdsFixture {
 protected:
  void SetUp() override { LiftDailyAndSessionCaps(); }
};

// With interstitialAfterLevel at 3, levels 1 and 2 are refused with their own number in the
// reason, and level 3 is the first to pass.
TEST_F(AdManagerTest, LevelEndsAreRejectedUntilTheRulesPassThenTheInterstitialRunsItsRoad) {
  SetAB("interstitialAfterLevel", 3);
  SetAB("secondsBeforeLoadingNextInterstitial", 5);
  Boot();

  const Strings expected = {"minLevelForInterstitial is not reached. lastPlayedLevel: 1",
                            "minLevelForInterstitial is not reached. lastPlayedLevel: 2"};
  Strings reasons;
  for (int level = 1; level <= 2; ++level) {
    StartLevel(std::to_string(level));
    PassLevel(std::to_string(level));
    // Asking for readiness answers the same rules as the show itself, but without a rejection
    // line.
    ASSERT_TRUE(ads->InterstitialAdReadyToShow() == false);
    reasons.push_back(RequestInterstitial());
  }
  EXPECT_EQ(reasons, expected);
  // A refused request leaves the count alone; only the accepted show below sets it back to 0.
  EXPECT_EQ(ads->GamesPlayedSinceLastInterstitial(), 2);

  StartLevel("3");
  PassLevel("3");
  ASSERT_TRUE(ads->InterstitialAdReadyToShow());
  EXPECT_TRUE(ads->ShowInterstitialAd());
  // The count is already 0 while the ad is still on screen; it does not wait for the dismissal.
  EXPECT_EQ(ads->GamesPlayedSinceLastInterstitial(), 0);
  WatchToTheEnd();
  // Taken without a prefix, so a request for the next ad would appear here too; the 5 s cool-off
  // keeps it out.
  EXPECT_EQ(Take(),
            (Strings{"InterstitialAdTriggered(Default, int-unit)",
                     "InterstitialAdImpression(Default, TestNetwork, , 0.01, int-unit, -1)",
                     "InterstitialAdDismissed(Default, int-unit)", "InterstitialAdFinished(Default, int-unit)"}));
  EXPECT_EQ(Tracking()->InterstitialCountForCurrentSession(), 1) << "the data module counted the dismissal";

  // The next load waits its cool-off of real time.
  Seconds(4.5);
  // 4.5 s is still short of the 5 s cool-off; the next second takes the total to 5.5 s and past
  // it.
  EXPECT_TRUE(Take("InterstitialAdRequested").empty());
  Seconds(1.0);
  EXPECT_EQ(Take("InterstitialAdRequested").size(), 1u);
  ASSERT_TRUE(InterstitialLoaded(120));
}

TEST_F(AdManagerTest, ARewardedAdIsRewardedWithItsCleanedContext) {
  // A long cool-off keeps the next request out of the list below, whose prefix "Rewarded" would
  // match it as well.
  SetAB("secondsBeforeLoadingNextRewarded", 60);
  Boot();
  ASSERT_TRUE(ads->RewardedAdReadyToShow());
  // Cleaning drops the hyphen and keeps the underscore, so "NextScene-A_B" is reported as
  // "NextSceneA_B" in each event.
  ads->ShowRewardedAd("NextScene-A_B");
  WatchToTheEnd();
  EXPECT_EQ(Take("Rewarded"),
            (Strings{"RewardedAdTriggered(NextSceneA_B, rew-unit)",
                     "RewardedAdImpression(NextSceneA_B, TestNetwork, , 0.02, rew-unit, -1)",
                     "RewardedAdRewarded(NextSceneA_B, rew-unit)", "RewardedAdDismissed(NextSceneA_B, rew-unit)",
                     "RewardedAdFinished(NextSceneA_B, rew-unit)"}));
  EXPECT_TRUE(ads->CurrentRewardedWatchStatus());
}

TEST_F(AdManagerTest, AContextWithNothingLeftAfterCleaningFallsBackToDefault) {
  Boot();
  // Both characters are hyphens, so cleaning leaves empty text and the context becomes "default".
  // The ad is still shown and rewarded.
  ads->ShowRewardedAd("--");
  WatchToTheEnd();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "[AD MANAGEMENT] [ShowRewardedAd] Given context string is invalid. Should only have "
                           "alphanumeric characters, '-' or '_' in it. Fallback to \"default\"."));
  EXPECT_EQ(Take("RewardedAdRewarded"), (Strings{"RewardedAdRewarded(default, rew-unit)"}));
}

TEST_F(AdManagerTest, WithoutARewardedAdTheABSwitchShowsAnInterstitialInstead) {
  auto script = sdk->Script(services::MediationSdk::AdKind::Rewarded);
  // Set before Boot, so even the first rewarded load finds no ad.
  script.fillRate = 0.0;
  sdk->ScriptFormat(services::MediationSdk::AdKind::Rewarded, script);
  // Boot must not wait for both loads here, because the rewarded one never succeeds; the
  // interstitial is awaited on its own.
  Boot(false);
  ASSERT_TRUE(InterstitialLoaded(600));
  StartLevel("1");
  StartLevel("2");

  EXPECT_FALSE(ads->RewardedAdReadyToShow()) << "the switch is off";
  SetAB("showInterstitialInsteadOfRewarded", true);
  EXPECT_TRUE(ads->RewardedAdReadyToShow());
  // Forgets the lines of the boot and the failed loads, so that the list below starts at the show.
  Take();
  ads->ShowRewardedAd("BonusScene-Puppy");
  EXPECT_TRUE(log.Contains("[MAX AD PROVIDER] Showing Interstitial instead of Rewarded Ad"));
  WatchToTheEnd();
  const Strings heard = Take();
  // Rewarded loads keep failing and being retried meanwhile, and their lines may fall anywhere
  // between the others. Load lines are dropped so that only the order of the shown ad is compared.
  Strings shown;
  for (const auto& e : heard)
    if (e.find("Requested") == std::string::npos && e.find("Failed") == std::string::npos &&
        e.find("Loaded") == std::string::npos)
      shown.push_back(e);
  // The swapped ad has no Triggered line, and its reward comes last, after the interstitial has
  // finished. That reward carries the interstitial's unit, since no rewarded unit was shown.
  EXPECT_EQ(shown, (Strings{"InterstitialAdImpression(InsteadOfRewarded, TestNetwork, , 0.01, int-unit, -1)",
                            "InterstitialAdDismissed(InsteadOfRewarded, int-unit)",
                            "InterstitialAdFinished(InsteadOfRewarded, int-unit)",
                            "RewardedAdRewarded(InsteadOfRewarded, int-unit)"}));
  EXPECT_EQ(ads->GamesPlayedSinceLastInterstitial(), 2) << "an interstitial shown instead keeps the count";
  EXPECT_TRUE(ads->CurrentRewardedWatchStatus());
  EXPECT_TRUE(log.Contains("[AD MANAGEMENT] Rewarded status setted by Interstitial Ad"));
}

TEST_F(AdManagerTest, LevelEventsFeedTheRuleInputs) {
  Boot();
  EXPECT_EQ(ads->CurrentProgressLevel(), 0.0f);
  // The smallest time point stands for "no fail yet".
  EXPECT_EQ(ads->LastFailTime(), std::chrono::system_clock::time_point::min());

  StartLevel("not a level");
  // Text that is no number counts as the highest level, not as level 0.
  EXPECT_EQ(ads->LastPlayedLevel(), std::numeric_limits<int32_t>::max());
  EXPECT_TRUE(log.Contains("Current level:2147483647"));

  const auto failedAt = localNow;
  FailLevel("7", "0.4");
  EXPECT_FLOAT_EQ(ads->CurrentProgressLevel(), 0.4f);
  // Moves the clock between the fail and the next start, so the check can tell the time of the
  // fail from the time of the start.
  localNow += std::chrono::seconds(30);
  StartLevel("7");
  EXPECT_EQ(ads->LastPlayedLevel(), 7);
  EXPECT_EQ(ads->LastFailTime(), failedAt);

  // A pass in between clears the fail: the next start keeps the older fail time.
  FailLevel("7", "0.9");
  PassLevel("7");
  EXPECT_EQ(ads->CurrentProgressLevel(), 1.0f);
  localNow += std::chrono::seconds(30);
  StartLevel("8");
  // The second fail came 30 s after failedAt, so this value shows that its time was never taken
  // over.
  EXPECT_EQ(ads->LastFailTime(), failedAt);
  // Three starts, the unreadable level included; fails and passes add nothing.
  EXPECT_EQ(ads->GamesPlayedSinceLastInterstitial(), 3);
}

TEST_F(AdManagerTest, ASessionStartResetsStartPrioritiesAndImpressionCounts) {
  Boot();
  ads->ShowRewardedAd("ExtraCoin");
  WatchToTheEnd();
  // Makes sure there is a count to reset; otherwise the zeros below would prove nothing. The
  // priority of 4 does the same for the -1.
  ASSERT_EQ(AdRecord()->GetAdImpressionCount(kivo::AdvertisementData::AdType::RewardedAd), 1);
  AdRecord()->SetPriority(kivo::AdvertisementData::AdType::BannerAd, 4);
  gameEvents->DispatchGameEvent(kivo::GameEventType::OnSessionStart, Strings{"2.0.3", "1", "0", "0", "1"});
  for (auto type : {kivo::AdvertisementData::AdType::RewardedAd, kivo::AdvertisementData::AdType::InterstitialAd,
                    kivo::AdvertisementData::AdType::BannerAd}) {
    EXPECT_EQ(AdRecord()->GetAdImpressionCount(type), 0);
    EXPECT_EQ(AdRecord()->GetPriorty(type), -1);
  }
}

TEST_F(AdManagerTest, WithAdsSwitchedOffEveryGatedCallOnlyWarns) {
  Boot();
  Take();
  // The config object is shared with the running root, so the switch acts at once. Both ads were
  // loaded by then, which means a refusal comes from the switch and not from a missing ad.
  config->advertisementEnabled = false;
  // The messages checked below must come from the calls of this case, not from the boot.
  log.Clear();

  EXPECT_FALSE(ads->ShowInterstitialAd());
  EXPECT_TRUE(
      log.Contains("[AD MANAGEMENT] [ShowInterstitialAd] Ad Management Disabled, unable to show interstitial ad."));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "[AD MANAGEMENT] Ad Management Disabled, ad manager events are disabled at the moment."));
  ads->ShowRewardedAd("ExtraCoin");
  EXPECT_TRUE(log.Contains("[AD MANAGEMENT] Ad Management Disabled, unable to show rewarded ad."));
  ads->ShowBannerAd(kivo::BannerPosition::BottomCenter, 320, 50);
  EXPECT_TRUE(log.Contains("[AD MANAGEMENT] Ad Management Disabled, unable to show banner ad."));
  ads->DispatchAdProviderEvent(kivo::AdProviderEventType::OnAdjustUserIDReadyToSet, {"id"});
  EXPECT_TRUE(log.Contains("[AD MANAGEMENT] Ad Management Disabled, ad provider events are disabled at the moment."));
  EXPECT_FALSE(ads->RewardedAdReadyToShow());
  // Gives work that was posted to the main thread time to reach the SDK before the call counts are
  // read.
  Frames(10);
  EXPECT_EQ(sdk->CallCount("ShowInterstitial"), 0u);
  EXPECT_EQ(sdk->CallCount("ShowRewardedAd"), 0u);
  EXPECT_EQ(sdk->CallCount("CreateBanner"), 0u);

  // Not gated: the hide reaches the SDK and the consent answer is there.
  ads->HideBannerAd();
  EXPECT_EQ(sdk->CallCount("HideBanner"), 1u);
  EXPECT_EQ(ads->IsConsentApplicable(), kivo::ConsentApplicability::Unknown);
  // A show refused by the switch is only logged: not even a Rejected line reaches the listeners.
  EXPECT_TRUE(Take().empty());
}

TEST_F(AdManagerTest, AListenerThatThrowsIsLoggedAndTheNextOneStillHears) {
  Boot();
  Strings heard;
  // Subscribed before the recording listener, so that one is reached only if the exception is
  // caught between the two.
  ads->SubscribeRewardedAdRewarded(kivo::OnRewardedAdRewarded(
      [](const std::string&, const std::string&) { throw std::runtime_error("page gone"); }));
  ads->SubscribeRewardedAdRewarded(
      kivo::OnRewardedAdRewarded([&](const std::string& context, const std::string&) { heard.push_back(context); }));
  ads->ShowRewardedAd("WeekCompleted");
  WatchToTheEnd();
  EXPECT_EQ(heard, Strings{"WeekCompleted"});
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "[AD MANAGEMENT] A listener of RewardedAdRewarded failed: page gone"));
}

// The analytics module pauses the session on each trigger and continues it on each dismissal; a
// show that fails to display must still end its ad.
TEST_F(AdManagerTest, ADisplayFailureEndsItsAdAndLeavesNoPausedSession) {
  SetAB("secondsBeforeLoadingNextInterstitial", 3);
  Boot();
  // Up on a trigger and down on a dismissal: 0 at the end means they balanced, and a positive
  // value is a session left paused.
  int paused = 0;
  auto pause = [&](const std::string&, const std::string&) { ++paused; };
  auto resume = [&](const std::string&, const std::string&) { --paused; };
  ads->SubscribeInterstitialAdTriggered(kivo::OnInterstitialAdTriggered(pause));
  ads->SubscribeRewardedAdTriggered(kivo::OnRewardedAdTriggered(pause));
  ads->SubscribeInterstitialAdDismissed(kivo::OnInterstitialAdDismissed(resume));
  ads->SubscribeRewardedAdDismissed(kivo::OnRewardedAdDismissed(resume));

  // One failure is scripted for each format, so both paths are covered in one case.
  sdk->ScriptDisplayFailures(services::MediationSdk::AdKind::Interstitial, 1);
  sdk->ScriptDisplayFailures(services::MediationSdk::AdKind::Rewarded, 1);
  StartLevel("1");
  ASSERT_TRUE(ads->ShowInterstitialAd());
  ads->ShowRewardedAd("PhoneCallMom");
  Frames(10);
  EXPECT_EQ(paused, 0);
  const Strings heard = Take();
  auto has = [&](const std::string& line) { return std::find(heard.begin(), heard.end(), line) != heard.end(); };
  // The two failure events differ in shape: the interstitial's carries the context, the rewarded
  // one's only the unit and the message.
  EXPECT_TRUE(has("InterstitialAdFailed(Default, int-unit, Ad failed to display)"));
  EXPECT_TRUE(has("InterstitialAdFinished(Default, int-unit)"));
  EXPECT_TRUE(has("RewardedAdFailed(rew-unit, Ad failed to display)"));
  EXPECT_TRUE(has("RewardedAdFinished(PhoneCallMom, rew-unit)"));
  EXPECT_FALSE(has("RewardedAdRewarded(PhoneCallMom, rew-unit)")) << "no reward for an ad never shown";

  // Both formats load again: the rewarded at once, the interstitial after its cool-off.
  ASSERT_TRUE(RewardedLoaded(120));
  // When the rewarded ad is back, the interstitial is still inside its 3 s cool-off.
  EXPECT_FALSE(sdk->IsInterstitialReady(kInterstitialUnit));
  ASSERT_TRUE(InterstitialLoaded(600));
}

TEST_F(AdManagerTest, ImpressionDataReachesItsListenersAsACopy) {
  Boot();
  std::vector<kivo::AdImpressionData> seen;
  ads->SubscribeImpressionDataEvent(
      kivo::ImpressionDataEventCallback([&](const kivo::AdImpressionData& d) { seen.push_back(d); }));
  ads->ShowRewardedAd("ShopReward");
  WatchToTheEnd();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].AdNetworkName, "TestNetwork");
  EXPECT_EQ(seen[0].AdFormat, kivo::AdFormat::Rewarded);
  EXPECT_EQ(seen[0].AdUnit, kRewardedUnit);
  EXPECT_EQ(seen[0].Currency, "USD");
  // The same revenue that the RewardedAdImpression line prints as 0.02, here as the raw number.
  EXPECT_DOUBLE_EQ(seen[0].Revenue, 0.02);
  EXPECT_EQ(AdRecord()->RewardedSeen(), 1) << "the data module counted it";
}

}  // namespace
