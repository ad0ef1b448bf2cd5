#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/PlayOptions.h"
#include "flow/LevelsOrder.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "tests/e2e/PlayOrder.h"
#include "tests/e2e/PlayRun.h"
#include "tests/e2e/RoadChecks.h"
#include "tools/backend/BackendStore.h"

namespace {

namespace fs = std::filesystem;

class PlayRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kivo-e2e-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

using e2e::Play;
using e2e::PlayRun;
using e2e::ReadOrder;
using e2e::RoadLine;
using e2e::RoadLines;

// A declared A/B default of the shipped settings.
int ABDefault(const std::string& key) {
  std::ifstream in(fs::path(KIVO_ASSETS_DIR) / "resources/settings/Kivo/Installers/ABTestingSettingsInstaller.json");
  auto doc = nlohmann::json::parse(in, nullptr, false);
  int found = -1;
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
    if (j.is_object() && j.value("_variantKey", "") == key && j.contains("_defaultValue"))
      found = j["_defaultValue"].get<int>();
    if (j.is_structured())
      for (const auto& child : j) walk(child);
  };
  walk(doc);
  return found;
}

struct LevelStart {
  int level;
  std::string scene;
};

std::vector<LevelStart> LevelStarts(const std::string& road) {
  std::vector<LevelStart> starts;
  const std::string mark = "level-start  level ";
  for (size_t at = road.find(mark); at != std::string::npos; at = road.find(mark, at + 1)) {
    size_t open = road.find('(', at), close = road.find(')', at);
    starts.push_back({std::stoi(road.substr(at + mark.size())), road.substr(open + 1, close - open - 1)});
  }
  return starts;
}

std::vector<std::string> Scenes(const std::vector<LevelStart>& starts) {
  std::vector<std::string> scenes;
  for (const auto& s : starts) scenes.push_back(s.scene);
  return scenes;
}

// The counts of the road's last lines, by service: "app analytics", "game analytics", "social app
// events", "attribution events", "attribution ad revenue"; empty when the road does not end with them.
std::map<std::string, int> ServiceCounts(const std::string& road) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < road.size();) {
    size_t end = road.find('\n', at);
    if (end == std::string::npos) end = road.size();
    lines.push_back(road.substr(at, end - at));
    at = end + 1;
  }
  if (lines.size() < 4) return {};
  const std::vector<std::string> last(lines.end() - 4, lines.end());
  std::map<std::string, int> counts;
  std::smatch m;
  for (size_t i = 0; i < 3; ++i) {
    static const std::regex service(R"(analytics +(.+): (\d+) events? received this run$)");
    if (std::regex_search(last[i], m, service)) counts[m[1]] = std::stoi(m[2]);
  }
  static const std::regex attribution(R"(attribution +(\d+) events? and (\d+) ad revenue reports? received this run$)");
  if (std::regex_search(last[3], m, attribution)) {
    counts["attribution events"] = std::stoi(m[1]);
    counts["attribution ad revenue"] = std::stoi(m[2]);
  }
  return counts;
}

struct Saved {
  int level;
  std::string scene;
};

Saved ReadSaved(const fs::path& dataDir) {
  engine::SqlitePreferenceStore store(dataDir / "prefs.db");
  return {store.GetInt("CurrentLevel", 1), store.GetString("LastScene", "MirrorScene")};
}

