// The backend adaptor on its own: the event names and parameter keys, the guard of the structured events,
// and its queue.
#include <gmock/gmock.h>

#include <functional>

#include "measurement/tests/MeasurementFixture.h"

namespace {

using kivo::ConsentApplicability;
using kivo::ConsentChangeReason;
using kivo::KivoPlatformAnalyticsAdaptor;
using measuretest::BackendEvents;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs one adaptor with no analytics module and no root around it, so a test drives readiness and
// consent by hand. What the adaptor hands on is read from `sent`, what it holds back from
// `QueuedEvents()`.
class BackendAdaptorTest : public ::testing::Test {
 protected:
  // `sent` is a pointer filled in the body because constructing it registers the listener, which a
  // member initialiser would do before the reset. The in-memory store is new for each test, so no
  // preference carries over to the next one.
  BackendAdaptorTest() {
    engine::PlayerPrefs::SetStore(std::make_shared<engine::MemoryPreferenceStore>());
    kivo::KivoPlatform::ResetForTests();  // drops every listener of the wrapper: listen after it
    sent = std::make_unique<BackendEvents>();
  }
  // The store is process-wide, so it is taken out again here; a later suite would otherwise read
  // and write this test's preferences.
  ~BackendAdaptorTest() override {
    kivo::KivoPlatform::ResetForTests();
    engine::PlayerPrefs::SetStore(nullptr);
  }
  // Ready, and the player allowed analytics.
  void Allow() {
    // Both calls are needed: after Activate() alone events still wait in the queue, and
    // SetConsent(true) is what lets them out.
    adaptor.Activate();
    adaptor.SetConsent(true);
  }

