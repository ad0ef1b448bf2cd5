// The analytics module on a root with the real modules: what reaches the adaptors and when, the
// "[TRACK] " lines, the session record around pauses and full-screen ads, and consent.
#include <gmock/gmock.h>

#include "measurement/tests/MeasurementFixture.h"

namespace {

using kivo::ConsentApplicability;
using kivo::ConsentChangeReason;
using kivo::GameEventType;
using measuretest::BackendEvents;
using measuretest::MeasurementFixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds nothing to the fixture; it only gives these tests their own suite name.
class AnalyticsTest : public MeasurementFixture {};

TEST_F(AnalyticsTest, EventsBeforeRegistrationAreLostAndLaterOnesReachEachAdaptorOnce) {
  // Listed twice: one tracking call per event, but the pause and consent calls go through the list.
  analyticsSettings->SetAnalyticsAdaptors({recording, recording, backend});
  // Leaving the module step open puts the first level start ahead of the manager's registration,
  // so that event is lost rather than queued.
  Boot(/*completeModuleStep=*/false);
  Dispatch(GameEventType::OnLevelStarted, {"1", "0"});
  EXPECT_FALSE(analytics->IsReadyToTrack());
  CompleteModuleStep();
  EXPECT_TRUE(analytics->IsReadyToTrack());

  // Consent is given before the adaptors are ready, so readiness is the last condition the queue
  // waits for.
  analytics->SetConsent(true);
  AdaptorsReady();
  Dispatch(GameEventType::OnLevelStarted, {"2", "10"});
  root->OnApplicationPause(true);

  // The first session opened at registration, then the one level start; two pause calls.
  EXPECT_THAT(recording->sent, ElementsAre("SessionStart(2.0.3," + std::to_string(Tracking()->SessionID()) + ",1)",
                                           "LevelStart(2,10)", "SessionPause"));
  EXPECT_THAT(recording->pauses, ElementsAre("pause", "pause"));
  // One line per event, not per adaptor: three list entries still give a single line.
  EXPECT_EQ(log.Count("[TRACK] TrackLevelStart: level=2 segment=10"), 1u);
  // The trailing space matters: without it the text would also match a level such as 10.
  EXPECT_FALSE(log.Contains("level=1 "));
  // Unlike tracking, initialization is reported once per list entry, so the doubly listed adaptor
  // logs it twice.
  EXPECT_EQ(log.Count("[ANALYTICS] RecordingAdaptor has been initialized. Clearing the queue."), 2u);
}

TEST_F(AnalyticsTest, SwitchedOffAnalyticsTracksNothingButStillStampsTheSession) {
  config->analyticsEnabled = false;
  Boot(false);
  moduleStep->Complete();
  // Lets some frames pass, so the check below does not succeed merely because it ran too early.
  Frames(3);
  EXPECT_FALSE(analytics->IsInitCompleted());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "[ANALYTICS] Analytics module is disabled, skipping on modules loaded callback."));
  // Consent and readiness are both granted, which leaves the disabled setting as the only thing
  // that can hold the event back.
  analytics->SetConsent(true);
  AdaptorsReady();
  Dispatch(GameEventType::OnLevelStarted, {"1", "0"});
  EXPECT_FALSE(log.Contains("[TRACK] TrackLevelStart"));
  EXPECT_THAT(recording->All(), IsEmpty());

  // False means the app came back, so the session turns visible even though tracking is off.
  analytics->OnAppPause(false);
  EXPECT_TRUE(Tracking()->Visible());
  // Moves the clock so the focus-lost stamp can only match if it is taken at the pause, not at the
  // resume before it.
  clock->Advance(5000);
  analytics->OnAppPause(true);
  EXPECT_FALSE(Tracking()->Visible());
  EXPECT_EQ(Tracking()->LastFocusLostTime(), clock->NowUnixMilliseconds());
  // Looks for the stamp in the stored text as well, since a value held only in memory would be
  // lost if the app were closed while paused.
  EXPECT_NE(engine::PlayerPrefs::GetString("tracking_data").find(std::to_string(clock->NowUnixMilliseconds())),
            std::string::npos);
  EXPECT_THAT(recording->pauses, IsEmpty());
}

