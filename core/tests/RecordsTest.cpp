// The stored layouts of the framework records, the timelines, and the ad record's arithmetic.
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/AccountData.h"
#include "core/AdvertisementData.h"
#include "core/CurrencyData.h"
#include "core/IServerTime.h"
#include "core/InventoryData.h"
#include "core/LevelData.h"
#include "core/RecordJson.h"
#include "core/SessionData.h"
#include "core/TimeDetail.h"
#include "core/TrackingData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/tests/Mutations.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {

using kivo::Json;
namespace record_json = kivo::record_json;

// Returns the top-level member names in the order they were written. This needs a Json type that
// keeps insertion order; one that sorts its keys would hide a changed layout.
std::vector<std::string> Keys(const std::string& text) {
  std::vector<std::string> keys;
  // The document has a name because items() only refers to it; a temporary could be gone before
  // the loop reads it.
  const Json parsed = Json::parse(text);
  for (const auto& [key, value] : parsed.items()) keys.push_back(key);
  return keys;
}

class RecordsTest : public ::testing::Test {
 protected:
  // The preference store and the time source are static and would carry over from one test to the
  // next, so each test sets both before it begins.
  RecordsTest() {
    engine::PlayerPrefs::SetStore(nullptr);
    kivo::ServerTime::SetSource(clock);
  }
  ~RecordsTest() override { kivo::ServerTime::SetSource(nullptr); }

  // Time stands at 1000 until a test calls Set, so moments taken from the clock can be compared
  // exactly.
  std::shared_ptr<kivo::ManualServerTime> clock = std::make_shared<kivo::ManualServerTime>(1000);
  engine::Engine engine;
};

TEST_F(RecordsTest, DefaultsAreWrittenInTheDocumentedLayout) {
  struct Case {
    // A plain pointer to the static store function lets one loop serve records of unrelated types.
    void (*store)();
    std::string_view key;
    std::string text;
  };
  // The whole text is compared, so member names, their order and the number form, such as 0.0
  // against 0, are all fixed. A renamed member would be missing when an older save is read and
  // would fall back to its construction value.
  const Case cases[] = {
      {&kivo::TrackingData::StoreDefaultData, "tracking_data",
       R"({"_sessionCountAllTime":0,"_interstitialCountForCurrentDay":0,"_interstitialCountForCurrentSession":0,)"
       R"("_sessionStartTime":-1,"_sessionEndTime":-1,"_lastFocusGainedTime":-1,"_lastFocusLostTime":-1,)"
       R"("_sessionLength":0,"_sessionID":0,"_lastActiveDay":0,"_lastInterstitialImpressionTime":0,)"
       R"("_visible":false,"_iapRevenue":0.0})"},
      {&kivo::PlayerData::StoreDefaultData, "player_data",
       R"({"bestScore":0,"currentLevel":1,"mmr":5.0,"isSoundOn":true,"isVibrationOn":true})"},
      {&kivo::PublicAccountData::StoreDefaultData, "public_account_data",
       R"({"playerName":"default player","countryCode":"UK","collectData":true})"},
      {&kivo::PrivateAccountData::StoreDefaultData, "private_account_data", R"({"email":""})"},
      {&kivo::CurrencyData::StoreDefaultData, "currency_data", R"({"currencies":[{"currencyID":1,"amount":0}]})"},
      {&kivo::InventoryData::StoreDefaultData, "inventory_data", R"({"inventory":[]})"},
      {&kivo::AdvertisementData::StoreDefaultData, "advertisement_data",
       R"({"rewardedPriority":-1,"interstitialPriority":-1,"bannerPriority":-1,"lastRewardedNetwork":"",)"
       R"("lastInterstitialNetwork":"","lastBannerNetwork":"","lastRewardedPrice":-1,"lastInterstitialPrice":-1,)"
       R"("lastBannerPrice":-1,"rewardedImpressionCount":0,"interstitialImpressionCount":0,)"
       R"("bannerImpressionCount":0,"lastRewardedRequestStatus":true,"lastInterstitialRequestStatus":true,)"
       R"("lastBannerRequestStatus":true,"bannerRevenue":0.0,"interstitialRevenue":0.0,"rewardedRevenue":0.0,)"
       R"("bannerSeen":0,"interstitialSeen":0,"rewardedSeen":0,"bannerClicked":0,"interstitialClicked":0,)"
       R"("rewardedClicked":0})"},
  };
  for (const auto& c : cases) {
    c.store();
    EXPECT_EQ(engine::PlayerPrefs::GetString(c.key), c.text) << c.key;
  }
}

