// The data module on a headless root: boot passes over the preference store, unreadable records, the
// session rule and its events, the level record fed by integration events, and the ad record's writes.
#include <algorithm>
#include <map>
#include <thread>

#include "core/tests/CoreDataFixture.h"

namespace {

using coredata::CoreDataFixture;
using kivo::GameEventType;
using kivo::Json;
using Strings = std::vector<std::string>;

// The preference keys of the module's nine records. The figures 9 and 18 in the first test rest on
// one log line per record and load pass, so a record added to the module changes both this list
// and those counts.
constexpr const char* kKeys[] = {"public_account_data", "private_account_data", "inventory_data",
                                 "currency_data",       "tracking_data",        "player_data",
                                 "advertisement_data",  "level_data",           "session_data"};

using DataModuleTest = CoreDataFixture;

// A preference store that keeps every text written, in order.
class RecordingStore final : public engine::IPreferenceStore {
 public:
  bool HasKey(std::string_view key) const override { return _values.contains(std::string(key)); }
  void DeleteKey(std::string_view key) override { _values.erase(std::string(key)); }
  void DeleteAll() override { _values.clear(); }
  bool Save() override { return true; }
  // Only texts are listed, and a later write or delete takes nothing out, so a value overwritten
  // within one call can still be found here when the store itself holds just the last one.
  std::vector<std::pair<std::string, std::string>> writes;

 protected:
  // Hands back a copy, or nothing for a key that is not present, so the caller can tell a missing
  // value from an empty text.
  std::optional<engine::PreferenceValue> Find(std::string_view key) const override {
    auto it = _values.find(std::string(key));
    if (it == _values.end()) return std::nullopt;
    return it->second;
  }
  void Put(std::string_view key, engine::PreferenceValue value) override {
    // The text is copied to the list before value is moved into the map; the other way round the
    // list would receive a moved-from string. Values of other kinds are stored but not listed.
    if (auto* text = std::get_if<std::string>(&value)) writes.emplace_back(std::string(key), *text);
    _values[std::string(key)] = std::move(value);
  }

 private:
  std::map<std::string, engine::PreferenceValue> _values;
};

// On an empty store the first pass reports each of the nine records missing and writes its
// default, and the second pass reads all nine back, hence two load attempts. The two
// needs-initialization flags tell that currency and inventory came from defaults and still have to
// be seeded.
TEST_F(DataModuleTest, FirstRunWritesEveryDefaultAndTheSecondPassLoadsThem) {
  Boot();
  EXPECT_EQ(log.Count("ERROR: Data does not exist"), 9u);
  EXPECT_EQ(log.Count("INFO: Data Loaded Succesfully"), 9u);
  EXPECT_EQ(data->LoadAttemptCount(), 2);
  for (const char* key : kKeys) EXPECT_TRUE(engine::PlayerPrefs::HasKey(key)) << key;
  EXPECT_TRUE(data->IsDataReady());
  EXPECT_TRUE(data->IsCurrencyNeedsInitialization());
  EXPECT_TRUE(data->IsInventoryNeedsInitialization());
  EXPECT_TRUE(data->IsInitCompleted());

  // The log runs on over the restart while the attempt count begins again. With every record
  // stored one pass is enough: the missing count stays at 9 and the loaded count goes from 9 to
  // 18.
  Restart();
  EXPECT_EQ(log.Count("ERROR: Data does not exist"), 9u);  // none more
  EXPECT_EQ(log.Count("INFO: Data Loaded Succesfully"), 18u);
  EXPECT_EQ(data->LoadAttemptCount(), 1);
  EXPECT_FALSE(data->IsCurrencyNeedsInitialization());
  EXPECT_FALSE(data->IsInventoryNeedsInitialization());
}

TEST_F(DataModuleTest, StoresRepublishWhenCleanAndNeverReportAFailedLoadAsSuccess) {
  Boot();
  auto store = data->GetPlayerData();
  int published = 0;
  std::vector<std::pair<bool, std::string>> results;
  store->SubscribeDataLoadedListener(
      kivo::GameData<kivo::PlayerData>::OnDataLoadedCallback([&](kivo::PlayerData&) { ++published; }));
  store->SubscribeResultCallbackListener(kivo::GameData<kivo::PlayerData>::ResultCallback(
      [&](std::type_index, bool ok, const std::string& message) { results.emplace_back(ok, message); }));
  // The pointer is kept to show that the next request republishes the very same object. The stored
  // text is then replaced with something that is not a record, so a fresh read could not pass
  // unnoticed.
  auto record = store->Data();
  engine::PlayerPrefs::SetString("player_data", "changed behind the store's back");
  store->RequestData();
  EXPECT_EQ(published, 1);
  EXPECT_EQ(store->Data(), record);  // not read again
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], std::make_pair(true, std::string("data is already up to date")));

  kivo::GameData<kivo::PlayerData> missing("no_such_record");
  // success starts as true, so only a callback that reports a failure can turn it false, and
  // reported shows that the callback ran in this round.
  bool reported = false, success = true;
  missing.SubscribeResultCallbackListener(kivo::GameData<kivo::PlayerData>::ResultCallback(
      [&](std::type_index, bool ok, const std::string&) { reported = true, success = ok; }));
  // The second round matters most: a store that took its failed first load for a finished one
  // would answer that it is up to date, with no data behind it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    reported = false;
    missing.RequestData();
    EXPECT_TRUE(reported);
    EXPECT_FALSE(success) << "attempt " << attempt;
  }
  EXPECT_FALSE(missing.Data());
}