TEST_F(AnalyticsTest, EventsWaitForTheConsentAnswerAndFollowIt) {
  Boot();
  AdaptorsReady();  // ready, but no answer yet in this run
  Dispatch(GameEventType::OnLevelStarted, {"3", "0"});
  Dispatch(GameEventType::OnCustomTrackingEvent, {"Opened_Shop"});
  EXPECT_THAT(recording->sent, IsEmpty());
  EXPECT_EQ(recording->queued.size(), 3u);  // session start, level start, custom
  // A lower bound, because the backend adaptor may receive events the recorder does not count,
  // such as the Session_State_Card_Update removed in a later test.
  EXPECT_GE(backend->QueuedEvents().size(), 3u);

  // No frame is advanced afterwards: the queue has to go out within this call, in the order the
  // events arrived.
  analytics->SetConsent(true);
  EXPECT_THAT(recording->sent,
              ElementsAre(::testing::StartsWith("SessionStart("), "LevelStart(3,0)", "Custom(Opened_Shop)"));
  EXPECT_TRUE(backend->QueuedEvents().empty());

  // A later refusal in the same run drops what follows; the session record is stamped all the same.
  analytics->SetConsent(false);
  // Read after the refusal, so the increase expected at the end comes only from the pause and
  // return below.
  const auto sessionsBefore = Tracking()->SessionCountAllTime();
  Dispatch(GameEventType::OnLevelPassed, {"3", "20"});
  root->OnApplicationPause(true);
  // An absence this long makes the return count as a new session, hence the count plus one.
  clock->Advance(700000);
  root->OnApplicationPause(false);
  // Still the three events sent earlier: the passed level and the new session were dropped, and
  // the empty queue shows they are not being kept for a later yes.
  EXPECT_EQ(recording->sent.size(), 3u);
  EXPECT_THAT(recording->queued, IsEmpty());
  EXPECT_EQ(Tracking()->SessionCountAllTime(), sessionsBefore + 1);
}

TEST_F(AnalyticsTest, ARefusalBeforeTheAdaptorIsReadyDropsItsQueue) {
  // Created before Boot so that it hears whatever leaves for the backend from the very start.
  BackendEvents sentToBackend;
  Boot();
  Dispatch(GameEventType::OnLevelStarted, {"1", "0"});
  analytics->SetConsent(false);
  // Readiness now comes after the refusal. Level 1 was queued before the answer and level 2
  // arrives after it, and neither may survive.
  AdaptorsReady();
  Dispatch(GameEventType::OnLevelStarted, {"2", "0"});
  EXPECT_THAT(recording->All(), IsEmpty());
  EXPECT_TRUE(backend->QueuedEvents().empty());
  EXPECT_THAT(sentToBackend.names, IsEmpty());
}

TEST_F(AnalyticsTest, AReadyAdaptorGetsTheUserIdOnceTheBackendReportsItAndSendsItsQueueAtOnce) {
  Boot();
  analytics->SetConsent(true);
  Dispatch(GameEventType::OnLevelStarted, {"1", "0"});
  AdaptorsReady();
  // The two are the session start and the level start.
  EXPECT_EQ(recording->sent.size(), 2u);  // the queue went out without waiting for the user id
  EXPECT_THAT(recording->userIds, IsEmpty());
  kivo::KivoPlatform::KivoPlatformInitialized.Raise();
  // One element means the id was handed over exactly once, whatever its text is.
  EXPECT_THAT(recording->userIds, ElementsAre(""));
  EXPECT_TRUE(log.Contains("[ANALYTICS] UserID has been set to RecordingAdaptor."));
}

TEST_F(AnalyticsTest, TheUserIdWaitsForConsentOnceAndIsHandedOverOnlyWhenThePlayerAllows) {
  Boot();
  AdaptorsReady();
  kivo::KivoPlatform::KivoPlatformInitialized.Raise();
  kivo::KivoPlatform::KivoPlatformInitialized.Raise();  // a second login before the answer
  EXPECT_THAT(recording->userIds, IsEmpty());
  // Two logins leave one held entry, so the wait is not registered a second time.
  EXPECT_THAT(recording->HeldForConsent(), ElementsAre("user id"));
  // A refusal delivers nothing but does not discard the held id either; the consent that follows
  // still hands it over.
  analytics->SetConsent(false);
  EXPECT_THAT(recording->userIds, IsEmpty());
  analytics->SetConsent(true);  // a later consent in the same run
  EXPECT_THAT(recording->userIds, ElementsAre(""));
  EXPECT_THAT(recording->HeldForConsent(), IsEmpty());
}