// Text that needs escaping (or is not UTF-8) is written, or refused, as the JSON library does.
TEST_F(RecordsTest, TextThatNeedsEscapingIsWrittenAsTheLibraryWritesIt) {
  // The two UTF-8 bytes go out unchanged, while the quote, tab and backslash are escaped.
  kivo::PublicAccountData account("Zo\xc3\xab \"Z\"\t\\", "UK", true);
  EXPECT_EQ(record_json::Write(account),
            std::string(R"({"playerName":"Zo)") + "\xc3\xab" + R"( \"Z\"\t\\","countryCode":"UK","collectData":true})");
  // The byte FF cannot occur in UTF-8, so the library throws and no text is produced.
  kivo::PublicAccountData broken("\xff", "UK", true);
  EXPECT_THROW(record_json::Write(broken), Json::type_error);
}

TEST_F(RecordsTest, LevelAndSessionRecordsNestTheirDetailsInOrder) {
  kivo::LevelData::StoreDefaultData();
  kivo::SessionData::StoreDefaultData();
  const std::string level = engine::PlayerPrefs::GetString("level_data");
  const std::string session = engine::PlayerPrefs::GetString("session_data");
  EXPECT_EQ(Keys(level),
            (std::vector<std::string>{"identifierDetail", "timeDetail", "levelDetail", "_entryGUID", "attemptCounts"}));
  EXPECT_EQ(Keys(session), (std::vector<std::string>{"identifierDetail", "timeDetail", "_entryGUID", "count"}));
  auto parsed = Json::parse(level);
  EXPECT_EQ(Keys(parsed["timeDetail"].dump()),
            (std::vector<std::string>{"_detailTag", "_entryGUID", "_startedAt", "_finishedAt", "_pausedAt",
                                      "_continuedAt", "_onlineAt", "_offlineAt"}));
  // The GUID differs from run to run, so the expected text takes it from the record. This also
  // proves that the level detail carries the same GUID as its record.
  EXPECT_EQ(parsed["levelDetail"].dump(), R"({"_detailTag":"kivo-level-detail","_entryGUID":")" +
                                              parsed["_entryGUID"].get<std::string>() +
                                              R"(","_levelState":0,"_retried":false,"_skipped":false})");
  EXPECT_EQ(parsed["identifierDetail"]["_entryID"], -1);
  // A GUID in text form has 32 hex digits and 4 hyphens.
  EXPECT_EQ(parsed["_entryGUID"].get<std::string>().size(), 36u);
  EXPECT_EQ(Json::parse(session)["count"], 1);
}