TEST_F(DataModuleTest, AnUnreadableRecordSurvivesARunUnchanged) {
  // Two kinds of damage: the player text stops in the middle of its JSON and cannot be parsed,
  // while the currency text is valid JSON with a plain string under currencies. Both have to be
  // reported and left in place, since writing defaults over them would destroy what they still
  // hold.
  const std::string corrupt = R"({"bestScore":12,"currentLevel":)";
  engine::PlayerPrefs::SetString("player_data", corrupt);
  engine::PlayerPrefs::SetString("currency_data", R"({"currencies":"none"})");
  Boot();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"player_data\" can not be read"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"currency_data\" can not be read"));
  EXPECT_EQ(engine::PlayerPrefs::GetString("player_data"), corrupt);
  // The module runs on the defaults in memory; a fresh install's seeding is not asked for.
  ASSERT_TRUE(data->GetPlayerData()->Data());
  EXPECT_EQ(data->GetPlayerData()->Data()->currentLevel, 1);
  EXPECT_FALSE(data->IsCurrencyNeedsInitialization());
  // Opens a session, starts a level and lets ten frames go by, which gives event-driven and
  // delayed writes the chance to touch the two records. Their texts must still match character for
  // character.
  Tracking()->ProcessAppContinue();
  Integration().StartLevel(1, 0);
  engine->RunFrames(10);
  EXPECT_EQ(engine::PlayerPrefs::GetString("player_data"), corrupt);
  EXPECT_EQ(engine::PlayerPrefs::GetString("currency_data"), R"({"currencies":"none"})");

  // A change made on purpose is written, and from then on the record loads.
  auto store = data->GetPlayerData();
  // Data gives the live record, so the change is made in memory first and reaches the store
  // through SaveData. The 40 is then checked in both places.
  store->Data()->bestScore = 40;
  store->SaveData();
  store->RequestData();
  EXPECT_EQ(store->Data()->bestScore, 40);
  EXPECT_EQ(Json::parse(engine::PlayerPrefs::GetString("player_data"))["bestScore"], 40);
}