TEST_F(PlayRuns, ColdStartPlaysTheOrderAndWrapsToLevelOne) {
  const auto order = ReadOrder();
  ASSERT_GE(order.size(), 3u);
  const int last = static_cast<int>(order.size()) - 1;
  // Every level's end, the one of the scene played under its caller's level, and the first after the wrap.
  PlayRun run = Play(dir, {"--levels", std::to_string(order.size() + std::size(e2e::kByName))});
  ASSERT_EQ(run.code, 0);
  // Every level in sequence, the bonus level of the rewarded ad included, then the wrap to level 1.
  const auto played = e2e::WalkRoad(run.road, order, false);
  ASSERT_FALSE(HasFailure()) << run.road;
  std::vector<int> expected;
  for (int level = 1; level <= last; ++level) expected.push_back(level);
  ASSERT_GT(played.size(), expected.size()) << run.road;
  EXPECT_EQ(std::vector<int>(played.begin(), played.begin() + static_cast<long>(expected.size())), expected)
      << run.road;
  EXPECT_EQ(played[expected.size()], 1) << run.road;
  // What the analytics count levels by: every playing's start and end.
  e2e::ExpectEveryPlayingReported(run.road);
  EXPECT_NE(run.road.find("scene        SplashScreen"), std::string::npos);
  // The consent popup of a fresh install is answered like a player, which starts the first login.
  EXPECT_NE(run.road.find("consent      Forced: analytics allowed, ads allowed"), std::string::npos) << run.road;
  EXPECT_NE(run.road.find("login        logged in to the backend"), std::string::npos) << run.road;
  EXPECT_EQ(run.road.find("backend      0 analytics events"), std::string::npos) << run.road;
  // The device's advertising-id plugin answered the login's request, and the answer was reported.
  kivo::backend::BackendStore store(dir / "backend.db");
  std::string error;
  ASSERT_TRUE(store.Open(error)) << error;
  const auto events = store.Events();
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const auto& e) {
    return e.name == "IDFA_Response" && e.data.count("advertising_id") && !e.data.at("advertising_id").empty();
  }));
  // The last lines: what each measurement service received.
  const auto counts = ServiceCounts(run.road);
  ASSERT_EQ(counts.size(), 5u) << run.road;
  for (const char* service : {"app analytics", "game analytics", "social app events", "attribution ad revenue"})
    EXPECT_GT(counts.at(service), 0) << service << "\n" << run.road;
}

TEST_F(PlayRuns, EachRunResumesWhereTheLastOneStopped) {
  const auto order = ReadOrder();
  ASSERT_GE(order.size(), 4u);
  int level = 1;
  for (size_t i = 0; i < 3; ++i) {
    PlayRun run = Play(dir, {"--levels", "1"});
    ASSERT_EQ(run.code, 0);
    // The first level scene of a run is the saved one, loaded before anything is played.
    const auto starts = LevelStarts(run.road);
    ASSERT_EQ(starts.size(), 1u) << run.road;
    EXPECT_EQ(starts[0].level, level) << run.road;
    EXPECT_EQ(kivo::SelfCarePlaceOf(starts[0].scene), order[level]) << run.road;
    // Stopping right after the level end still moves the saved progress on.
    Saved saved = ReadSaved(dir);
    EXPECT_GT(saved.level, level);
    ASSERT_LT(saved.level, static_cast<int>(order.size()));
    EXPECT_EQ(kivo::SelfCarePlaceOf(saved.scene), order[saved.level]);
    level = saved.level;
  }
}

// On simulated time with the stand-in, backend answers come at fixed moments: two launches with one
// seed print one road, the login, the consent and the backend's count included.
TEST_F(PlayRuns, TwoLaunchesWithOneSeedPrintOneRoad) {
  const auto launch = [&](const char* name) {
    fs::create_directories(dir / name);
    const std::string command = std::string(KIVO_GAME_BINARY) + " play --levels 3 --seed 5 --seconds " +
                                std::to_string(e2e::GameTimeBound(3)) + " --data-dir '" + (dir / name).string() + "'";
    std::string road;
    std::FILE* out = ::popen(command.c_str(), "r");
    if (!out) return road;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) road.append(buf, n);
    EXPECT_EQ(::pclose(out), 0) << road;
    return road;
  };
  const std::string first = launch("first");
  const std::string second = launch("second");
  EXPECT_NE(first.find("logged in to the backend"), std::string::npos) << first;
  static const std::regex received(R"(backend +([1-9]\d*) analytics events received this run)");
  EXPECT_TRUE(std::regex_search(first, received)) << first;
  EXPECT_EQ(first, second);
}