TEST_F(RecordsTest, ReadingKeepsConstructionValuesForMissingMembersAndIgnoresUnknownOnes) {
  std::string error;
  // Parse starts from a constructed record and overwrites the members it finds, so the two session
  // times that are missing here stay at -1.
  auto tracking =
      record_json::Parse<kivo::TrackingData>(R"({"_sessionID":42,"somethingElse":[1,2],"_visible":true})", error);
  ASSERT_TRUE(tracking) << error;
  EXPECT_EQ(tracking->SessionID(), 42);
  EXPECT_TRUE(tracking->Visible());
  EXPECT_EQ(tracking->SessionStartTime(), -1);
  EXPECT_EQ(tracking->LastFocusLostTime(), -1);

  auto ad = record_json::Parse<kivo::AdvertisementData>(R"({"bannerClicked":3})", error);
  ASSERT_TRUE(ad);
  EXPECT_EQ(ad->BannerClicked(), 3);
  // The stored default for this status is true, but a record read without it reports false.
  // Reading therefore does not start from the default data.
  EXPECT_FALSE(ad->GetLastAdRequestStatus(kivo::AdvertisementData::AdType::BannerAd));  // reading gives false

  // A cut-off object, an array, a bare string and a known member of the wrong type are refused.
  // The error is cleared each time, so every row has to supply its own text.
  for (const char* bad : {"{", "[]", "\"text\"", R"({"_sessionID":"soon"})"}) {
    error.clear();
    EXPECT_FALSE(record_json::Parse<kivo::TrackingData>(bad, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

// --- Timelines ---------------------------------------------------------------------------------

struct Timeline {
  int64_t start;
  std::vector<std::pair<char, int64_t>> steps;  // 'p' pause, 'c' continue, 'n' online, 'f' offline
  int64_t finish;
  // The expected results: online, offline and inactive time never overlap, and in each row they
  // add up to the total.
  int64_t online, offline, inactive, total;
};

class TimelineTest : public RecordsTest, public ::testing::WithParamInterface<Timeline> {};

// Builds the lists as the operations would leave them; online and offline moments go in directly.
kivo::TimeDetail Build(const Timeline& t) {
  // The tag and the GUID are left out, since reading accepts missing members and the durations do
  // not depend on them.
  Json doc = {{"_startedAt", t.start},         {"_finishedAt", t.finish},    {"_pausedAt", Json::array()},
              {"_continuedAt", Json::array()}, {"_onlineAt", Json::array()}, {"_offlineAt", Json::array()}};
  for (auto [kind, time] : t.steps) {
    const char* list = kind == 'p'   ? "_pausedAt"
                       : kind == 'c' ? "_continuedAt"
                       : kind == 'n' ? "_onlineAt"
                                     : "_offlineAt";
    // Moments of one kind are appended as they come, so the steps must be listed in rising time.
    doc[list].push_back(time);
  }
  std::string error;
  auto detail = record_json::Parse<kivo::TimeDetail>(doc.dump(), error);
  EXPECT_TRUE(detail) << error;
  return *detail;
}

TEST_P(TimelineTest, DurationsSplitTheEntry) {
  const Timeline& t = GetParam();
  kivo::TimeDetail detail = Build(t);
  EXPECT_EQ(detail.GetOnlineDuration(), t.online);
  EXPECT_EQ(detail.GetOfflineDuration(), t.offline);
  EXPECT_EQ(detail.GetInactiveDuration(), t.inactive);
  EXPECT_EQ(detail.GetTotalDuration(), t.total);
}

// First row: online from 1000 to 4000 and from 6000 to 10000 gives 3000 + 4000 = 7000, with 2000
// inactive between. Third row: online until 3000, inactive until 4000, then offline until 6000,
// because going offline during the pause counts only once the pause ends. The last row never
// started, so everything is 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimelineTest,
    ::testing::Values(Timeline{1000, {{'n', 1000}, {'p', 4000}, {'c', 6000}}, 10000, 7000, 0, 2000, 9000},
                      Timeline{1000, {{'n', 1000}, {'f', 3000}, {'n', 5000}}, 8000, 5000, 2000, 0, 7000},
                      // A pause and a change to offline at the same moment: the pause goes first.
                      Timeline{
                          1000, {{'n', 1000}, {'p', 3000}, {'f', 3000}, {'c', 4000}}, 6000, 2000, 2000, 1000, 5000},
                      Timeline{-1, {}, -1, 0, 0, 0, 0}));

TEST_F(RecordsTest, PausesAndContinuesCloserThan100MillisecondsCancel) {
  kivo::TimeDetail detail;
  detail.StartAt(1000);
  detail.PauseAt(2000);
  // The continue comes 50 ms after the pause, so the pause is removed and the continue is not
  // added. Both lists end up empty, as if nothing had happened.
  detail.ContinueAt(2050);  // cancels the pause
  EXPECT_TRUE(detail.PausedAt().empty());
  EXPECT_TRUE(detail.ContinuedAt().empty());

  detail.PauseAt(3000);
  detail.ContinueAt(4000);
  // Only 99 ms after the continue at 4000, so that continue is removed and this pause is not added
  // either.
  detail.PauseAt(4099);  // cancels the continue: paused since 3000 again
  EXPECT_EQ(detail.PausedAt(), std::vector<int64_t>{3000});
  EXPECT_TRUE(detail.ContinuedAt().empty());
  detail.PauseAt(5000);  // already paused
  EXPECT_EQ(detail.PausedAt(), std::vector<int64_t>{3000});

  // The continue at 4000 is gone, so this one is measured against the open pause at 3000. The
  // limit itself does not cancel: 3100 - 3000 = 100 keeps both.
  detail.ContinueAt(3100);  // exactly 100 ms: both stay
  EXPECT_EQ(detail.ContinuedAt(), std::vector<int64_t>{3100});
  detail.ContinueAt(3500);  // not paused
  EXPECT_EQ(detail.ContinuedAt(), std::vector<int64_t>{3100});
}

TEST_F(RecordsTest, IsPausedOnlyForARunningTimelineWithAnOpenPause) {
  engine::LogCapture log;
  kivo::TimeDetail detail;
  EXPECT_FALSE(detail.IsPaused());
  EXPECT_TRUE(log.Contains("[MLVerbose] session is not running so it is not paused."));
  detail.StartAt(1000);
  EXPECT_FALSE(detail.IsPaused());
  EXPECT_TRUE(log.Contains("[MLVerbose] There are no pause entries"));
  detail.PauseAt(2000);
  EXPECT_TRUE(detail.IsPaused());
  // No continue exists yet, so the start at 1000 counts as the last active moment, and the pause
  // at 2000 is later. The trailing space belongs to the logged text.
  EXPECT_TRUE(log.Contains("[MLVerbose] last pause: 2000 | last active: 1000 | paused: True "));
  detail.ContinueAt(3000);
  EXPECT_FALSE(detail.IsPaused());
}

TEST_F(RecordsTest, OnlineStatusIsNotedOnlyWhenItChanges) {
  kivo::TimeDetail detail;
  detail.Start();  // online at 1000
  clock->Set(2000);
  // The network is as it was at the start, so this sample adds no entry.
  detail.UpdateOnlineStatus();
  engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable);
  clock->Set(3000);
  detail.UpdateOnlineStatus();
  clock->Set(4000);
  // Still offline: the list keeps 3000, the moment the loss was first sampled, and not the latest
  // sample.
  detail.UpdateOnlineStatus();
  EXPECT_EQ(detail.OnlineAt(), std::vector<int64_t>{1000});
  EXPECT_EQ(detail.OfflineAt(), std::vector<int64_t>{3000});
  // Stops at 4000. Online runs from 1000 to 3000 and offline from 3000 to 4000, which gives 2000
  // and 1000.
  detail.Stop();
  EXPECT_EQ(detail.GetOnlineDuration(), 2000);
  EXPECT_EQ(detail.GetOfflineDuration(), 1000);
}

TEST_F(RecordsTest, NextStepTakesTheFirstSmallest) {
  // The tie at 3 goes to the lower index, so the order in which a caller lists its candidates
  // decides which of two events at one moment comes first.
  auto step = kivo::TimeDetail::GetNextStep({5, 3, 3, 9});
  EXPECT_EQ(step.index, 1);
  EXPECT_EQ(step.result, 3);
  // With no candidates the result is the largest possible time, so the index must be checked for
  // -1 before it is used.
  auto none = kivo::TimeDetail::GetNextStep({});
  EXPECT_EQ(none.index, -1);
  EXPECT_EQ(none.result, std::numeric_limits<int64_t>::max());
}

// --- Level record on its own -----------------------------------------------------------------------

TEST_F(RecordsTest, FinishedLevelLeavesAFreshEntryAndItsAttempts) {
  kivo::LevelData level;
  level.StartLevel(5);
  clock->Set(4000);
  level.FinishLevel(5, true);
  // True asks for the entry just finished; false gives the current one, which is already fresh and
  // has id -1.
  auto closed = level.StateEntry(true);
  EXPECT_EQ(closed.levelDetail.LevelState(), kivo::LevelState::Success);
  EXPECT_EQ(closed.timeDetail.FinishedAt(), 4000);
  EXPECT_EQ(level.StateEntry(false).identifierDetail.EntryID(), -1);

  // Only the fresh entry is stored, so the finished one has to be taken from the object. The
  // attempt count for level 5 survives the change of entry.
  auto stored = Json::parse(engine::PlayerPrefs::GetString("level_data"));
  EXPECT_EQ(stored["identifierDetail"]["_entryID"], -1);
  EXPECT_EQ(stored["levelDetail"]["_levelState"], 0);
  EXPECT_EQ(stored["attemptCounts"].dump(), R"([{"levelId":5,"attemptCount":1}])");
}

TEST_F(RecordsTest, FinishWithoutAStartClosesAnEmptyEntry) {
  kivo::LevelData level;
  // Start and finish both take the current moment, so the closed entry has no length but still
  // carries the failed state.
  level.FinishLevel(2, false);
  auto closed = level.StateEntry(true);
  EXPECT_EQ(closed.levelDetail.LevelState(), kivo::LevelState::Failed);
  EXPECT_EQ(closed.timeDetail.StartedAt(), 1000);
  EXPECT_EQ(closed.timeDetail.FinishedAt(), 1000);
}

TEST_F(RecordsTest, OnlineSamplingWritesARunningEntryEveryFiveSeconds) {
  kivo::LevelData level;
  // These six seconds are not saved up either; otherwise the three seconds passed later would
  // already cause a write.
  level.UpdateOnlineStatus(6.0f);  // not running: nothing written
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("level_data"));
  level.StartLevel(1);
  // Deleting the key makes sure that its return can only come from the sampling below.
  engine::PlayerPrefs::DeleteKey("level_data");
  level.UpdateOnlineStatus(3.0f);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("level_data"));
  // Elapsed seconds add up across calls: 3.0 + 2.5 = 5.5 passes the limit of five, and the record
  // is written.
  level.UpdateOnlineStatus(2.5f);
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("level_data"));
}