TEST_F(DataModuleTest, EventsBeforeTheDataStepCompletesDoNotReachTheRecords) {
  // Hold the data module's step open: the module is set up but not complete.
  struct Never : kivo::SDKInitializationStep {
    // Returns without completing, which leaves the module between its two states: initialization
    // requested but not completed.
    void InternalStep() override {}
  };
  auto never = std::make_shared<Never>();
  dataSettings->SetModuleInitializationStep(never);
  // The held step has to be set before the root starts the modules, so the root is put together by
  // hand: bindings first, then Inject, then the first frame.
  container.BindInstance<kivo::GameEventManager, kivo::IGameEventManager>(events);
  container.BindInstance<kivo::GameEventSettings, kivo::IGameEventSettings>(
      std::make_shared<kivo::GameEventSettings>());
  container.BindInstance<kivo::DataManager, kivo::IDataManager>(data);
  container.BindInstance<kivo::DataSettings, kivo::IDataSettings>(dataSettings);
  auto& rootObject = engine->CreateObject("KivoGameManager");
  auto& r = rootObject.AddComponent<kivo::KivoGameManager>();
  r.Inject(container);
  engine->Frame();
  ASSERT_TRUE(data->IsInitRequested());
  EXPECT_FALSE(data->IsInitCompleted());
  // If the level record were already listening, this start would count one attempt for level 3;
  // the 0 shows that it is not.
  Integration().StartLevel(3, 0);
  EXPECT_EQ(data->GetLevelData()->Data()->AttemptsOf(3), 0);
}

// --- Sessions ------------------------------------------------------------------------------------

TEST_F(DataModuleTest, ContinueAfterMoreThanTenMinutesEndsTheSessionAndStartsANewOne) {
  Boot();
  const int64_t t0 = clock->NowUnixMilliseconds();
  Tracking()->ProcessAppContinue();
  const int64_t firstId = Tracking()->SessionID();
  // The bounds allow the start time in milliseconds times 10000 plus a number from 0 to 9998, so a
  // t0 of 5 would give 50000 to 59998. Ids of sessions begun in different milliseconds therefore
  // cannot collide.
  EXPECT_GE(firstId, t0 * 10000);
  EXPECT_LE(firstId, t0 * 10000 + 9998);
  EXPECT_EQ(journal.Types(), (std::vector<GameEventType>{GameEventType::OnSessionStart,
                                                         GameEventType::OnSessionStateUpdate, GameEventType::SignUp}));
  // After the session id come the start time, the flag for the first session event of a launch,
  // and the session number.
  EXPECT_EQ(journal.Of(GameEventType::OnSessionStart)[0],
            (Strings{"2.0.3", std::to_string(firstId), std::to_string(t0), "True", "1"}));
  // The -1 stands where a closed session has its end time, as this one is still open. The last
  // field is again the session number.
  EXPECT_EQ(journal.Of(GameEventType::OnSessionStateUpdate)[0],
            (Strings{std::to_string(firstId), std::to_string(t0), "-1", "0", "0", "0", "0", "1"}));
  EXPECT_EQ(journal.Of(GameEventType::SignUp)[0].size(), 2u);

  clock->Advance(30000);
  Tracking()->ProcessAppPause();
  const int64_t pausedAt = t0 + 30000;
  // The 30000 is the time played so far, pausedAt less t0.
  EXPECT_EQ(journal.Of(GameEventType::OnSessionPause)[0],
            (Strings{"2.0.3", std::to_string(firstId), std::to_string(pausedAt), "30000", "1"}));

  // Within ten minutes the session goes on; the first event of a launch is no longer "fresh".
  clock->Advance(kivo::TrackingData::MAX_PAUSE_IN_MILLISECONDS_TO_RENEW_SESSION);
  Tracking()->ProcessAppContinue();
  // The played time is still 30000, because time spent paused is not added to it.
  EXPECT_EQ(journal.Of(GameEventType::OnSessionContinue)[0],
            (Strings{"2.0.3", std::to_string(firstId), std::to_string(pausedAt + 600000), "30000", "False", "1"}));
  clock->Advance(10000);
  Tracking()->ProcessAppPause();

  // One millisecond more than ten minutes: the old session ends and a new one starts.
  const int64_t secondPause = clock->NowUnixMilliseconds();
  clock->Advance(600001);
  journal.Clear();
  Tracking()->ProcessAppContinue();
  const int64_t secondId = Tracking()->SessionID();
  EXPECT_NE(secondId, firstId);
  // The order matters to listeners: each state update describes the session that the event just
  // before it ended or started.
  EXPECT_EQ(journal.Types(),
            (std::vector<GameEventType>{GameEventType::OnSessionEnd, GameEventType::OnSessionStateUpdate,
                                        GameEventType::OnSessionStart, GameEventType::OnSessionStateUpdate}));
  // The end is dated back to the last pause, not to this continue 600001 milliseconds later. The
  // played time is the sum of both visible stretches, 30000 + 10000 = 40000.
  EXPECT_EQ(journal.Of(GameEventType::OnSessionEnd)[0],
            (Strings{"2.0.3", std::to_string(firstId), std::to_string(secondPause), "40000", "1"}));
  // The update after the end describes the session it closed (with the number read before the end).
  auto closed = journal.Of(GameEventType::OnSessionStateUpdate)[0];
  EXPECT_EQ(closed[0], std::to_string(firstId));
  EXPECT_EQ(closed[2], std::to_string(secondPause));
  EXPECT_EQ(closed[7], "1");
  // The new session starts at the moment of the continue. The flag is False because this launch
  // has already had its first session event, and the session number has gone up to 2.
  EXPECT_EQ(journal.Of(GameEventType::OnSessionStart)[0],
            (Strings{"2.0.3", std::to_string(secondId), std::to_string(secondPause + 600001), "False", "2"}));
  EXPECT_EQ(Tracking()->SessionCountAllTime(), 2);
  EXPECT_EQ(Session()->IdentifierDetailOf().EntryID(), secondId);
}