  engine::Engine engine;
  engine::LogCapture log;
  std::unique_ptr<BackendEvents> sent;
  KivoPlatformAnalyticsAdaptor adaptor;
};

struct EventCase {
  const char* title;
  // Takes the adaptor as an argument because the table is built before a fixture, and with it an
  // adaptor, exists.
  std::function<void(KivoPlatformAnalyticsAdaptor&)> track;
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the title in a failure; without it
// the report would show the raw bytes of the struct.
void PrintTo(const EventCase& c, std::ostream* os) {
  *os << c.title;
}

class BackendEventTable : public BackendAdaptorTest, public ::testing::WithParamInterface<EventCase> {};

TEST_P(BackendEventTable, SendsTheNamedEventWithItsKeys) {
  Allow();
  GetParam().track(adaptor);
  // An assertion, not an expectation: with nothing sent, reading lines[0] would be out of range.
  // The exact count also fails an event that goes out twice.
  ASSERT_EQ(sent->lines.size(), 1u) << log.Joined();
  EXPECT_EQ(sent->lines[0], GetParam().expected);
}

using A = KivoPlatformAnalyticsAdaptor;
// The expected strings fix the order of the keys, which is not always that of the arguments:
// TrackSessionContinue takes the session number "3" last, yet session_no comes third, and
// TrackInterstitialAdRejected takes "Default" first while context comes last. Numbers are written
// in their short form, 2.0 as 2 and 0.0125 unchanged, and booleans as True and False.
INSTANTIATE_TEST_SUITE_P(
    Vocabulary, BackendEventTable,
    ::testing::Values(
        EventCase{"level start",
                  [](A& a) {
                    a.TrackLevelStart({"3", "10"});
                  },
                  "Level_Start{level=3,score=10}"},
        EventCase{"level start with a pair",
                  [](A& a) {
                    a.TrackLevelStart({"3", "10", "uniqueLevelID", "Mirror"});
                  },
                  "Level_Start{level=3,score=10,uniqueLevelID=Mirror}"},
        EventCase{"level fail",
                  [](A& a) {
                    a.TrackLevelFail({"2", "0.5"});
                  },
                  "Level_Failed{level=2,progression=0.5}"},
        EventCase{"level resumed",
                  [](A& a) {
                    a.TrackLevelResumed({"2", "0.5", "RewardedVideo"});
                  },
                  "Level_Resumed{level_id=2,progression=0.5,resume_source=RewardedVideo}"},
        EventCase{"custom event without pairs", [](A& a) { a.TrackCustomEvent({"Shop_Open"}); }, "Shop_Open"},
        EventCase{"external event",
                  [](A& a) {
                    // The first element names the event and the rest are pairs, so three elements
                    // give one key.
                    a.TrackExternalEvent({"GEM_Buy", "item", "7"});
                  },
                  "GEM_Buy{item=7}"},
        EventCase{"level state card",
                  [](A& a) {
                    a.TrackLevelStateUpdate({"L1", "2", "10", "20", "won", "5", "1", "0", "6"});
                  },
                  "Level_State_Card_Update{level_id=L1,attemp_no=2,start_time=10,end_time=20,status=won,"
                  "online_duration=5,offline_duration=1,inactive_duration=0,total_duration=6}"},
        EventCase{"session continue", [](A& a) { a.TrackSessionContinue("2.0.3", "77", "1000", "40", "512", "3"); },
                  "SDKSession_Continue{sdk_version=2.0.3,session_id=77,session_no=3,continue_time=1000,"
                  "duration=40,fresh_memory=512}"},
        EventCase{"rewarded impression with a small revenue",
                  [](A& a) { a.TrackRewardedAdImpression("ExtraCoin", "Net", "p1", 0.0125, "rew"); },
                  "Ad_Rewarded_Impression{reward_type=ExtraCoin,ad_network=Net,placement_id=p1,revenue=0.0125,"
                  "ad_unit_id=rew}"},
        EventCase{"banner impression with a whole revenue",
                  [](A& a) { a.TrackBannerAdImpression("Net", "p1", 2.0, "ban"); },
                  "Ad_Banner_Impression{ad_network=Net,placement_id=p1,revenue=2,ad_unit_id=ban}"},
        EventCase{"interstitial reject", [](A& a) { a.TrackInterstitialAdRejected("Default", "int", "rule"); },
                  "Ad_Interstitial_Reject{ad_unit_id=int,reason=rule,context=Default}"},
        EventCase{"consent change",
                  [](A& a) {
                    a.TrackConsentStatusChange(ConsentChangeReason::Forced, ConsentApplicability::Unknown, true, false);
                  },
                  "Consent_Status_Change{reason=Forced,applicability=Unknown,analytics_consent=True,ad_consent=False}"},
        EventCase{"sound off", [](A& a) { a.TrackSettingsSoundClick({"False"}); }, "Settings_Sound_Off_Click"},
        EventCase{"hardcore model",
                  [](A& a) {
                    // The first argument, "0.4", does not show up in the event; the probability
                    // that is sent is the 0.9 from the features.
                    a.TrackHardcoreUserModel("0.4", {{"probability", "0.9"}, {"k", "v"}});
                  },
                  "Hardcore_User_Model_Result{probability=0.9,k=v}"},
        EventCase{"publisher popup opened", [](A& a) { a.TrackKivoConsentPopupOpened({"2"}); },
                  "Kivo_Consent_Popup_Opened{popup_open_count=2}"}));

TEST_F(BackendAdaptorTest, AStructuredEventThatIsNotWellFormedIsLoggedAndGoesNowhere) {
  const std::vector<std::vector<std::string>> broken = {
      {"3"},                         // shorter than its fixed elements
      {"3", "10", "uniqueLevelID"},  // a name without its value
      {"3", "10", "level", "4"},     // repeats a key
  };
  // Three payloads with two calls each give the six log lines checked below. The rounds share one
  // adaptor, so the very first call meets it before Allow() and the later ones meet it ready and
  // allowed.
  for (const auto& payload : broken) {
    adaptor.TrackLevelStart(payload);  // not ready: a good event would be queued
    Allow();
    adaptor.TrackLevelStart(payload);
  }
  EXPECT_EQ(log.Count("[Kivo Platform Analytics Adaptor] Received eventData is not constructed properly."), 6u);
  EXPECT_THAT(sent->lines, IsEmpty());
  EXPECT_TRUE(adaptor.QueuedEvents().empty());
}

TEST_F(BackendAdaptorTest, AnUnguardedEventThatIsTooShortThrowsForTheFanOutToLog) {
  Allow();
  // Three elements are too few here, and the exception leaves the call before anything is sent, so
  // the caller has to catch it.
  EXPECT_THROW(adaptor.TrackSessionStateUpdate({"s1", "1", "2"}), std::invalid_argument);
  EXPECT_THAT(sent->lines, IsEmpty());
}

TEST_F(BackendAdaptorTest, QueuedEventsGoOutInOrderOnceReadyAndAllowed) {
  adaptor.TrackLevelStart({"1", "0"});
  adaptor.TrackCustomEvent({"A"});
  adaptor.Activate();
  // Clearing the queue without an answer from the player must neither send nor lose the two events
  // in it; "B" then joins them as the third.
  adaptor.ClearQueue();  // ready, but the player has not answered yet
  adaptor.TrackCustomEvent({"B"});
  EXPECT_THAT(sent->lines, IsEmpty());
  EXPECT_EQ(adaptor.QueuedEvents().size(), 3u);
  // The answer empties the queue by itself, with no further ClearQueue(), and in the order of
  // tracking.
  adaptor.SetConsent(true);
  EXPECT_THAT(sent->names, ElementsAre("Level_Start", "A", "B"));
  EXPECT_TRUE(adaptor.QueuedEvents().empty());
}

}  // namespace