// What one run leaves in the process (registries, singletons, "first time" flags) must not reach the
// next: a second run in the same process plays the first one's road.
TEST_F(PlayRuns, TwoRunsInOneProcessWithOneSeedPrintOneRoad) {
  const PlayRun first = Play(dir / "first", {"--levels", "3", "--seed", "5"});
  const PlayRun second = Play(dir / "second", {"--levels", "3", "--seed", "5"});
  ASSERT_EQ(first.code, 0) << first.road;
  EXPECT_FALSE(ServiceCounts(first.road).empty()) << first.road;
  EXPECT_EQ(first.road, second.road);
}

// A run stopped at a moment picked from a first run's road (same seed, so the same road up to there), and
// the run after it: it loads the boot scenes and then the scene to resume, and plays that level from its
// start to its end.
TEST_F(PlayRuns, ARunStoppedMidLevelOrOnTheConfettiResumesAtTheRightLevel) {
  const std::vector<std::string> seed = {"--seed", "5"};
  const auto with = [&seed](std::vector<std::string> args) {
    args.insert(args.end(), seed.begin(), seed.end());
    return args;
  };
  PlayRun first = Play(dir / "first", with({"--levels", "4"}));
  ASSERT_EQ(first.code, 0);
  const auto road = RoadLines(first.road);
  const auto find = [&road](size_t from, const std::string& kind) {
    while (from < road.size() && road[from].kind != kind) ++from;
    return from;
  };
  struct Level {
    int number;
    std::string scene;
    double start, end;
  };
  const auto levelAt = [&](size_t startLine) {
    const auto& detail = road.at(startLine).detail;
    const size_t open = detail.find('('), close = detail.find(')');
    return Level{std::stoi(detail.substr(6)), detail.substr(open + 1, close - open - 1), road[startLine].at,
                 road.at(find(startLine, "level-end")).at};
  };
  // The third level played is stopped half-way: the next run starts it again.
  const size_t thirdStart = find(find(find(0, "level-start") + 1, "level-start") + 1, "level-start");
  const Level third = levelAt(thirdStart);
  // The second level is stopped on its confetti: the level end is reported 0.45 s after the confetti shows,
  // and the next scene loads when the ending's waits are over (half a second to a few seconds later). The
  // quit on the confetti moves the saved progress on to the level played next.
  const size_t secondEnd = find(find(find(0, "level-start") + 1, "level-start"), "level-end");
  const size_t nextScene = find(secondEnd, "scene");
  const Level afterSecond = levelAt(find(nextScene, "level-start"));
  ASSERT_LT(thirdStart, road.size()) << first.road;

  struct Case {
    const char* name;
    double stopAt;
    const char* lastKind;  // the last level line of the stopped run
    Level resumed;
  };
  const Case cases[] = {
      {"mid-level", (third.start + third.end) / 2, "level-start", third},
      {"on the confetti", (road[secondEnd].at + road[nextScene].at) / 2, "level-end", afterSecond},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path data = dir / c.name;
    PlayRun stopped = Play(data, with({"--seconds", std::to_string(c.stopAt)}));
    ASSERT_EQ(stopped.code, 0);
    std::string lastKind;
    for (const auto& line : RoadLines(stopped.road))
      if (line.kind == "scene" || line.kind == "level-start" || line.kind == "level-end") lastKind = line.kind;
    ASSERT_EQ(lastKind, c.lastKind) << stopped.road;

    PlayRun next = Play(data, with({"--levels", "1"}));
    ASSERT_EQ(next.code, 0);
    std::vector<std::string> scenes;
    for (const auto& line : RoadLines(next.road)) {
      if (line.kind == "level-start") break;
      if (line.kind == "scene") scenes.push_back(line.detail);
    }
    EXPECT_EQ(scenes, (std::vector<std::string>{"PelkoLogoScene", "SplashScreen", c.resumed.scene})) << next.road;
    const auto lines = RoadLines(next.road);
    const size_t start =
        std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.kind == "level-start"; }) - lines.begin();
    const size_t end =
        std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l.kind == "level-end"; }) - lines.begin();
    ASSERT_LT(end, lines.size()) << next.road;
    ASSERT_LT(start, end) << next.road;
    const std::string level = "level " + std::to_string(c.resumed.number) + " (" + c.resumed.scene + ")";
    EXPECT_EQ(lines[start].detail.substr(0, level.size()), level) << next.road;
    EXPECT_EQ(lines[end].detail.substr(0, level.size()), level) << next.road;
    // Played whole: from its start to its end it takes as long as on the first road.
    EXPECT_NEAR(lines[end].at - lines[start].at, c.resumed.end - c.resumed.start, 0.1) << next.road;
  }
}