TEST_F(DataModuleTest, ConsecutiveContinuesAndPausesAreRefused) {
  Boot();
  Tracking()->ProcessAppContinue();
  // From here on the journal shows what refused calls publish, which is nothing: of one surplus
  // continue and two pauses, only the first pause appears.
  journal.Clear();
  Tracking()->ProcessAppContinue();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Consecutive App Continue Requested For Tracking Data"));
  Tracking()->ProcessAppPause();
  Tracking()->ProcessAppPause();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Consecutive App Pause Requested For Tracking Data"));
  EXPECT_EQ(journal.Of(GameEventType::OnSessionPause).size(), 1u);
  EXPECT_TRUE(journal.Of(GameEventType::OnSessionContinue).empty());
}

TEST_F(DataModuleTest, AfterACrashWhileVisibleTheNextLaunchStillOpensASession) {
  Boot();
  Tracking()->ProcessAppContinue();
  data->GetTracking()->SaveData();  // stored visible; the run then ends without a pause
  const int64_t firstId = Tracking()->SessionID();
  clock->Advance(3'600'000);
  Restart();
  // The stored record still says that the app is visible, which within one launch would make this
  // a consecutive continue. A new launch has to accept it all the same: the old session is closed
  // under its own id and a new one opens, flagged as the first of the launch.
  Tracking()->ProcessAppContinue();
  EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "Consecutive App Continue Requested For Tracking Data"));
  ASSERT_EQ(journal.Of(GameEventType::OnSessionStart).size(), 1u);
  EXPECT_EQ(journal.Of(GameEventType::OnSessionStart)[0][3], "True");
  EXPECT_EQ(journal.Of(GameEventType::OnSessionEnd)[0][1], std::to_string(firstId));
  EXPECT_NE(Tracking()->SessionID(), firstId);
  // Within the same launch a second continue is refused as before.
  Tracking()->ProcessAppContinue();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Consecutive App Continue Requested For Tracking Data"));
}

