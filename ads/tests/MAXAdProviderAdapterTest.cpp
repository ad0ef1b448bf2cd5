/*
 * Runs the ad provider adapter against a scripted mediation SDK and compares the SDK's calls, the
 * log, the listener events and the road notes with what is expected. A test scripts answers and
 * sets values, boots, acts through the ads object or the adapter, and then lets frames or seconds
 * pass so that waiting work can finish. The order matters: answers meant for the first loads must
 * be scripted before the boot. The cases go from start-up, retries and keywords through consent to
 * the banner and the road.
 */
#include <string>
#include <thread>
#include <vector>

#include "ads/tests/AdsFixture.h"
#include "core/platform/KivoPlatform.h"

namespace {

using adstest::AdsFixture;
using Strings = std::vector<std::string>;
using Kind = services::MediationSdk::AdKind;
using AdType = kivo::AdvertisementData::AdType;

class AdapterTest : public AdsFixture {
 protected:
  // Does not boot, so that each test can first script the SDK or set the values that the start-up
  // reads.
  void SetUp() override { LiftDailyAndSessionCaps(); }

  // The lines of the log that begin with `prefix`, in order.
  Strings LogLines(const std::string& prefix) const {
    // Searching backwards from position 0 can match only at the start of the text, which makes
    // this a test for a prefix. Repeated lines are kept, and the retry test relies on that: its
    // wait of 2 seconds appears twice.
    Strings out;
    for (const auto& e : log.Entries())
      if (e.text.rfind(prefix, 0) == 0) out.push_back(e.text);
    return out;
  }
  void ShowBanner() { ads->ShowBannerAd(kivo::BannerPosition::BottomCenter, 320, 50); }
};

TEST_F(AdapterTest, StartsTheSdkWithTheSettingsKeyAndNeverLogsIt) {
  Boot();
  EXPECT_TRUE(sdk->SdkKeyEquals(kSdkKey));
  EXPECT_FALSE(log.Contains(kSdkKey));
  EXPECT_TRUE(log.Contains("[MAX-SDK-Init-Step] country:US:consentDialogState:DoesNotApply"));
  EXPECT_TRUE(log.Contains("[Max AD PROVIDER] SDK Initialized"));
  const Strings calls = sdk->Calls();
  // Guards the range below, which reads up to the fourth call.
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[0].rfind("SetVerboseLogging(", 0), 0u);  // on in debug builds, off in release builds
  // The whole order is compared: the key and the callback must be in place before the SDK is
  // initialized.
  EXPECT_EQ(Strings(calls.begin() + 1, calls.begin() + 4),
            (Strings{"SetSdkKey", "SetSdkInitializedCallback", "InitializeSdk"}));

  // The user id follows the backend wrapper's start, once the player has allowed ads: it waits for the
  // answer, through a refusal and a second login, and goes once when the player allows.
  kivo::KivoPlatform::KivoPlatformInitialized.Raise();
  Frames(2);
  EXPECT_EQ(sdk->CallCount("SetUserId("), 0u);
  sdk->SetHasUserConsent(false);
  kivo::KivoPlatform::KivoPlatformInitialized.Raise();
  Frames(2);
  EXPECT_EQ(sdk->CallCount("SetUserId("), 0u);
  sdk->SetHasUserConsent(true);
  Frames(2);
  // The platform event has been raised twice by now, yet the wait ends in a single call.
  EXPECT_EQ(sdk->CallCount("SetUserId("), 1u);
  EXPECT_TRUE(log.Contains("[Max-Init-Step] UserID has been set to "));
  kivo::KivoPlatform::KivoPlatformInitialized.Raise();  // a later login with consent: at once
  EXPECT_EQ(sdk->CallCount("SetUserId("), 2u);
}