// A sample that notes nothing new may store the text of the last save again, but only while that text
// is still what the record writes and the store holds.
template <typename Record>
void ExpectSamplingStoresTheRecordAsItStands(kivo::ManualServerTime& clock, void (*begin)(Record&),
                                             void (*change)(Record&)) {
  // A previous case may have left the network lost, and this setting is static, so each run puts
  // it back first.
  engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
  clock.Set(1000);
  Record record;
  begin(record);
  clock.Set(7000);
  // Six seconds pass the interval, so this call stores a text that the second sample could use
  // again.
  record.UpdateOnlineStatus(6.0f);
  // Comes between the two samples, after a text has been stored, so that reusing this text blindly
  // would fail the final comparison.
  change(record);
  clock.Set(13000);
  record.UpdateOnlineStatus(6.0f);
  // The record is written afresh for the comparison, so a stale text or a key left as another
  // writer set it shows up as a difference.
  EXPECT_EQ(engine::PlayerPrefs::GetString(Record::storageKey), record_json::Write(record));
}

TEST_F(RecordsTest, OnlineSamplingStoresTheRecordAsItStandsNow) {
  using Level = kivo::LevelData;
  using Session = kivo::SessionData;
  // These lambdas capture nothing, so they convert to the plain function pointers the helper
  // takes. The record type is named at each call because it cannot be deduced from a lambda.
  const auto startLevel = [](Level& l) { l.StartLevel(1); };
  const auto startSession = [](Session& s) { s.StartSession(4, 0); };
  struct Case {
    const char* what;
    void (*level)(Level&);
    void (*session)(Session&);
  };
  const Case cases[] = {
      {"nothing changed", [](Level&) {}, [](Session&) {}},
      {"the network lost",
       [](Level&) { engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable); },
       [](Session&) { engine::Application::SetInternetReachability(engine::NetworkReachability::NotReachable); }},
      {"the key written by another", [](Level&) { engine::PlayerPrefs::SetString(Level::storageKey, "{}"); },
       [](Session&) { engine::PlayerPrefs::SetString(Session::storageKey, "{}"); }},
      {"the key deleted", [](Level&) { engine::PlayerPrefs::DeleteKey(Level::storageKey); },
       [](Session&) { engine::PlayerPrefs::DeleteKey(Session::storageKey); }},
      {"an attempt counted without a save", [](Level& l) { l.IncreaseAttemptCount(9); }, nullptr},
  };
  // A case without a session function concerns data that only the level record has, here the
  // attempt counts, and is run for the level alone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectSamplingStoresTheRecordAsItStands<Level>(*clock, startLevel, c.level);
    if (c.session) ExpectSamplingStoresTheRecordAsItStands<Session>(*clock, startSession, c.session);
  }
}