TEST_F(DataModuleTest, InterstitialsAreCountedPerSessionAndPerDay) {
  Boot();
  // One second past a day boundary, so the advance by one full day below lands just inside the
  // next day, exactly 86400 seconds after the last ad.
  clock->Set(10 * kivo::TrackingData::MILLISECONDS_IN_A_DAY + 1000);
  auto tracking = Tracking();
  tracking->ProcessAppContinue();
  for (int i = 0; i < 3; ++i) tracking->ProcessInterstitialShow();
  EXPECT_EQ(tracking->InterstitialCountForCurrentDay(), 3);
  EXPECT_EQ(tracking->InterstitialCountForCurrentSession(), 3);
  clock->Advance(kivo::TrackingData::MILLISECONDS_IN_A_DAY);
  // The change of day writes nothing: the stored count is still 3, and the day's count reads 0
  // because the stored one belongs to an earlier day. The next show then starts from 1 instead of
  // going on to 4.
  EXPECT_EQ(tracking->InterstitialCountForCurrentDay(), 0);
  EXPECT_EQ(tracking->StoredInterstitialCountForCurrentDay(), 3);
  EXPECT_EQ(tracking->SecondsSinceLastInsterstitial(), 86400);
  tracking->ProcessInterstitialShow();
  EXPECT_EQ(tracking->InterstitialCountForCurrentDay(), 1);

  // A new session resets the session count, not the day's, and forgets the last ad prices.
  Ad()->SetLastApproxPrice(kivo::AdvertisementData::AdType::BannerAd, 0.01);
  // Ad record changes are stored in a later frame. These frames bring the 0.01 into the store
  // first; without them the -1 checked at the end could simply be an older value.
  engine->RunFrames(3);
  tracking->ProcessAppPause();
  // More than the 600000 milliseconds that end a session, yet still within the same day, so the
  // two counts have to part here.
  clock->Advance(700000);
  tracking->ProcessAppContinue();
  EXPECT_EQ(tracking->InterstitialCountForCurrentSession(), 0);
  EXPECT_EQ(tracking->InterstitialCountForCurrentDay(), 1);
  EXPECT_EQ(Json::parse(engine::PlayerPrefs::GetString("advertisement_data"))["lastBannerPrice"], -1);
}

TEST_F(DataModuleTest, InstallTimeIsStoredOnceAndAnUnreadableOneIsMinusOne) {
  const int64_t now = clock->NowUnixMilliseconds();
  // The first call stores the current time and later calls return the stored one, so the 5000
  // milliseconds that follow make no difference.
  EXPECT_EQ(kivo::TrackingData::GetInstallationTime(), now);
  EXPECT_TRUE(log.Contains("Installation time is set to: 2023-11-14 22:13:20"));
  clock->Advance(5000);
  EXPECT_EQ(kivo::TrackingData::GetInstallationTime(), now);
  // An entry that cannot be parsed gives -1 and is not replaced, so a damaged text does not turn
  // into a new installation date.
  engine::PlayerPrefs::SetString("kivo_install_time", "yesterday");
  EXPECT_EQ(kivo::TrackingData::GetInstallationTime(), -1);
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "\"kivo_install_time\" can not be parsed. Current string: yesterday."));
  EXPECT_EQ(engine::PlayerPrefs::GetString("kivo_install_time"), "yesterday");
}

// --- Levels --------------------------------------------------------------------------------------