TEST_F(PlayRuns, StopsAfterTheGivenGameTime) {
  PlayRun run = Play(dir, {"--seconds", "0.5"});
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(run.road.find("level-end"), std::string::npos) << run.road;
}

TEST_F(PlayRuns, StartsAtTheNamedSceneAsAResumeWould) {
  PlayRun run = Play(dir, {"--scene", "RepaintRoom", "--levels", "1"});
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(Scenes(LevelStarts(run.road)), std::vector<std::string>{"RepaintRoom"}) << run.road;
  const auto order = ReadOrder();
  const auto at = std::find(order.begin() + 1, order.end(), "RepaintRoom");
  ASSERT_NE(at, order.end());
  const int level = static_cast<int>(at - order.begin());
  EXPECT_EQ(LevelStarts(run.road).at(0).level, level) << run.road;
  Saved saved = ReadSaved(dir);
  EXPECT_GT(saved.level, level);
  EXPECT_EQ(saved.scene, order.at(saved.level));
}

// A scene that never stores itself as the scene to resume (it has no resume check) plays on to its exit:
// the next scene's check must not find it saved and send the player back.
TEST_F(PlayRuns, ASceneWithoutAResumeCheckPlaysOnAlongItsChain) {
  for (const char* scene : {"SecondScene", "BabyFeeding"}) {
    SCOPED_TRACE(scene);
    fs::remove_all(dir);
    PlayRun run = Play(dir, {"--scene", scene, "--levels", "1"});
    ASSERT_EQ(run.code, 0);
    std::vector<std::string> scenes;
    for (const auto& line : RoadLines(run.road))
      if (line.kind == "scene") scenes.push_back(line.detail);
    EXPECT_EQ(std::count(scenes.begin(), scenes.end(), scene), 1) << run.road;
    EXPECT_EQ(scenes.back(), "ChangeDiaper") << run.road;
    EXPECT_EQ(Scenes(LevelStarts(run.road)), std::vector<std::string>{"ChangeDiaper"}) << run.road;
  }
}

// The run stops on a painting level: each of its painted textures is written once.
TEST_F(PlayRuns, TheLastScenesPaintedTexturesAreWrittenOnce) {
  const fs::path shots = dir / "shots";
  PlayRun run = Play(dir / "data", {"--scene", "DoNail", "--levels", "1", "--snapshots", shots.string()});
  ASSERT_EQ(run.code, 0) << run.road;
  std::vector<std::string> written;
  for (const auto& file : fs::directory_iterator(shots)) written.push_back(file.path().filename().string());
  ASSERT_FALSE(written.empty()) << run.road;
  std::set<std::string> textures;  // without the scene count in front
  for (const auto& name : written) EXPECT_TRUE(textures.insert(name.substr(name.find('-') + 1)).second) << name;
}

TEST_F(PlayRuns, AnUnknownOrStartUpSceneIsRefused) {
  for (const char* scene : {"NoSuchScene", "PelkoLogoScene", "SplashScreen"}) {
    PlayRun run = Play(dir, {"--scene", scene});
    EXPECT_EQ(run.code, 2) << scene;
    EXPECT_EQ(run.road.find("scene "), std::string::npos) << scene << "\n" << run.road;
  }
}

