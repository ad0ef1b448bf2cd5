// The backend wrapper with its client against the in-process stand-in: login, stored records, the
// analytics event queue on the device, and the failure paths.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "core/FrameworkBridge.h"
#include "core/platform/CorePlatformTypes.h"
#include "core/platform/NativeAdvertisingId.h"
#include "core/platform/tests/PlatformTestSupport.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/engine/tests/TempFolder.h"
#include "platform/services/NativeBridge.h"

using namespace kivo;
using namespace kivo::test;
using backend::BackendCall;
using backend::BackendFault;
using namespace std::chrono_literals;

namespace {

class Platform : public PlatformTest {
 protected:
  // TrackAnalyticsEvent hands back no id here, so the new ids are found by comparing the pending
  // list before and after. This relies on an event being pending as soon as the call returns, with
  // no frame in between. The result may hold fewer than n ids, so a test that counts on them
  // checks the size. The "level" values run from "0" to n - 1.
  std::vector<std::string> Track(int n, const std::string& name = "Level_Start") {
    std::vector<std::string> ids;
    std::set<std::string> before;
    for (const auto& e : KivoPlatform::PendingAnalyticsEvents()) before.insert(e.replay_id);
    for (int i = 0; i < n; ++i) KivoPlatform::TrackAnalyticsEvent(name, OrderedTextMap{{"level", std::to_string(i)}});
    for (const auto& e : KivoPlatform::PendingAnalyticsEvents())
      if (!before.count(e.replay_id)) ids.push_back(e.replay_id);
    return ids;
  }
  // With stored = false it asks whether every key is gone, so a mix of kept and deleted keys fails
  // both ways. An empty id list gives true at once.
  bool AllStored(const std::vector<std::string>& ids, bool stored = true) {
    for (const auto& id : ids)
      if (engine::PlayerPrefs::HasKey("kivo_event_" + id) != stored) return false;
    return true;
  }
  // Parsing runs with exceptions off, so a missing or broken record comes back as a discarded
  // value instead of throwing.
  nlohmann::json StoredLogin() { return nlohmann::json::parse(Stored("kivo_platform_UserLoginData"), nullptr, false); }
};

}  // namespace

TEST_F(Platform, TheFirstLoginComesWithConsentAndTheTokensAreStoredEncrypted) {
  StartPlatform();
  // A condition that never holds makes Pump run frames for the whole 0.1 s, which gives an
  // unwanted login time to show. Its result is false by design and is ignored.
  Pump([] { return false; }, 0.1);
  EXPECT_EQ(server->CallCount(BackendCall::Login), 0u);  // set-up alone never logs in

  ASSERT_TRUE(LogIn(true, false));
  auto logins = server->Logins();
  ASSERT_EQ(logins.size(), 1u);
  const auto& first = logins[0];
  EXPECT_EQ(first.apiKey, settings->ApiKeyAndroid());
  // These are optional Thrift fields, so the set flags are checked and not the values: an empty
  // token that was sent would still count as sent.
  EXPECT_FALSE(first.__isset.authToken || first.__isset.kivoUserID || first.__isset.deviceToken);
  EXPECT_FALSE(first.__isset.configState);
  EXPECT_EQ(first.properties.os, orvel::OS::Android);
  EXPECT_TRUE(first.properties.adConsent);
  EXPECT_FALSE(first.properties.analyticsConsent);
  EXPECT_EQ(first.properties.sdkVersion, "2.0.3");
  EXPECT_EQ(first.properties.build, 7);
  EXPECT_EQ(first.properties.installTime, 1700000000000);
  EXPECT_FALSE(first.properties.__isset.idfa);  // this platform has no advertising id

  auto record = KivoPlatform::UserLoginData();
  ASSERT_FALSE(record.AuthToken.empty());
  ASSERT_FALSE(record.DeviceToken.empty());
  // The raw preference text is searched, not the loaded record, since loading opens the tokens
  // again. The player id must be readable in it, which also shows that the right record was
  // searched.
  std::string stored = Stored("kivo_platform_UserLoginData");
  EXPECT_EQ(stored.find(record.AuthToken), std::string::npos);
  EXPECT_EQ(stored.find(record.DeviceToken), std::string::npos);
  EXPECT_NE(stored.find(record.KivoUserID), std::string::npos);

  // The server object lives on through the restart and still knows the account. One account at the
  // end therefore means that the second login was taken as the same player.
  Restart();  // the next run logs in with the stored credentials
  ASSERT_TRUE(LogIn());
  logins = server->Logins();
  ASSERT_EQ(logins.size(), 2u);
  EXPECT_EQ(logins[1].authToken, record.AuthToken);
  EXPECT_EQ(logins[1].kivoUserID, record.KivoUserID);
  EXPECT_EQ(logins[1].deviceToken, record.DeviceToken);
  EXPECT_EQ(server->Store().AccountCount(), 1u);
}