TEST_F(DataModuleTest, ALevelLeftRunningIsChurnedWhenItStartsAgain) {
  auto store = std::make_shared<RecordingStore>();
  // Has to be in place before Boot, so that the records are loaded from this store and their
  // writes are listed from the start.
  engine::PlayerPrefs::SetStore(store);
  Boot();
  Tracking()->ProcessAppContinue();
  Integration().StartLevel(3, 120);
  clock->Advance(20000);
  Tracking()->ProcessAppPause();
  const int64_t lostFocus = clock->NowUnixMilliseconds();
  // Puts the paused state into the store, so that the next launch starts from it.
  data->GetTracking()->SaveData();
  clock->Advance(60000);  // the app is closed; the level never finished

  Restart();
  Tracking()->ProcessAppContinue();
  journal.Clear();
  // With the journal and the list both emptied, what is found afterwards comes from the second
  // StartLevel alone.
  store->writes.clear();
  Integration().StartLevel(3, 120);

  // The first entry was closed as churned at the last focus loss and written before a fresh one replaced it.
  auto churned = std::find_if(store->writes.begin(), store->writes.end(), [](const auto& w) {
    return w.first == "level_data" && Json::parse(w.second)["levelDetail"]["_levelState"] == 4;
  });
  ASSERT_NE(churned, store->writes.end());
  auto entry = Json::parse(churned->second);
  // The finish time is the pause, 20 seconds into the level, and not the return to the app 60
  // seconds later.
  EXPECT_EQ(entry["timeDetail"]["_finishedAt"], lostFocus);
  EXPECT_EQ(entry["identifierDetail"]["_entryID"], 3);

  auto level = Level();
  // The churned run keeps its place in the count, so this start is attempt 2. Both entries have
  // level id 3, which leaves the GUID to tell them apart.
  EXPECT_EQ(level->AttemptsOf(3), 2);
  EXPECT_EQ(level->LevelDetailOf().LevelState(), kivo::LevelState::Running);
  EXPECT_NE(level->EntryGUID(), entry["_entryGUID"].get<std::string>());
  auto update = journal.Of(GameEventType::OnLevelStateUpdate);
  ASSERT_EQ(update.size(), 1u);
  EXPECT_EQ(update[0][0], "3");
  EXPECT_EQ(update[0][1], "2");
  EXPECT_EQ(update[0][4], "Running");
}

TEST_F(DataModuleTest, LevelStateUpdatesFollowEachLevelCallAndDescribeAFinishedEntry) {
  Boot();
  Tracking()->ProcessAppContinue();
  const int64_t start = clock->NowUnixMilliseconds();
  journal.Clear();
  // Extra parameters are flattened behind the fixed fields as key, then value.
  Integration().StartLevel(3, 120, {{"uniqueLevelID", "7"}});
  EXPECT_EQ(journal.Of(GameEventType::OnLevelStarted)[0], (Strings{"3", "120", "uniqueLevelID", "7"}));
  clock->Advance(4000);
  Integration().FinishLevel(true, 3, 50, 1.0f);
  EXPECT_EQ(journal.Of(GameEventType::OnLevelPassed)[0], (Strings{"3", "50"}));
  // One update for the start and one for the finish. The second gives level 3, attempt 1, the
  // start and end times, the result and the 4000 milliseconds between them.
  auto updates = journal.Of(GameEventType::OnLevelStateUpdate);
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[1], (Strings{"3", "1", std::to_string(start), std::to_string(start + 4000), "Success", "4000", "0",
                                 "0", "4000"}));
  // A fresh entry with id -1 has already taken the place of the finished one. The attempt count is
  // kept outside the entry and survives the change.
  auto stored = Json::parse(engine::PlayerPrefs::GetString("level_data"));
  EXPECT_EQ(stored["identifierDetail"]["_entryID"], -1);
  EXPECT_EQ(stored["attemptCounts"].dump(), R"([{"levelId":3,"attemptCount":1}])");

  // A rewarded resume marks the current entry retried; other sources change nothing. Every update
  // after the finish describes the current, fresh entry, not the closed one again.
  Integration().ResumeLevel(3, 0.5f, kivo::IntegrationEvents::ResumeLevelSource::GameCoin);
  EXPECT_FALSE(Level()->LevelDetailOf().Retried());
  Integration().TrackLevelProgress(3, 0.5f);
  updates = journal.Of(GameEventType::OnLevelStateUpdate);
  ASSERT_EQ(updates.size(), 4u);
  // Indexes 2 and 3 are the updates for the coin resume and the progress call. Both calls named
  // level 3, but the updates take id and state from the current entry.
  for (size_t i : {2u, 3u}) {
    EXPECT_EQ(updates[i][0], "-1") << i;
    EXPECT_EQ(updates[i][4], "NotStarted") << i;
  }
  Integration().ResumeLevel(3, 0.5f, kivo::IntegrationEvents::ResumeLevelSource::RewardedVideo);
  EXPECT_TRUE(Level()->LevelDetailOf().Retried());
  // Sets the flag without a state update, so the total stays at 5: the start, the finish, two
  // resumes and one progress call.
  Integration().SkipLevelRewardApplied();
  EXPECT_TRUE(Level()->LevelDetailOf().Skipped());
  EXPECT_EQ(journal.Of(GameEventType::OnLevelStateUpdate).size(), 5u);  // none after the skip
}