TEST_F(PlayRuns, InterstitialsShowOnTheRoadOnceTheRulesAllowThem) {
  // Simulated time is the time the whole system reads: the login-time rule sees the minutes played.
  const int firstAfter = ABDefault("secondsBeforeFirstInterstitialFirstSession");
  const int afterLevel = ABDefault("interstitialAfterLevel");
  ASSERT_GT(firstAfter, 0);
  ASSERT_GT(afterLevel, 0);
  PlayRun run = Play(dir, {"--levels", "12"});
  ASSERT_EQ(run.code, 0);
  const auto lines = RoadLines(run.road);
  int lastLevelEnded = 0;
  bool shown = false;
  for (const auto& line : lines) {
    if (line.kind == "level-end") lastLevelEnded = std::stoi(line.detail.substr(line.detail.find("level ") + 6));
    if (line.kind != "ad" || line.detail.rfind("interstitial shown", 0) != 0) continue;
    shown = true;
    EXPECT_GE(line.at, firstAfter) << run.road;
    EXPECT_GE(lastLevelEnded, afterLevel) << run.road;
  }
  EXPECT_TRUE(shown) << run.road;
}

TEST_F(PlayRuns, RecordedLevelDurationsMatchTheRoad) {
  // The events of the last level may still wait on the device when the run stops: four levels played,
  // the first three compared.
  PlayRun run = Play(dir, {"--levels", "4"});
  ASSERT_EQ(run.code, 0);
  struct Span {
    double start, end;
  };
  std::vector<Span> played;
  double startedAt = -1.0, loginAt = -1.0;
  for (const auto& line : RoadLines(run.road)) {
    if (line.kind == "level-start") startedAt = line.at;
    if (line.kind == "level-end" && startedAt >= 0.0) played.push_back({startedAt, line.at});
    if (line.kind == "login") loginAt = line.at;
  }
  ASSERT_EQ(played.size(), 4u) << run.road;
  played.pop_back();

  kivo::backend::BackendStore store(dir / "backend.db");
  std::string error;
  ASSERT_TRUE(store.Open(error)) << error;
  std::vector<kivo::OrderedTextMap> finished;
  for (const auto& e : store.Events())
    if (e.name == "Level_State_Card_Update" && e.data.count("status") && e.data.at("status") == "Success")
      finished.push_back(e.data);
  ASSERT_GE(finished.size(), played.size()) << run.road;
  int compared = 0;
  for (size_t i = 0; i < played.size(); ++i) {
    const auto& data = finished[i];
    EXPECT_EQ(std::stoll(data.at("end_time")) - std::stoll(data.at("start_time")),
              std::stoll(data.at("total_duration")));
    // The login sets the server-time offset, which on simulated time also holds the frames played while
    // the answer travelled: a level spanning it is not compared.
    if (loginAt >= played[i].start && loginAt <= played[i].end) continue;
    EXPECT_NEAR(std::stod(data.at("total_duration")) / 1000.0, played[i].end - played[i].start, 0.05)
        << "level " << data.at("level_id") << "\n"
        << run.road;
    ++compared;
  }
  EXPECT_GE(compared, 2) << run.road;
}

TEST_F(PlayRuns, OnTheWallClockALevelPlaysTheSameRoadToItsEnd) {
  // The shortest level of the order, played at the wall clock's pace and then on simulated time.
  auto kinds = [](const std::string& road) {
    std::vector<std::string> out;
    for (const auto& line : RoadLines(road))
      if (line.kind == "scene" || line.kind == "level-start" || line.kind == "level-end")
        out.push_back(line.kind + " " + line.detail);
    return out;
  };
  PlayRun realtime = Play(dir, {"--realtime", "--scene", "BabyBored", "--levels", "1"});
  ASSERT_EQ(realtime.code, 0);
  EXPECT_NE(realtime.road.find("level-end    level"), std::string::npos) << realtime.road;
  fs::remove_all(dir);
  PlayRun simulated = Play(dir, {"--scene", "BabyBored", "--levels", "1"});
  EXPECT_EQ(kinds(realtime.road), kinds(simulated.road));
}