// Each event's "[TRACK] " line, exactly.
struct LineCase {
  GameEventType type;
  std::vector<std::string> payload;
  std::string line;
  // Most rows rely on this default; only the custom event, logged as a warning, sets its own
  // level.
  engine::LogLevel level = engine::LogLevel::Info;
};

TEST_F(AnalyticsTest, EachGameEventWritesItsTrackLine) {
  // Numbers are parsed before printing, so level "007" must appear as 7, while the extra pair
  // uniqueLevelID and Mirror is left out of the line.
  const std::vector<LineCase> cases = {
      {GameEventType::OnLevelStarted,
       {"007", "12", "uniqueLevelID", "Mirror"},
       "[TRACK] TrackLevelStart: level=7 segment=12"},
      {GameEventType::OnLevelPassed, {"4", "150"}, "[TRACK] TrackLevelComplete: level=4 total coins=150"},
      {GameEventType::OnLevelFailed, {"4", "0.25"}, "[TRACK] TrackLevelFail: level=4 segment=0.25"},
      {GameEventType::OnCustomTrackingEvent,
       {"Shop_Open"},
       "[TRACK] TrackCustomEvent: eventID=Shop_Open",
       engine::LogLevel::Warning},
      {GameEventType::OnLevelStateUpdate,
       {"L1", "2", "10", "20", "done", "5", "1", "0", "6"},
       "[TRACK] TrackLevelStateUpdate:levelId=L1:attempNo=2:levelStartTime=10:levelEndTime=20:levelStatus=done"
       ":levelOnlineDuration=5:levelOfflineDuration=1:levelInactiveDuration=0:levelTotalDuration=6"},
      {GameEventType::OnSubscriptionRequest,
       {"USD", "4.99", "sub", "vip"},
       "[TRACK] Subscription_Request: currencyCode=USD amount=4.99 product_type=sub product_idvip"},
      {GameEventType::IDFAResponse,
       {"abc", "True", ""},
       "[TRACK] IDFA_Response: advertisingId=abc trackingEnabled=True error:"},
      {GameEventType::OnKivoConsentPopupOpened, {"2"}, "[TRACK] Kivo_Consent_Popup_Opened: popupOpenCount=2"},
      {GameEventType::OnATTPopupResult, {"3"}, "[TRACK] ATT_Popup_Result: attResult=3 "},
      {GameEventType::OnExternalEventCallback,
       {"GEM_Open", "screen", "shop"},
       "[TRACK] Track External Event | eventId:GEM_Open | screen:shop"},
      {GameEventType::SignUp, {"1.0.0", "Pixel"}, "[TRACK] TrackSignUp | App Version:1.0.0 | Device Model:Pixel"},
  };
  // Consent is never answered in this test, so the lines must be written whether or not an adaptor
  // may send.
  Boot();
  for (const auto& c : cases) {
    // Without this, a line written for an earlier row could satisfy a later one.
    log.Clear();
    Dispatch(c.type, c.payload);
    EXPECT_TRUE(log.Contains(c.level, c.line)) << kivo::GameEventTypeName(c.type) << "\n" << log.Joined();
  }
  log.Clear();
  // The payload says "true" but the line must read True, so the flag is not simply copied through.
  ui->DispatchUIEvent(kivo::UIEventType::OnVibrationButtonClicked, {"true"});
  EXPECT_TRUE(log.Contains("[TRACK] TrackSettingsVibrationClick: status=True"));
  ads->CallbackRewardedAdStatusChanged("rew-1", false);
  EXPECT_TRUE(log.Contains("[TRACK] TrackRewardedAdStatusChanged:adUnitId:rew-1:status:False"));
}

TEST_F(AnalyticsTest, ConsentChangesAreTrackedExceptStoredConsent) {
  Boot();
  analytics->SetConsent(true);
  AdaptorsReady();
  // Drops the session start, leaving only what the consent changes add.
  recording->sent.clear();
  consent->ConsentApplied().Raise(ConsentChangeReason::Skip, ConsentApplicability::True, true, true);
  EXPECT_TRUE(log.Contains("[TRACK] Applying already collected consent, skipping analytics event."));
  EXPECT_THAT(recording->sent, IsEmpty());
  consent->ConsentApplied().Raise(ConsentChangeReason::Forced, ConsentApplicability::Unknown, true, false);
  EXPECT_TRUE(
      log.Contains("[TRACK] TrackConsentStatusChange | Reason: Forced | Applicability: Unknown | "
                   "Analytics Consent: True | Ad Consent: False"));
  // The recorder shows Forced as 0 and Unknown as 2, followed by analytics on and ads off.
  EXPECT_THAT(recording->sent, ElementsAre("Consent(0,2,on,off)"));
}