TEST_F(DataModuleTest, SessionPausesReachTheRunningLevel) {
  Boot();
  Tracking()->ProcessAppContinue();
  Integration().StartLevel(2, 0);
  clock->Advance(1000);
  Tracking()->ProcessAppPause();
  // Two seconds are far below the session limit, so the same session goes on and its pause list
  // has one item. The level lists one continue, as the earlier one came before the level started.
  clock->Advance(2000);
  Tracking()->ProcessAppContinue();
  EXPECT_EQ(Level()->TimeDetailOf().PausedAt().size(), 1u);
  EXPECT_EQ(Level()->TimeDetailOf().ContinuedAt().size(), 1u);
  EXPECT_EQ(Session()->TimeDetailOf().PausedAt().size(), 1u);
}

// --- Advertisement record ---------------------------------------------------------------------------

TEST_F(DataModuleTest, AdImpressionsAndClicksUpdateTheStoredRecordOnTheMainThread) {
  Boot();
  auto ad = Ad();
  kivo::AdImpressionData impression;
  impression.AdFormat = kivo::AdFormat::Interstitial;
  impression.Revenue = 0.25;
  // The ad module may call from its SDK thread.
  std::thread sdk([&] {
    ad->OnImpressionDataEvent(impression);
    ad->OnInterstitialAdClicked("Default", "unit");
    ad->OnBannerAdClicked(true, "banner");
  });
  // After the join all three calls have returned, yet the stored record is unchanged, because
  // their effect waits for the main thread's frames.
  sdk.join();
  ad->OnRewardedAdClicked("ctx", "unit");
  // Parses the text anew on every call, so each check sees what the store holds at that moment.
  auto stored = [] { return Json::parse(engine::PlayerPrefs::GetString("advertisement_data")); };
  EXPECT_EQ(stored()["interstitialSeen"], 0);  // written in a later frame
  engine->RunFrames(3);
  EXPECT_EQ(stored()["interstitialSeen"], 1);
  EXPECT_DOUBLE_EQ(stored()["interstitialRevenue"].get<double>(), 0.25);
  EXPECT_EQ(stored()["interstitialClicked"], 1);
  EXPECT_EQ(stored()["bannerClicked"], 1);
  EXPECT_EQ(stored()["rewardedClicked"], 1);
  // The revenue of one impression is counted twice over, in the ad record and in the tracking
  // total.
  EXPECT_DOUBLE_EQ(Tracking()->TotalRevenue(), 0.25);
}

// --- Integration events ------------------------------------------------------------------------------