// Every key, token and app secret the run's settings hold, read from the assets the game plays with.
std::vector<std::string> SecretsOfTheRun() {
  const auto fields = [](const std::string& resource) {
    std::ifstream in(fs::path(KIVO_ASSETS_DIR) / "resources" / (resource + ".json"));
    auto doc = nlohmann::json::parse(in, nullptr, false);
    return doc.is_discarded() ? nlohmann::json::object() : doc["fields"];
  };
  std::vector<std::string> secrets;
  const auto add = [&](const nlohmann::json& f, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
      ASSERT_TRUE(f.contains(key)) << key;
      secrets.push_back(f[key].is_string() ? f[key].get<std::string>() : f[key].dump());
    }
  };
  add(fields("settings/Kivo/Attribution/AdjustAttributionAdaptor"),
      {"appToken", "appSecretID", "appSecretInfo1", "appSecretInfo2", "appSecretInfo3", "appSecretInfo4"});
  add(fields("settings/Kivo/Attribution/AttributionSettings"),
      {"level20PassedToken", "rewardedImpressionToken", "interstitialImpressionToken"});
  add(fields("settings/Kivo/Advertisement/AndroidAdSettings"),
      {"appLovinSDKKey", "_adjustIAPToken", "_adjustSubscriptionToken", "_adjustPrePermissionPromptToken",
       "_adjustApplePopupToken"});
  add(fields("services/GameAnalyticsSettings"), {"gameKey", "secretKey"});
  add(fields("services/SocialSdkSettings"), {"clientToken"});
  add(fields("KivoPlatformSettings"), {"_apiKeyAndroid", "_apiKeyIOS"});
  return secrets;
}

TEST_F(PlayRuns, AVerboseRunWritesNoKeyTokenOrAppSecret) {
  const auto secrets = SecretsOfTheRun();
  ASSERT_FALSE(HasFatalFailure());
  // The log goes to stderr under --verbose: catch what the run writes there.
  std::fflush(stderr);
  std::FILE* err = std::tmpfile();
  const int saved = ::dup(2);
  ::dup2(::fileno(err), 2);
  PlayRun run = Play(dir, {"--verbose", "--levels", "2"});
  std::fflush(stderr);
  ::dup2(saved, 2);
  ::close(saved);
  std::string log;
  std::rewind(err);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, err)) > 0) log.append(buf, n);
  std::fclose(err);

  ASSERT_EQ(run.code, 0);
  ASSERT_NE(log.find("[ATTRIBUTION] Adjust Adaptor Initialized"), std::string::npos) << "the log was not caught";
  for (const auto& secret : secrets) {
    ASSERT_GE(secret.size(), 6u) << secret;  // a shorter one could turn up by chance
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    EXPECT_EQ(run.road.find(secret), std::string::npos) << secret;
  }
}

