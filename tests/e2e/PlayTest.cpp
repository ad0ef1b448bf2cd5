#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>

#include "app/GameApp.h"
#include "app/PlayOptions.h"
#include "platform/prefs/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// A whole headless run of `kivo-game play`, its road captured as text.
struct PlayRun {
  int code = -1;
  std::string road;
};

PlayRun Play(const fs::path& dataDir, const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"play", "--data-dir", dataDir.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  auto parsed = app::ParseCommandLine(args);
  EXPECT_TRUE(parsed.error.empty()) << parsed.error;
  std::FILE* out = std::tmpfile();
  PlayRun run;
  run.code = app::RunPlay(parsed.options, out);
  std::rewind(out);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) run.road.append(buf, n);
  std::fclose(out);
  return run;
}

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

// The playing order (element 0 repeats element 1), from the level-order asset the game plays.
std::vector<std::string> ReadOrder() {
  std::ifstream in(fs::path(KIVO_ASSETS_DIR) / "resources/settings/LevelsOrder/LevelsOrder.json");
  auto doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded()) return {};
  return doc["fields"]["levelsOrder"]["scenesName"].get<std::vector<std::string>>();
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
  PlayRun run = Play(dir, {"--levels", std::to_string(order.size())});
  ASSERT_EQ(run.code, 0);
  const auto starts = LevelStarts(run.road);
  ASSERT_FALSE(starts.empty()) << run.road;
  EXPECT_EQ(starts.front().level, 1) << run.road;
  // Every level played is the order's scene at that level, each advance goes on by one or two
  // levels, and after the last level the order wraps to level 1.
  bool wrapped = false;
  for (size_t i = 0; i < starts.size(); ++i) {
    const auto& [level, scene] = starts[i];
    ASSERT_TRUE(level >= 1 && level < static_cast<int>(order.size())) << run.road;
    EXPECT_EQ(scene, order[level]) << "level " << level << "\n" << run.road;
    if (i == 0) continue;
    const int previous = starts[i - 1].level;
    if (level == 1 && previous >= static_cast<int>(order.size()) - 2) {
      wrapped = true;
    } else {
      EXPECT_TRUE(level == previous + 1 || level == previous + 2) << previous << " -> " << level << "\n" << run.road;
    }
  }
  EXPECT_TRUE(wrapped) << run.road;
  EXPECT_NE(run.road.find("scene        SplashScreen"), std::string::npos);
  // The consent popup of a fresh install is answered like a player, which starts the first login.
  EXPECT_NE(run.road.find("consent      Forced: analytics allowed, ads allowed"), std::string::npos) << run.road;
  EXPECT_NE(run.road.find("login        logged in to the backend"), std::string::npos) << run.road;
  EXPECT_EQ(run.road.find("backend      0 analytics events"), std::string::npos) << run.road;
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
    EXPECT_EQ(starts[0].scene, order[level]) << run.road;
    // Stopping right after the level end still moves the saved progress on.
    Saved saved = ReadSaved(dir);
    EXPECT_GT(saved.level, level);
    ASSERT_LT(saved.level, static_cast<int>(order.size()));
    EXPECT_EQ(saved.scene, order[saved.level]);
    level = saved.level;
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

TEST_F(PlayRuns, AnUnknownSceneIsRefused) {
  PlayRun run = Play(dir, {"--scene", "NoSuchScene"});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.road.find("scene "), std::string::npos) << run.road;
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

TEST(PlayOptions, BadArgumentsAreRefusedWithAReason) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"play", "--levels"}, "--levels needs a value"},
      {{"play", "--levels", "x"}, "--levels takes a whole number"},
      {{"play", "--seconds", "-1"}, "--seconds takes a number of seconds"},
      {{"play", "--fly"}, "unknown option '--fly'"},
      {{"dance"}, "unknown command 'dance'"},
  };
  for (const auto& [args, error] : cases) EXPECT_EQ(app::ParseCommandLine(args).error, error);
  EXPECT_EQ(app::ParseCommandLine({"--help"}).command, "help");
}

}  // namespace