TEST_F(RecordsTest, SessionPauseWhileAlreadyPausedChangesNothing) {
  kivo::SessionData session;
  session.StartSession(7, 0);
  session.PauseSession(7, 2000);
  // Capturing begins after the first pause, so the absent success line can only concern the
  // second. The attempt itself is still logged.
  engine::LogCapture log;
  session.PauseSession(7, 3000);
  EXPECT_EQ(session.TimeDetailOf().PausedAt(), std::vector<int64_t>{2000});
  EXPECT_TRUE(log.Contains("[ML] trying to pause a session."));
  EXPECT_FALSE(log.Contains("[ML] successfully paused a session."));
  session.ContinueSession(7, 5000);
  EXPECT_EQ(session.TimeDetailOf().ContinuedAt(), std::vector<int64_t>{5000});
}

// --- Advertisement record -----------------------------------------------------------------------

TEST_F(RecordsTest, ApproximatePricesFallIntoCoarseBuckets) {
  using Type = kivo::AdvertisementData::AdType;
  struct Case {
    Type type;
    double price;
    int32_t bucket;
  };
  // 0.0123 and 0.0125 share bucket 10, while 0.0175 moves up to 20. Banner prices are kept on a
  // finer scale, where 0.00123 gives 125. A price of zero is stored as -1, the value for no price.
  const Case cases[] = {
      {Type::RewardedAd, 0.0123, 10}, {Type::InterstitialAd, 0.0125, 10}, {Type::BannerAd, 0.00123, 125},
      {Type::RewardedAd, 0.0, -1},    {Type::InterstitialAd, -0.5, 0},    {Type::BannerAd, 0.0, -1},
      {Type::RewardedAd, 0.0175, 20},
  };
  kivo::AdvertisementData ad(-1, -1, -1);
  for (const auto& c : cases) {
    ad.SetLastApproxPrice(c.type, c.price);
    EXPECT_EQ(ad.GetLastApproxPrice(c.type), c.bucket) << c.price;
  }
  // The last interstitial price was -0.5, stored as 0, which counts as a price; the last banner
  // price was zero, stored as -1, which does not.
  EXPECT_TRUE(ad.HasLastApproxPrice(Type::InterstitialAd));
  EXPECT_FALSE(ad.HasLastApproxPrice(Type::BannerAd));
}