TEST_F(Platform, TwelveEventsGoOutAsBatchesOfTenAndTwoAndEachConfirmationDeletesItsKey) {
  StartPlatform();
  // Tracking before any login keeps all twelve events on the device, so the split into batches
  // does not depend on how fast single events would have been sent.
  auto ids = Track(12);
  ASSERT_EQ(ids.size(), 12u);
  ASSERT_TRUE(Pump([&] { return AllStored(ids); }));
  auto lookup = nlohmann::json::parse(Stored("kivo_platform_KivoEventLookup"))["_eventLookup"].get<std::string>();
  // Each id in the lookup is followed by a comma, the last one too, so twelve ids give twelve
  // commas and the text ends in one.
  EXPECT_EQ(std::count(lookup.begin(), lookup.end(), ','), 12);
  EXPECT_EQ(lookup.back(), ',');

  ASSERT_TRUE(LogIn());
  // The server has the events before the device handles the confirmation, so both the server's
  // count and the deleted keys are waited for.
  ASSERT_TRUE(Pump([&] { return server->Store().EventCount() == 12 && AllStored(ids, false); }));
  auto batches = server->Batches();
  ASSERT_EQ(batches.size(), 2u);
  // ServerSettings sets a batch size of 10, so twelve events make one full batch and a rest of
  // two.
  EXPECT_EQ(batches[0].size(), 10u);
  EXPECT_EQ(batches[1].size(), 2u);
  EXPECT_TRUE(KivoPlatform::PendingAnalyticsEvents().empty());
  // The emptied lookup stays as a record with an empty string. It is waited for, as it need not be
  // written in the same frame in which the last event key goes.
  ASSERT_TRUE(Pump([&] { return Stored("kivo_platform_KivoEventLookup") == R"({"_eventLookup":""})"; }));
}

TEST_F(Platform, ARestartReplaysTheUnconfirmedEventsAfterLogin) {
  // Only the first run has a source of session properties; Restart below passes none. The 77 and
  // the offline flag the server sees at the end can therefore only come from the stored events.
  StartPlatform([] { return KivoSessionProperties{77, true}; });
  auto ids = Track(3);
  ASSERT_TRUE(Pump([&] { return AllStored(ids); }));
  // The stamps are kept by replay id, so the comparison at the end does not depend on the order in
  // which the events arrive.
  std::map<std::string, int64_t> stamps;
  for (const auto& e : KivoPlatform::PendingAnalyticsEvents()) stamps[e.replay_id] = e.timestamp;

  Restart();
  std::vector<std::string> announced;
  KivoPlatform::AnalyticsEventRequested.Add([&](const orvel::AnalyticsEvent& e) { announced.push_back(e.replay_id); });
  EXPECT_EQ(KivoPlatform::PendingAnalyticsEvents().size(), 3u);
  Pump([] { return false; }, 0.1);
  EXPECT_TRUE(announced.empty());  // not before the login

  ASSERT_TRUE(LogIn());
  ASSERT_TRUE(Pump([&] { return server->Store().EventCount() == 3 && AllStored(ids, false); }));
  // The sets compare the ids without regard to order but would hide a repeat; the count of 3 below
  // rules out an event announced twice.
  EXPECT_EQ(std::set<std::string>(announced.begin(), announced.end()), std::set<std::string>(ids.begin(), ids.end()));
  EXPECT_EQ(announced.size(), 3u);
  for (const auto& e : server->Store().Events()) {
    EXPECT_EQ(e.timestamp, stamps[e.replayId]);  // the stamp of the first run
    EXPECT_EQ(e.gameSessionId, 77);
    EXPECT_EQ(e.isOffline, true);
  }
}