TEST_F(AdapterTest, FailedLoadsRetryAfterTwoFourEightSixteenThirtyTwoThenTwoAgain) {
  // Six failures and a success serve the first ad. The last two answers, a failure and a success,
  // are for the reload after that ad has been watched.
  sdk->ScriptNextLoads(Kind::Interstitial, {false, false, false, false, false, false, true, false, true});
  std::vector<double> requestedAt;
  Boot(false);
  ads->SubscribeInterstitialAdRequested(
      kivo::OnInterstitialAdRequested([&](const std::string&, const std::string&, const std::string&) {
        requestedAt.push_back(engine.time().unscaledTime);
      }));
  ASSERT_TRUE(InterstitialLoaded(6000));
  EXPECT_EQ(LogLines("[Max AD PROVIDER] - interstitial ad request in"),
            (Strings{"[Max AD PROVIDER] - interstitial ad request in 2 seconds",
                     "[Max AD PROVIDER] - interstitial ad request in 4 seconds",
                     "[Max AD PROVIDER] - interstitial ad request in 8 seconds",
                     "[Max AD PROVIDER] - interstitial ad request in 16 seconds",
                     "[Max AD PROVIDER] - interstitial ad request in 32 seconds",
                     "[Max AD PROVIDER] - interstitial ad request in 2 seconds"}));
  // Each retry is asked for its wait after the failure (the load itself takes 0.5 s).
  // The first request went out during the start-up; these are the six after it.
  const std::vector<int> waits = {4, 8, 16, 32, 2};
  // Six request times give five gaps, and the check keeps the index i + 1 in range. The first gap
  // lies between the first and second retry, so it is 4 + 0.5 = 4.5 seconds. The opening wait of 2
  // has no gap here, because the request before it was not recorded; the log lines above cover it.
  ASSERT_EQ(requestedAt.size(), waits.size() + 1);
  for (size_t i = 0; i < waits.size(); ++i) {
    const double gap = requestedAt[i + 1] - requestedAt[i];
    EXPECT_NEAR(gap, waits[i] + 0.5, 0.15) << "retry " << i;
  }
  EXPECT_EQ(Adapter()->InterstitialRequestFailCount(), 0) << "a load resets the sequence";

  // After a successful load the sequence starts over at 2.
  StartLevel("1");
  ASSERT_EQ(RequestInterstitial(), "shown");
  WatchToTheEnd();
  ASSERT_TRUE(InterstitialLoaded(600));
  EXPECT_EQ(LogLines("[Max AD PROVIDER] - interstitial ad request in").back(),
            "[Max AD PROVIDER] - interstitial ad request in 2 seconds");
}

TEST_F(AdapterTest, StoredFailCountsOfSixOrMoreBecomeOne) {
  Boot(false);
  // A count of 5 is kept and 6 becomes 1. This matches the retry waits, where the fifth failure
  // waits 32 seconds and the sixth waits 2, like the first.
  for (auto [stored, expected] : std::vector<std::pair<int, int>>{{0, 0}, {5, 5}, {6, 1}, {40, 1}}) {
    Adapter()->SetBannerRequestFailCount(stored);
    EXPECT_EQ(Adapter()->BannerRequestFailCount(), expected) << stored;
  }
}

TEST_F(AdapterTest, KeywordsReadDefaultBeforeAnyImpression) {
  Boot();
  // The whole string is compared, so the order of the keywords counts as well as their values.
  // Before any impression the network and price read default, not empty or 0, and the last request
  // status already reads True.
  EXPECT_EQ(Adapter()->BuildKeywords(AdType::InterstitialAd),
            "start_priority_interstitial:default,last_network_interstitial:default,approx_last_price_interstitial:"
            "default,app_version:1.0.0,sdk_version:2.0.3,seen_too_many_ads_interstitial:False,"
            "last_request_status_interstitial:True,ctr:default,idfa:False");
  // The per-format keywords change their suffix with the ad type, while the versions, ctr and idfa
  // have none.
  EXPECT_EQ(Adapter()->BuildKeywords(AdType::BannerAd),
            "start_priority_banner:default,last_network_banner:default,approx_last_price_banner:default,"
            "app_version:1.0.0,sdk_version:2.0.3,seen_too_many_ads_banner:False,last_request_status_banner:True,"
            "ctr:default,idfa:False");
}

TEST_F(AdapterTest, KeywordsCarryTheLastImpressionAndTooManyAdsOfThisSession) {
  SetAB("tooManyAdCountRewardedAd", 3);
  Boot();
  ads->ShowRewardedAd("ExtraLife");
  WatchToTheEnd();
  ASSERT_TRUE(RewardedLoaded(600));
  // The reload after the close carried the record of that impression.
  const Strings requested = Take("RewardedAdRequested");
  ASSERT_EQ(requested.size(), 1u);
  // One impression without a click turns ctr from default into 0, and the network and price now
  // have values. One impression is under the limit of 3, so the too-many keyword stays False.
  EXPECT_EQ(requested[0],
            "RewardedAdRequested(rew-unit, start_priority_rewarded:default,last_network_rewarded:TestNetwork,"
            "approx_last_price_rewarded:20,app_version:1.0.0,sdk_version:2.0.3,seen_too_many_ads_rewarded:False,"
            "last_request_status_rewarded:True,ctr:0,idfa:False)");

  // Sets the count directly instead of playing more ads: 4 is above the limit of 3.
  AdRecord()->SetAdImpressionCount(AdType::RewardedAd, 4);
  EXPECT_NE(Adapter()->BuildKeywords(AdType::RewardedAd).find("seen_too_many_ads_rewarded:True"), std::string::npos);
  // The start of a session ends the too-many state, with the AB limit left as it was.
  gameEvents->DispatchGameEvent(kivo::GameEventType::OnSessionStart, Strings{"2.0.3", "2", "0", "0", "2"});
  EXPECT_NE(Adapter()->BuildKeywords(AdType::RewardedAd).find("seen_too_many_ads_rewarded:False"), std::string::npos);
}