TEST_F(RecordsTest, ClickThroughRateIsTheLowerBoundOfItsBucket) {
  struct Case {
    int seen, clicked;
    float ctr;
  };
  // 3 of 100 is 0.03 and falls to the bound 0.02, while 1 of 10 lies exactly on 0.1 and keeps it.
  // 0.5 and 0.9 share a bucket. Nothing seen gives 0 without a division.
  const Case cases[] = {{100, 3, 0.02f}, {100, 50, 0.5f}, {100, 90, 0.5f}, {0, 0, 0.0f}, {100, 1, 0.0f}, {10, 1, 0.1f}};
  for (const auto& c : cases) {
    std::string error;
    auto ad = record_json::Parse<kivo::AdvertisementData>(
        R"({"rewardedSeen":)" + std::to_string(c.seen) + R"(,"rewardedClicked":)" + std::to_string(c.clicked) + "}",
        error);
    ASSERT_TRUE(ad);
    EXPECT_FLOAT_EQ(ad->GetCTR(kivo::AdvertisementData::AdType::RewardedAd), c.ctr) << c.seen << "/" << c.clicked;
    // Having a rate depends on impressions alone: 1 click in 100 also gives 0, but that is a
    // measured rate, unlike 0 of 0.
    EXPECT_EQ(ad->HasCTR(kivo::AdvertisementData::AdType::RewardedAd), c.seen != 0);
  }
}