TEST_F(Platform, ACorruptCachedEventIsDroppedAloneAndTheOthersAreReplayed) {
  StartPlatform();
  auto ids = Track(4);
  ASSERT_TRUE(Pump([&] { return AllStored(ids); }));
  // Each of the first three events is damaged in its own way: broken JSON, valid JSON that is no
  // event, and a key missing although the lookup still names it. The fourth is left alone and must
  // survive.
  engine::PlayerPrefs::SetString("kivo_event_" + ids[0], "{\"Name\": ");  // not JSON
  engine::PlayerPrefs::SetString("kivo_event_" + ids[1], "null");
  engine::PlayerPrefs::DeleteKey("kivo_event_" + ids[2]);

  // The capture has to exist before Restart, because the cache is read during start-up. The checks
  // below run without a single frame in between.
  engine::LogCapture log;
  Restart();
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "[CACHE] Cached event with replay_id (" + ids[0] + ") is corrupted."));
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "[CACHE] Cached event with replay_id (" + ids[1] + ") is corrupted."));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "[CACHE] Event with replay id (" + ids[2] + ") does not exist in storage."));
  // This broader message would mean the whole cache was given up because of one bad entry.
  EXPECT_FALSE(log.Contains("Could not deserialize the cache"));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("kivo_event_" + ids[0]));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("kivo_event_" + ids[1]));
  auto pending = KivoPlatform::PendingAnalyticsEvents();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].replay_id, ids[3]);

  ASSERT_TRUE(LogIn());
  ASSERT_TRUE(Pump([&] { return server->Store().EventCount() == 1 && AllStored({ids[3]}, false); }));
}

TEST_F(Platform, AnExpiredSessionLeadsToANewLoginAndTheSameBatchAgain) {
  StartPlatform();
  ASSERT_TRUE(LogIn());
  // The client is not told and goes on using its old session, so the refusal first shows when the
  // next batch is sent.
  server->ExpireSessions();
  auto ids = Track(1);
  ASSERT_TRUE(Pump([&] { return server->Store().EventCount() == 1 && AllStored(ids, false); }));
  EXPECT_EQ(server->CallCount(BackendCall::Login), 2u);
  auto batches = server->Batches();
  ASSERT_EQ(batches.size(), 2u);  // refused, then accepted
  // Equal batches show that the refused events were sent again unchanged, with the same replay ids
  // and stamps, and not tracked anew.
  EXPECT_EQ(batches[0], batches[1]);
  EXPECT_EQ(batches[1].at(0).replay_id, ids[0]);
}