TEST_F(DataModuleTest, IntegrationPayloadsAreExact) {
  Boot();
  using Source = kivo::IntegrationEvents::ResumeLevelSource;
  struct Case {
    std::function<void(kivo::IntegrationEvents&)> call;
    GameEventType type;
    // No value means that the event is published without a payload, which differs from an empty
    // list.
    std::optional<Strings> payload;
  };
  // Numbers are sent in their short form: 1.0f as "1" and 1.99f as "1.99". A failed level sends
  // the progress 0.25 and drops the 50, the reverse of a passed one. A purchase response whose
  // last argument is false sends "No_Receipt" in place of the receipt, while the subscription
  // response with true keeps its "r".
  const Case cases[] = {
      {[](auto& e) { e.FinishLevel(false, 7, 50, 0.25f); }, GameEventType::OnLevelFailed, Strings{"7", "0.25"}},
      {[](auto& e) { e.SetLevelProgress(2, 1.0f); }, GameEventType::OnLevelProgress, Strings{"2", "1"}},
      {[](auto& e) {
         e.TrackLevelProgress(2, 0.5f, {{"a", "b"}});
       },
       GameEventType::OnTriggerTrackLevelProgress, Strings{"2", "0.5", "a", "b"}},
      {[](auto& e) { e.ResumeLevel(4, 0.5f, Source::GameCoin); }, GameEventType::OnLevelResumed,
       Strings{"4", "0.5", "GameCoin"}},
      {[](auto& e) {
         e.NewTrackingEvent("Quality", {{"fps", "30"}});
       },
       GameEventType::OnCustomTrackingEvent, Strings{"Quality", "fps", "30"}},
      {[](auto& e) { e.IAPRequest("USD", 1.99f, "consumable", "coins", "shop"); }, GameEventType::OnIAPRequest,
       Strings{"USD", "1.99", "consumable", "coins", "shop"}},
      {[](auto& e) { e.IAPResponse("r", "USD", 2.0f, "t", "p", "c", false); }, GameEventType::OnIAPResponse,
       Strings{"No_Receipt", "USD", "2", "t", "p", "c", "False"}},
      {[](auto& e) { e.SubscriptionResponse("r", "EUR", 0.5f, "t", "p", true); }, GameEventType::OnSubscriptionResponse,
       Strings{"r", "EUR", "0.5", "t", "p", "True"}},
      {[](auto& e) { e.SubscriptionRequest("EUR", 3.0f, "t", "p"); }, GameEventType::OnSubscriptionRequest,
       Strings{"EUR", "3", "t", "p"}},
      {[](auto& e) { e.SkipLevelRewardApplied(); }, GameEventType::OnSkipLevelRewardApplied, std::nullopt},
  };
  for (const auto& c : cases) {
    journal.Clear();
    c.call(Integration());
    ASSERT_FALSE(journal.entries.empty()) << GameEventTypeName(c.type);
    // Only the first entry is compared, because level calls are followed by a state update from
    // the level record. The assertion before it guards the access to an empty journal.
    EXPECT_EQ(journal.entries[0].type, c.type);
    EXPECT_EQ(journal.entries[0].data, c.payload) << GameEventTypeName(c.type);
  }
  EXPECT_TRUE(log.Contains("Setted Progress 1"));
  EXPECT_TRUE(log.Contains("Tracked Progress 0.5"));
}

TEST_F(DataModuleTest, CallsBeforeTheEventModuleIsInitializedAreRefused) {
  kivo::IntegrationEvents front;  // as the event module holds it before its Initialize
  front.StartLevel(3, 0);
  front.SkipLevelRewardApplied();
  front.FinishLevel(true, 1, 2, 1.0f);
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "[Kivo Game Event] Start Level called before Kivo SDK initialized."));
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "[Kivo Game Event] Finish Level called before Kivo SDK initialized."));
  EXPECT_TRUE(log.Contains("Skip Level Reward Applied called before Kivo SDK initialized."));

  // Initialized but with no root to publish on: logged, no crash.
  front.Init();
  front.SkipLevelRewardApplied();
  EXPECT_TRUE(log.Contains("[Kivo Game Event] No game event module; OnSkipLevelRewardApplied is lost."));
}

}  // namespace