TEST_F(AnalyticsTest, AFailingAdaptorOrAMalformedPayloadIsLoggedAndEveryoneAfterStillHearsTheEvent) {
  auto second = std::make_shared<measuretest::RecordingAdaptor>();
  second->SetName("SecondAdaptor");
  // Sharing the step makes both adaptors ready at the same moment.
  second->SetInitStep(adaptorStep);
  // The recorder is listed first, so its failure happens before the second adaptor's turn.
  analyticsSettings->SetAnalyticsAdaptors({recording, second});
  Boot();
  analytics->SetConsent(true);
  AdaptorsReady();
  std::vector<std::string> heardAfter;
  // Subscribed after Boot, behind the manager: it hears the event only if the failure does not
  // escape from the manager's handler.
  events->SubscribeGameEvent(GameEventType::OnLevelStarted, kivo::OnGameEventSent([&](const kivo::GameEventData& d) {
                               heardAfter.push_back(measuretest::Joined(*d));
                             }));

  recording->failLevelStart = true;
  Dispatch(GameEventType::OnLevelStarted, {"5", "0"});
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "[TRACK] RecordingAdaptor failed on TrackLevelStart: service down"));
  EXPECT_EQ(second->sent.back(), "LevelStart(5,0)");

  recording->failLevelStart = false;
  // "five" cannot be read as a level number, which spoils the track line only; the adaptors still
  // get the raw data.
  Dispatch(GameEventType::OnLevelStarted, {"five"});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[TRACK] TrackLevelStart: the event data is malformed"));
  EXPECT_EQ(second->sent.back(), "LevelStart(five)");
  EXPECT_THAT(heardAfter, ElementsAre("5,0", "five"));

  // An event whose typed arguments are missing reaches no adaptor, and still no one after is cut off.
  const auto before = second->sent.size();
  // One element where the session call takes five strings, so there is nothing complete to pass
  // on.
  Dispatch(GameEventType::OnSessionStart, {"2.0.3"});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[TRACK] TrackSessionStart: the event data is malformed"));
  EXPECT_EQ(second->sent.size(), before);
}

TEST_F(AnalyticsTest, AFullScreenAdPausesAndContinuesTheSessionAfterItsEvents) {
  BackendEvents sentToBackend;
  Boot();
  analytics->SetConsent(true);
  AdaptorsReady();
  // Removes what start-up sent, so the list below holds only the ad's events.
  sentToBackend.names.clear();
  // The trigger must be sent before the pause, and below the dismissal before the continue, so
  // both ad events fall outside the paused stretch.
  ads->CallbackRewardedAdTriggered("NextScene-Mirror", "rew-unit");
  // Short enough for the session to be continued rather than replaced by a new one.
  clock->Advance(30000);
  ads->CallbackRewardedAdDismissed("NextScene-Mirror", "rew-unit");
  // State updates can be interleaved with the ad events; taking them out leaves the order of the
  // four that matter.
  std::erase(sentToBackend.names, "Session_State_Card_Update");
  EXPECT_THAT(sentToBackend.names,
              ElementsAre("Ad_Rewarded_Trigger", "SDKSession_Pause", "Ad_Rewarded_Dismiss", "SDKSession_Continue"));
  EXPECT_THAT(recording->pauses, ElementsAre("pause", "continue"));
  EXPECT_TRUE(Tracking()->Visible());
}

TEST_F(AnalyticsTest, UserModelFeaturesArePairsAfterTheProbability) {
  Boot();
  analytics->SetConsent(true);
  AdaptorsReady();
  // Element 0 is the probability and the rest are read two at a time: sessions pairs with 12,
  // while levels has no value and is dropped.
  Dispatch(GameEventType::OnHardcoreUserModelRan, {"0.7", "sessions", "12", "levels"});
  EXPECT_EQ(recording->sent.back(), "Hardcore(0.7,sessions=12)");
}

}  // namespace