TEST_F(AdapterTest, WithABTestingOffTheFirstLoadsStartAtOnceAndNoFormatSeesTooManyAds) {
  // With the switch off, the AB values set below must have no effect: neither the waits of 60 nor
  // the limit of 0, which 5 impressions would otherwise exceed.
  config->abTestingEnabled = false;
  SetAB("secondsBeforeLoadingFirstInterstitial", 60);
  SetAB("secondsBeforeLoadingFirstRewarded", 60);
  SetAB("tooManyAdCountInterstitialAd", 0);
  Boot(false);
  ASSERT_TRUE(InterstitialLoaded(120));
  ASSERT_TRUE(RewardedLoaded(120));
  AdRecord()->SetAdImpressionCount(AdType::InterstitialAd, 5);
  EXPECT_NE(Adapter()->BuildKeywords(AdType::InterstitialAd).find("seen_too_many_ads_interstitial:False"),
            std::string::npos);
}

TEST_F(AdapterTest, FirstLoadsWaitTheirCoolOffs) {
  SetAB("secondsBeforeLoadingFirstInterstitial", 10);
  Boot(false);
  EXPECT_TRUE(log.Contains("[Max AD PROVIDER] delaying loading of the interstitial for 10 seconds.."));
  EXPECT_TRUE(log.Contains("[Max AD PROVIDER] Delaying Interstitial Ad request for 10 seconds"));
  // 9 seconds are short of the 10, so no interstitial load has gone out. The rewarded load has,
  // since each format waits only for its own cool-off.
  Seconds(9.0);
  EXPECT_EQ(sdk->CallCount("LoadInterstitial("), 0u);
  EXPECT_EQ(sdk->CallCount("LoadRewardedAd("), 1u);
  // 10.5 seconds have now passed in all, and the delayed load has gone out once.
  Seconds(1.5);
  EXPECT_EQ(sdk->CallCount("LoadInterstitial("), 1u);
}

TEST_F(AdapterTest, AnImpressionWithoutANetworkNameIsUndefined) {
  sdk->ScriptNetworkName("");
  Boot();
  ads->ShowRewardedAd("ExtraCoin");
  WatchToTheEnd();
  // The missing name is replaced in the event and in the stored record alike, and the impression
  // is still counted.
  EXPECT_EQ(Take("RewardedAdImpression"),
            (Strings{"RewardedAdImpression(ExtraCoin, undefined, , 0.02, rew-unit, -1)"}));
  EXPECT_EQ(AdRecord()->GetLastNetwork(AdType::RewardedAd), "undefined");
  EXPECT_EQ(AdRecord()->GetAdImpressionCount(AdType::RewardedAd), 1);
}

TEST_F(AdapterTest, AReadinessQueryThatThrowsCountsAsNotReady) {
  Boot();
  sdk->ScriptReadinessThrows(true);
  EXPECT_FALSE(ads->RewardedAdReadyToShow());
  StartLevel("1");
  // The level start leaves no rule to object, so the refusal comes from the provider. The
  // exception ends as a plain "not ready" and does not reach the caller.
  EXPECT_EQ(RequestInterstitial(), "adProviderNotReady");
  EXPECT_TRUE(log.Contains("[AD MANAGEMENT] Interstitial Ad is not ready."));
}

TEST_F(AdapterTest, TheConsentAnswerIsKeptOnlyWhenTheRequestSucceeded) {
  Boot(false);
  EXPECT_EQ(ads->IsConsentApplicable(), kivo::ConsentApplicability::Unknown);
  std::thread([] {
    // The answer sent along is true, so storing it in spite of the failed status would show as a
    // change from Unknown.
    kivo::KivoPlatformClient::ConsentApplicabilityReceivedEvent.Raise(kivo::RequestStatus::FailedTimeOut, true);
  }).join();
  // The event was raised on another thread, which has ended by now. The frames give the main loop
  // its turn to handle the answer.
  Frames(3);
  EXPECT_TRUE(log.Contains("Consent applicability request resulted with status:FailedTimeOut"));
  EXPECT_EQ(ads->IsConsentApplicable(), kivo::ConsentApplicability::Unknown);
  EXPECT_TRUE(kivo::KivoPlatformClient::ConsentApplicabilityReceivedEvent.Empty()) << "one answer, no retry";
}