TEST_F(Platform, AStalledServerTimesOutAndTheClientBacksOff) {
  KivoPlatformConfig::SetTimeoutScale(0.01);  // 30 s become 300 ms
  StartPlatform();
  ASSERT_TRUE(LogIn());
  // The stall of 1500 ms is well over the scaled limit of 300 ms, so the client gives up before
  // the server answers.
  server->SetFault(BackendCall::TrackEvents, BackendFault::Stall(1500ms));
  engine::LogCapture log;
  std::mutex mutex;
  std::vector<RequestStatus> failures;
  // The list is locked here and where it is read, so the test holds whichever thread raises the
  // event.
  KivoPlatformClient::RequestFailedEvent.Add([&](const auto& h) {
    std::lock_guard lock(mutex);
    failures.push_back(h->Status());
  });
  auto ids = Track(1);
  // The back-off value is there only for a while, so it is looked at before every frame and the
  // last one seen is kept.
  std::optional<float> backOff;
  ASSERT_TRUE(Pump([&] {
    if (auto t = KivoPlatformClient::CurrentEventQueueTimeout()) backOff = t;
    return backOff.has_value();
  }));
  EXPECT_EQ(*backOff, 1.0f);
  // This is checked right after the back-off appears, before the next attempt, because a success
  // sets the count back to 0.
  EXPECT_EQ(KivoPlatformClient::FailedQueueExecutionAttempts(), 1);
  {
    std::lock_guard lock(mutex);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0], RequestStatus::FailedUnknown);  // the cancelled call ends through its error path
  }
  EXPECT_TRUE(log.Contains("TrackAnalyticsEventsRequestHandler is timed out at: "));
  EXPECT_TRUE(log.Contains("[Kivo-Platform] Failed Unknown"));
  ASSERT_TRUE(Pump([&] { return AllStored(ids, false); }));  // sent again after the back-off
  // The batch went out twice, yet the event may be stored only once, whatever became of the
  // stalled call.
  EXPECT_EQ(server->Store().EventCount(), 1u);
  EXPECT_EQ(KivoPlatformClient::FailedQueueExecutionAttempts(), 0);
}