TEST_F(PlayRuns, TheBackendFailsClosed) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& dataDir)> damage;
    std::vector<std::string> extra;
    const char* error;  // the road's error line
    bool standIn;       // the local stand-in serves this run (else it plays offline)
  };
  const Case cases[] = {
      {"damaged stand-in database",
       [](const fs::path& d) { std::ofstream(d / "backend.db") << "not a database at all, but long enough"; },
       {},
       "the local backend's database was unreadable: moved to",
       true},
      {"stand-in that cannot start",
       [](const fs::path& d) { fs::create_directories(d / "backend.db" / "x"); },
       {},
       "the local backend stand-in did not start",
       false},
      {"refused backend URL",
       [](const fs::path&) {},
       {"--backend", "http://backend.example/rpc"},
       "the backend URL 'http://backend.example/rpc' is refused: plain http is only allowed to loopback; playing "
       "offline",
       false},
      {"backend URL with credentials",
       [](const fs::path&) {},
       {"--backend", "http://player:s3cr3t-pw@127.0.0.1:1/rpc"},
       "the backend URL 'http://***@127.0.0.1:1/rpc' is refused: a URL with credentials is not sent; playing offline",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.damage(dir);
    std::vector<std::string> extra = {"--levels", "1"};
    extra.insert(extra.end(), c.extra.begin(), c.extra.end());
    PlayRun run = Play(dir, extra);
    EXPECT_EQ(run.code, 0) << run.road;
    EXPECT_NE(run.road.find(std::string("error        ") + c.error), std::string::npos) << run.road;
    EXPECT_EQ(run.road.find("backend      local stand-in on loopback") != std::string::npos, c.standIn) << run.road;
    // Offline, nothing is ever sent: no login, to any endpoint.
    if (!c.standIn) {
      EXPECT_EQ(run.road.find("login        logged in"), std::string::npos) << run.road;
    }
    EXPECT_NE(run.road.find("level-end"), std::string::npos) << run.road;
    EXPECT_EQ(run.road.find("s3cr3t-pw"), std::string::npos) << run.road;
  }
}

TEST(PlayOptions, BadArgumentsAreRefusedWithAReason) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"play", "--levels"}, "--levels needs a value"},
      {{"play", "--levels", "x"}, "--levels takes a whole number"},
      {{"play", "--levels", "-2"}, "--levels takes a whole number"},
      {{"play", "--seconds", "-1"}, "--seconds takes a number of seconds"},
      {{"play", "--seconds", "nan"}, "--seconds takes a number of seconds"},
      {{"play", "--seconds", "inf"}, "--seconds takes a number of seconds"},
      {{"play", "--seconds", "1e400"}, "--seconds takes a number of seconds"},
      {{"play", "--seconds", " 5"}, "--seconds takes a number of seconds"},
      {{"play", "--seed", "-1"}, "--seed takes a whole number"},
      {{"play", "--fly"}, "unknown option '--fly'"},
      {{"scenes", "--bogus"}, "unknown option '--bogus' of scenes (it takes --assets DIR)"},
      {{"help", "--all"}, "help takes no options"},
      {{"dance"}, "unknown command 'dance'"},
  };
  for (const auto& [args, error] : cases) EXPECT_EQ(app::ParseCommandLine(args).error, error) << args.back();
  EXPECT_EQ(app::ParseCommandLine({"--help"}).command, "help");
  EXPECT_EQ(app::ParseCommandLine({"play", "--seconds", "2.5", "--seed", "18446744073709551615"}).error, "");
  EXPECT_EQ(app::ParseCommandLine({"scenes", "--assets", "elsewhere"}).options.assetsDir, "elsewhere");
  // The process says why and ends with status 2.
  const std::string command = std::string(KIVO_GAME_BINARY) + " scenes --bogus 2>&1";
  std::FILE* out = ::popen(command.c_str(), "r");
  ASSERT_TRUE(out);
  std::string said;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) said.append(buf, n);
  const int status = ::pclose(out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
  EXPECT_NE(said.find("kivo-game: unknown option '--bogus' of scenes"), std::string::npos) << said;
}

TEST_F(PlayRuns, ASnapshotsPathThatIsNoWritableFolderIsRefused) {
  fs::create_directories(dir);
  std::ofstream(dir / "a-file") << "x";
  for (const fs::path& snapshots : {dir / "a-file", dir / "a-file" / "below"}) {
    PlayRun run = Play(dir / "data", {"--snapshots", snapshots.string(), "--levels", "1"});
    EXPECT_EQ(run.code, 2) << snapshots;
    EXPECT_EQ(run.road.find("scene "), std::string::npos) << run.road;
  }
}

}  // namespace