TEST_F(AdapterTest, ASuccessfulConsentAnswerIsStored) {
  Boot(false);
  std::thread([] {
    // A stored false must stay distinct from Unknown, which is why the state has more than two
    // values.
    kivo::KivoPlatformClient::ConsentApplicabilityReceivedEvent.Raise(kivo::RequestStatus::SuccessCompleted, false);
  }).join();
  Frames(3);
  EXPECT_EQ(ads->IsConsentApplicable(), kivo::ConsentApplicability::False);
}

// --- The banner --------------------------------------------------------------------------------------

TEST_F(AdapterTest, AShownBannerIsCreatedWhiteAtItsPositionAndShownOnceLoaded) {
  Boot();
  ShowBanner();
  ShowBanner();  // before any load answer: still one banner
  // The banner is created in a later frame, not inside the show call, so the count is taken after
  // some frames.
  Frames(2);
  EXPECT_EQ(sdk->CallCount("CreateBanner("), 1u);
  EXPECT_EQ(sdk->BannerPositionOf(kBannerUnit), services::MediationSdk::BannerPosition::BottomCenter);
  EXPECT_EQ(sdk->BannerBackgroundColor(kBannerUnit), engine::Color::White());
  EXPECT_TRUE(log.Contains(
      "[MAX AD PROVIDER] - Requesting Banner and Refreshing the ad. AdPosition: BottomCenter, delay: 0 seconds"));
  Seconds(1.0);
  EXPECT_TRUE(sdk->IsBannerVisible(kBannerUnit));
  const Strings heard = Take("Banner");
  // Guards the element access below. The first event is compared only by its beginning, as its
  // keywords are checked elsewhere.
  ASSERT_EQ(heard.size(), 4u);
  EXPECT_EQ(heard[0].rfind("BannerAdRequested(ban-unit, start_priority_banner:default,", 0), 0u) << heard[0];
  EXPECT_EQ(Strings(heard.begin() + 1, heard.end()),
            (Strings{"BannerVisibilityChanged(true)", "BannerAdLoaded(ban-unit)",
                     "BannerAdImpression(TestNetwork, , 0.0005, ban-unit, -1)"}));
  EXPECT_TRUE(log.Contains("[Max AD PROVIDER] Banner routine stopped and null"));

  // A show of a loaded banner shows it at once and asks for a fresh one.
  ads->ShowBannerAd(kivo::BannerPosition::TopCenter, 320, 50);
  // Checked before any frame passes: the visibility event comes from the show call itself, and
  // only the new banner waits for a frame.
  EXPECT_EQ(Take("BannerVisibilityChanged"), Strings{"BannerVisibilityChanged(true)"});
  Frames(2);
  EXPECT_EQ(sdk->CallCount("CreateBanner(ban-unit, TopCenter)"), 1u);
}

TEST_F(AdapterTest, ABannerHiddenBeforeItsLoadAnswerStaysHidden) {
  Boot();
  ShowBanner();
  Frames(2);
  // Makes sure the banner exists before it is hidden, so that its load answer really arrives after
  // the hide.
  ASSERT_EQ(sdk->CallCount("CreateBanner("), 1u);
  ads->HideBannerAd();
  Seconds(1.0);
  EXPECT_FALSE(sdk->IsBannerVisible(kBannerUnit));
  // No event says true: the late load answer does not undo the hide.
  EXPECT_EQ(Take("BannerVisibilityChanged"),
            (Strings{"BannerVisibilityChanged(false)", "BannerVisibilityChanged(false)"}));
  EXPECT_EQ(sdk->CallCount("ShowBanner("), 0u);
}