TEST_F(Platform, AnInvalidDataAnswerToLoginClearsTheTokens) {
  StartPlatform();
  ASSERT_TRUE(LogIn());
  ASSERT_FALSE(StoredLogin()["_authToken"].get<std::string>().empty());

  Restart();
  // The fault is set before consent is given, since consent is what starts the login. It has to be
  // used up by the one answer, or the retry below would fail as well.
  server->SetFault(BackendCall::Login, BackendFault::Error(orvel::ErrorCode::InvalidCredentials));
  engine::LogCapture log;
  KivoPlatform::UpdateUserConsent(true, true);
  ASSERT_TRUE(Pump([&] {
    // The record is read afresh in each pass. It is expected to stay in place with three empty
    // fields, not to disappear.
    auto j = StoredLogin();
    return j["_authToken"] == "" && j["_kivoUserId"] == "" && j["_deviceToken"] == "";
  }));
  EXPECT_TRUE(log.Contains("[LOGIN] Login failed with. FailedInvalidData"));
  EXPECT_TRUE(log.Contains("[LOGIN] Login data cleared."));

  // The retry (2 s later) comes without credentials and makes a new player.
  bool initialized = false;
  KivoPlatform::KivoPlatformInitialized.Add([&] { initialized = true; });
  ASSERT_TRUE(Pump([&] { return initialized; }));
  auto last = server->Logins().back();
  EXPECT_FALSE(last.__isset.authToken || last.__isset.kivoUserID || last.__isset.deviceToken);
  EXPECT_EQ(server->Store().AccountCount(), 2u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Login attempt after delay 2 seconds."));
}

TEST_F(Platform, LoginRetriesWaitTwoToThirtyTwoThenSixtyFourSecondsAndStartOverAfterASuccess) {
  engine::LogCapture log;
  // The waits add up to 2 + 4 + 8 + 16 + 32 + 64 + 64 = 190 s of game time, which is 760 frames of
  // 0.25 s and fits easily into the wall time allowed below.
  engine.SetClock(std::make_unique<engine::FixedStepClock>(0.25));  // long frames: the waits take minutes
  // Seven failures make the eighth attempt the first to succeed, hence the seven delays expected
  // below.
  server->SetFault(BackendCall::Login, BackendFault::Error(orvel::ErrorCode::UnknownError, 7));
  bool initialized = false;
  KivoPlatform::KivoPlatformInitialized.Add([&] { initialized = true; });
  StartPlatform();
  const std::string mark = "Login attempt after delay ";
  std::vector<double> retriedAt;  // game time at each retry, within a frame
  // Takes the text between the mark and the next space, so "delay 2 seconds." gives "2". It also
  // stamps each line not seen before with the current game time, so it must run every frame for
  // the stamps to be right.
  auto retries = [&] {
    std::vector<std::string> delays;
    for (const auto& e : log.Entries())
      if (auto at = e.text.find(mark); at != std::string::npos)
        delays.push_back(e.text.substr(at + mark.size(), e.text.find(' ', at + mark.size()) - at - mark.size()));
    while (retriedAt.size() < delays.size()) retriedAt.push_back(engine.time().unscaledTime);
    return delays;
  };
  KivoPlatform::UpdateUserConsent(true, true);
  const double firstAttempt = engine.time().unscaledTime;
  ASSERT_TRUE(Pump(
      [&] {
        // Called only to stamp new retries; the list is not needed here.
        retries();
        return initialized;
      },
      30.0))
      << log.Joined();
  const std::vector<std::string> expected = {"2", "4", "8", "16", "32", "64", "64"};
  ASSERT_EQ(retries(), expected);
  for (size_t i = 0; i < expected.size(); ++i) {
    // The first wait counts from the consent, each later one from the retry before it. The 0.3 s
    // allows for a stamp that is one 0.25 s frame off: retry 3 must come at least 7.7 s after
    // retry 2.
    const double waited = retriedAt[i] - (i == 0 ? firstAttempt : retriedAt[i - 1]);
    EXPECT_GE(waited, std::stod(expected[i]) - 0.3) << "retry " << i + 1;
  }

  // A success starts the count over: a later failed login waits 2 s again.
  server->SetFault(BackendCall::TrackEvents, BackendFault::Error(orvel::ErrorCode::InvalidSession, 1));
  // The two faults work in turn: the refused session of the event batch forces a new login, that
  // login fails once, and its retry succeeds.
  server->SetFault(BackendCall::Login, BackendFault::Error(orvel::ErrorCode::UnknownError, 1));
  // Cleared so that the next Pump waits for the second success instead of ending at once on the
  // first.
  initialized = false;
  Track(1);
  ASSERT_TRUE(Pump(
      [&] {
        retries();
        return initialized;
      },
      30.0))
      << log.Joined();
  // The log still holds the seven earlier delays, so a new one must have been added before the
  // last entry means anything.
  ASSERT_GT(retries().size(), expected.size());
  EXPECT_EQ(retries().back(), "2");
}

TEST_F(Platform, TheLoginAnswersBatchSizeCutsTheEventsSentAfterIt) {
  auto backendSettings = ServerSettings(*settings);
  backendSettings.batchSize = 3;
  // The fixture's server offers batches of 10, so it is replaced by one that offers 3, and the
  // client has to be pointed at the new address before it starts.
  server = std::make_unique<backend::BackendServer>(backendSettings, ":memory:");
  ASSERT_TRUE(server->Start());
  KivoPlatformClient::SetEndpointOverride(server->Url());
  StartPlatform();
  ASSERT_TRUE(LogIn());
  EXPECT_EQ(KivoPlatformConfig::MaxAnalyticsEventBatchCount(), 3);
  // Tracked only after the login, since the limit of 3 arrives with its answer.
  Track(7);
  ASSERT_TRUE(Pump([&] { return server->Store().EventCount() == 7; }));
  size_t sent = 0;
  for (const auto& batch : server->Batches()) {
    // Only the upper limit is checked, not the number of batches, as seven events may be grouped
    // in more than one way. The sum shows that none was sent twice.
    EXPECT_LE(batch.size(), 3u);
    sent += batch.size();
  }
  EXPECT_EQ(sent, 7u);
}

TEST_F(Platform, NothingSecretReachesTheLog) {
  engine::LogCapture log;
  const std::string adId = "38400000-8cf0-11bd-b23e-10b96e40000d";
  // The answer is queued for the main thread instead of being given inside the request, so the
  // login has to cope with an id that arrives later.
  KivoPlatform::SetAdvertisingIdSource([adId](IDFAResponseCallback answer) {
    KivoPlatform::RunFromMainThread([answer, adId] { answer(adId, true, ""); });
    return true;
  });
  StartPlatform([] { return KivoSessionProperties{5, false}; });
  ASSERT_TRUE(LogIn());
  auto ids = Track(2);
  ASSERT_TRUE(Pump([&] { return AllStored(ids, false); }));
  EXPECT_EQ(server->Logins().at(0).properties.idfa, adId);
  ASSERT_EQ(KivoPlatform::AdvertisingInfo()->IDFA, adId);

  auto record = KivoPlatform::UserLoginData();
  auto response = KivoPlatformClient::LoginResponse();
  ASSERT_TRUE(response);
  std::string text = log.Joined();
  ASSERT_NE(text.find("[CONSOLE] [LOGIN] Attempting Login."), std::string::npos);  // the client's lines are here
  ASSERT_NE(text.find("[IDFA] Idfa response received"), std::string::npos);
  for (const std::string& secret : {settings->ApiKeyAndroid(), record.AuthToken, record.DeviceToken, record.KivoUserID,
                                    response->sessionID, adId}) {
    // An empty string is found in any text, so an empty secret would make the search below fail
    // for the wrong reason.
    ASSERT_FALSE(secret.empty());
    EXPECT_EQ(text.find(secret), std::string::npos) << "found in the log: " << secret;
  }
}

TEST_F(Platform, TheNativePluginAnswersTheAdvertisingIdRequestOfTheLogin) {
  struct Case {
    const char* name;
    bool installed;  // the plugin class exists on the device
    int readyAfterPolls;
    bool failFetch;
    bool limitAdTracking;
    std::string sentIdfa;  // what the login carries
    bool answered;         // IDFAResponseReceived raised
    bool trackingEnabled;
    bool withError;
  };
  const std::string id = "6f1c2b7e-4d3a-4e5f-9a8b-0c1d2e3f4a5b";
  const Case cases[] = {
      {"ready at once", true, 1, false, false, id, true, true, false},
      {"ready after polls", true, 4, false, true, id, true, false, false},
      {"fetch fails", true, 1, true, false, "", true, false, true},
      {"no plugin", false, 1, false, false, "", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    // The cases share one server and one preference store, so each starts from a reset wrapper and
    // an empty bridge. Without the bridge reset, the last case would still find the plugin of the
    // one before it.
    KivoPlatform::ResetForTests();
    KivoPlatformClient::SetEndpointOverride(server->Url());
    services::NativeBridge::Reset();
    if (c.installed) {
      auto plugin = services::AdvertisingIdPluginStandIn::Install(services::NativeBridge::Current(),
                                                                  FrameworkBridge::advertisingIdPluginClass);
      plugin->readyAfterPolls = c.readyAfterPolls;
      plugin->failFetch = c.failFetch;
      plugin->limitAdTracking = c.limitAdTracking;
    }
    KivoPlatform::SetAdvertisingIdSource(&NativeAdvertisingId::Request);
    // Being optional, it tells no answer at all from an answer with an empty id, as in "fetch
    // fails".
    std::optional<std::tuple<std::string, bool, std::string>> answer;
    auto key = KivoPlatform::IDFAResponseReceived.Add(
        [&](const std::optional<std::string>& adId, bool tracking, const std::string& error) {
          answer.emplace(adId.value_or(""), tracking, error);
        });
    // The server's login list grows over the cases, so each case looks only at what it added.
    const size_t loginsBefore = server->Logins().size();
    StartPlatform();
    ASSERT_TRUE(LogIn()) << log.Joined();
    // The handler refers to a local of this pass and must be gone before the pass ends.
    KivoPlatform::IDFAResponseReceived.Remove(key);
    ASSERT_EQ(server->Logins().size(), loginsBefore + 1);
    const auto sent = server->Logins().back().properties;
    EXPECT_EQ(sent.__isset.idfa ? sent.idfa : "", c.sentIdfa);
    ASSERT_EQ(answer.has_value(), c.answered);
    // Without the plugin nothing is raised, so there is no answer to take apart.
    if (!answer) continue;
    EXPECT_EQ(std::get<1>(*answer), c.trackingEnabled);
    EXPECT_EQ(!std::get<2>(*answer).empty(), c.withError);
  }
}

TEST_F(Platform, ASecondLoginAttemptWhileOneIsUnderWayStartsNoOther) {
  StartPlatform();
  // The stall keeps the first login open long enough for the other consent calls to fall within
  // it.
  server->SetFault(BackendCall::Login, BackendFault::Stall(300ms));
  engine::LogCapture log;
  bool initialized = false;
  KivoPlatform::KivoPlatformInitialized.Add([&] { initialized = true; });
  KivoPlatform::UpdateUserConsent(true, true);
  KivoPlatform::UpdateUserConsent(false, true);
  engine.Frame();
  KivoPlatform::UpdateUserConsent(true, false);
  ASSERT_TRUE(Pump([&] { return initialized; }));
  // Frames go on after the success, so that a second login still waiting its turn would show in
  // the counts below.
  Pump([] { return false; }, 0.3);
  EXPECT_EQ(server->CallCount(BackendCall::Login), 1u);
  EXPECT_EQ(log.Count("[LOGIN] Scheduling login attempt."), 1u);
  EXPECT_FALSE(log.Contains("[LOGIN] Login attempt #2."));
  auto sent = server->Logins().at(0).properties;  // the last flags set before the request was built
  EXPECT_TRUE(sent.adConsent);
  EXPECT_FALSE(sent.analyticsConsent);
}

TEST_F(Platform, WithoutAnApiKeyOrOfflineNoLoginIsTriedAndEventsStayOnTheDevice) {
  for (bool offline : {false, true}) {
    SCOPED_TRACE(offline ? "offline" : "no api key");
    engine::LogCapture log;
    if (offline) {
      KivoPlatform::SetOffline(true);
    } else {
      settings->SetApiKeyAndroid("");
    }
    Restart();
    if (!offline) {
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Api key for this platform is missing!"));
    }
    KivoPlatform::UpdateUserConsent(true, true);
    // On the second pass events of the first may still be pending; Track leaves them out of its
    // result.
    auto ids = Track(2);
    ASSERT_TRUE(Pump([&] { return AllStored(ids); }));
    Pump([] { return false; }, 0.2);
    // The server is the same in both passes, so this covers calls of any kind since the test
    // began.
    EXPECT_EQ(server->Calls().size(), 0u);
    // Without a key the batch waits for a login; offline none is even made.
    EXPECT_EQ(KivoPlatformClient::QueuedAnalyticsBatches().size(), offline ? 0u : 1u);
  }
  KivoPlatform::SetOffline(false);
}

TEST_F(Platform, TheSettingsComeFromTheResourceAndWithoutOneNothingIsSetUp) {
  RegisterCorePlatformTypes();
  {
    engine::Engine bare;
    engine::TempFolder noResources;  // an asset database with no resources, wherever the test runs from
    engine::AssetDatabase::Current().SetRoot(noResources.Path());
    engine::LogCapture log;
    // No settings are passed, unlike in StartPlatform, so the wrapper has to look for the resource
    // itself.
    KivoPlatform::Initialize(AppProperties{}, {});
    EXPECT_FALSE(KivoPlatform::IsInitialized());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Default Kivo Platform Settings is missing from "
                             "\"Assets/KivoPlatformSDK/Resources/KivoPlatformSettings.asset\""));
    EXPECT_EQ(KivoPlatform::MainThreadHost(), nullptr);
  }
  engine::AssetDatabase::Current().SetRoot(std::filesystem::path(KIVO_TEST_DATA_DIR) / "data");
  // The failed call above must leave nothing behind that would block this one.
  KivoPlatform::Initialize(AppProperties{}, {});
  EXPECT_TRUE(KivoPlatform::IsInitialized());
  EXPECT_EQ(KivoPlatform::PlatformApiKey(), "test-android-key-5d1c");
  ASSERT_NE(KivoPlatform::MainThreadHost(), nullptr);
  EXPECT_EQ(KivoPlatform::MainThreadHost()->gameObject().name(), "Kivo");
  KivoPlatform::Initialize(AppProperties{}, {});  // a second call does nothing
  // A second set-up would show as a second host object.
  EXPECT_EQ(engine.FindObjectsOfType<KivoMainThreadHost>().size(), 1u);
}