TEST_F(RecordsTest, AdRecordIgnoresTypesOutsideTheThree) {
  engine::LogCapture log;
  kivo::AdvertisementData ad(-1, -1, -1);
  // A value outside the enumerators reaches the fallback of each accessor. Setters change nothing,
  // and getters answer with fixed values: -1 for the priority, 0 for the price and true for the
  // request status.
  auto other = static_cast<kivo::AdvertisementData::AdType>(7);
  ad.SetPriority(other, 4);
  ad.SetLastNetwork(other, "net");
  EXPECT_EQ(ad.GetPriorty(other), -1);
  EXPECT_EQ(ad.GetLastApproxPrice(other), 0);
  EXPECT_TRUE(ad.GetLastAdRequestStatus(other));
  // Has to come before the valid calls below, since those write to the log.
  EXPECT_EQ(log.Entries().size(), 0u);
  ad.SetPriority(kivo::AdvertisementData::AdType::BannerAd, std::nullopt);
  EXPECT_TRUE(log.Contains("[AD_DATA] Start Prio SET:BannerAd: has no value"));
  ad.SetPriority(kivo::AdvertisementData::AdType::BannerAd, 3);
  EXPECT_TRUE(log.Contains("[AD_DATA] Start Prio SET:BannerAd:3"));
  EXPECT_TRUE(ad.HasPriority(kivo::AdvertisementData::AdType::BannerAd));
}

// --- Currency and inventory ------------------------------------------------------------------------

TEST_F(RecordsTest, MissingCurrencyAndItemIdsAreAddedWithZero) {
  auto currencies = kivo::CurrencyData::DefaultData();
  // Asking for an unknown id adds it, so this read changes the record and a later save would
  // include currency 7.
  EXPECT_EQ(currencies->GetCurrencyByID(7).amount, 0);
  currencies->AddCurrency(1, 30);
  // There is no floor at zero: 0 + 30 - 50 leaves -20.
  currencies->AddCurrency(1, -50);
  ASSERT_EQ(currencies->Currencies().size(), 2u);
  EXPECT_EQ(currencies->Currencies()[0].currencyID, 1);
  EXPECT_EQ(currencies->Currencies()[0].amount, -20);
  EXPECT_EQ(currencies->Currencies()[1].currencyID, 7);

  kivo::InventoryData inventory;
  inventory.AddItem(4, 2);
  inventory.SetItemActive(4, true);
  // Item 9 is not there yet, so even switching it off adds it, with amount 0.
  inventory.SetItemActive(9, false);
  ASSERT_EQ(inventory.Inventory().size(), 2u);
  EXPECT_EQ(inventory.Inventory()[0].amount, 2);
  EXPECT_TRUE(inventory.Inventory()[0].active);
  // Items are stored in the order they were first mentioned, with an empty category when none was
  // given.
  EXPECT_EQ(
      record_json::Write(inventory),
      R"({"inventory":[{"itemID":4,"amount":2,"category":"","active":true},{"itemID":9,"amount":0,"category":"","active":false}]})");
}

// --- Damaged stored records ---------------------------------------------------------------------------

// Each record's stored default, damaged at random: it parses (and writes back) or is refused, nothing else.
template <typename T>
void MutateRecord(std::mt19937& random) {
  T defaults;
  // Damage starts from valid text, so many variants get past the outer syntax and reach the
  // reading of single members.
  const std::string stored = record_json::Write(defaults);
  // The common budget of mutations is split over the nine records tested below; another record
  // would change the divisor.
  for (int i = 0; i < engine::kMutationCount / 9; ++i) {
    std::string error;
    // There is no expectation here: the test fails through an exception that escapes or a crash.
    // Writing back matters because Write throws on text that is not UTF-8, so no such text may
    // come out of Parse.
    if (auto parsed = record_json::Parse<T>(engine::Mutate(stored, random), error)) (void)record_json::Write(*parsed);
  }
}

TEST_F(RecordsTest, DamagedStoredRecordsParseOrAreRefused) {
  // The fixed seed makes a failure repeatable. All records draw from this one generator, so
  // reordering the calls changes the damage each of them gets.
  std::mt19937 random(16);
  MutateRecord<kivo::TrackingData>(random);
  MutateRecord<kivo::LevelData>(random);
  MutateRecord<kivo::SessionData>(random);
  MutateRecord<kivo::PlayerData>(random);
  MutateRecord<kivo::AdvertisementData>(random);
  MutateRecord<kivo::CurrencyData>(random);
  MutateRecord<kivo::InventoryData>(random);
  MutateRecord<kivo::PublicAccountData>(random);
  MutateRecord<kivo::PrivateAccountData>(random);
}

}  // namespace