TEST_F(AdapterTest, AFailedBannerRetriesAfterItsWaitAndAClickStopsAWaitingRequest) {
  Boot();
  // One answer for each banner: the first loads, the second fails and the third is for the show at
  // the end.
  sdk->ScriptNextLoads(Kind::Banner, {true, false, true});
  ShowBanner();
  Seconds(1.0);
  ASSERT_TRUE(sdk->IsBannerVisible(kBannerUnit));

  // The fresh banner of the next show fails: hidden, and a request waits 2 s.
  ShowBanner();
  Seconds(1.0);
  EXPECT_EQ(Take("BannerAdFailed"), Strings{"BannerAdFailed(ban-unit, No Fill)"});
  // The failed request itself is over, so nothing is pending, but its routine is still alive and
  // waiting to ask again.
  EXPECT_TRUE(Adapter()->BannerRoutineActive());
  EXPECT_FALSE(Adapter()->BannerRequestPending());

  // The old creative is still on the SDK's screen; a tap on it stops the waiting request.
  ASSERT_TRUE(sdk->ClickBanner(kBannerUnit));
  Frames(4);
  EXPECT_EQ(Take("BannerAdClicked"), Strings{"BannerAdClicked(true, ban-unit)"});
  EXPECT_FALSE(Adapter()->BannerRoutineActive());
  // Longer than the wait of 2 seconds, so a routine that was still running would have created a
  // third banner by now.
  Seconds(3.0);
  EXPECT_EQ(sdk->CallCount("CreateBanner("), 2u) << "the stopped wait created nothing";

  // A stopped routine does not block later shows: the next one starts a new request.
  ShowBanner();
  Frames(2);
  EXPECT_EQ(sdk->CallCount("CreateBanner("), 3u);
}

TEST_F(AdapterTest, ABannerThatFailsToLoadIsRequestedAgainAfterTwoSeconds) {
  Boot();
  sdk->ScriptNextLoads(Kind::Banner, {false, true});
  ShowBanner();
  Seconds(1.0);
  EXPECT_FALSE(sdk->IsBannerVisible(kBannerUnit));
  EXPECT_EQ(Take("BannerVisibilityChanged"), Strings{"BannerVisibilityChanged(false)"});
  // The failure came within the first second, so the retry is due between 2 and 3 seconds after
  // the show. The checks at 2.0 and 3.5 seconds lie on either side of it.
  Seconds(1.0);
  EXPECT_EQ(sdk->CallCount("CreateBanner("), 1u);
  Seconds(1.5);
  EXPECT_EQ(sdk->CallCount("CreateBanner("), 2u);
  EXPECT_TRUE(log.Contains("delay: 2 seconds"));
  Seconds(1.0);
  EXPECT_TRUE(sdk->IsBannerVisible(kBannerUnit));
}

TEST_F(AdapterTest, TheRoadShowsWhatThePlayerSaw) {
  std::vector<std::string> road;
  // The listener writes into the local list by reference, so it must be removed with its key
  // before the list goes out of scope.
  auto key = engine::Road::noted().Add([&](const engine::RoadEvent& e) { road.push_back(e.kind + ": " + e.detail); });
  Boot();
  ShowBanner();
  Seconds(1.0);
  StartLevel("1");
  ASSERT_EQ(RequestInterstitial(), "shown");
  WatchToTheEnd();
  ads->ShowRewardedAd("NextScene-Kitchen");
  WatchToTheEnd();
  // A rewarded ad that does not show says so: nothing else would follow its request on the road.
  ASSERT_TRUE(RewardedLoaded());
  // Scripted once the next ad is loaded, so the ad fails while being displayed and not for want of
  // a load.
  sdk->ScriptDisplayFailures(Kind::Rewarded, 1);
  ads->ShowRewardedAd("NextScene-Garden");
  Seconds(0.5);
  engine::Road::noted().Remove(key);
  // The placement loses its hyphen on the road: NextScene-Kitchen is noted as NextSceneKitchen.
  // Requests and loads add no entries of their own.
  EXPECT_EQ(road,
            (Strings{"ad: banner shown", "ad: interstitial shown (Default)", "ad: rewarded shown (NextSceneKitchen)",
                     "ad: rewarded failed to show (NextSceneGarden): Ad failed to display"}));
}

// An interstitial that does not show says so too: its one road line is how the ad went.
TEST_F(AdapterTest, AnInterstitialThatFailsToShowSaysSoOnTheRoad) {
  std::vector<std::string> road;
  auto key = engine::Road::noted().Add([&](const engine::RoadEvent& e) { road.push_back(e.kind + ": " + e.detail); });
  Boot();
  Seconds(1.0);
  StartLevel("1");
  sdk->ScriptDisplayFailures(Kind::Interstitial, 1);
  // The request still answers "shown", because the display failure is reported only afterwards;
  // the half second below lets it arrive.
  ASSERT_EQ(RequestInterstitial(), "shown");
  Seconds(0.5);
  engine::Road::noted().Remove(key);
  EXPECT_EQ(road, (Strings{"ad: interstitial failed to show (Default): Ad failed to display"}));
}

}  // namespace
