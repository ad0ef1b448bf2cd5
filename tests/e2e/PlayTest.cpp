#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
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

// The order of the built scenes, from the level-order asset.
const std::vector<std::string> kOrder = {"MirrorScene", "RazuDuvo", "MessyHome", "RepaintRoom", "PickWallColor",
                                         "BabyBored"};

std::vector<std::string> LevelStarts(const std::string& road) {
  std::vector<std::string> scenes;
  for (size_t at = road.find("level-start"); at != std::string::npos; at = road.find("level-start", at + 1)) {
    size_t open = road.find('(', at), close = road.find(')', at);
    scenes.push_back(road.substr(open + 1, close - open - 1));
  }
  return scenes;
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
  PlayRun run = Play(dir, {"--levels", "7"});
  ASSERT_EQ(run.code, 0);
  std::vector<std::string> expected = kOrder;
  expected.push_back("MirrorScene");
  EXPECT_EQ(LevelStarts(run.road), expected) << run.road;
  EXPECT_NE(run.road.find("level-start  level 1 (MirrorScene), uniqueLevelID 1"), std::string::npos);
  EXPECT_NE(run.road.find("level-end    level 6 (BabyBored) won"), std::string::npos);
  EXPECT_NE(run.road.find("scene        SplashScreen"), std::string::npos);
  // The consent popup of a fresh install is answered like a player, which starts the first login.
  EXPECT_NE(run.road.find("consent      Forced: analytics allowed, ads allowed"), std::string::npos) << run.road;
  EXPECT_NE(run.road.find("login        logged in to the backend"), std::string::npos) << run.road;
  EXPECT_EQ(run.road.find("backend      0 analytics events"), std::string::npos) << run.road;
}

TEST_F(PlayRuns, EachRunResumesWhereTheLastOneStopped) {
  for (size_t i = 0; i < 3; ++i) {
    PlayRun run = Play(dir, {"--levels", "1"});
    ASSERT_EQ(run.code, 0);
    // The first level scene of a run is the saved one, loaded before anything is played.
    ASSERT_EQ(LevelStarts(run.road), std::vector<std::string>{kOrder[i]}) << run.road;
    Saved saved = ReadSaved(dir);
    // Stopping right after the level end still moves the saved progress on.
    EXPECT_EQ(saved.level, static_cast<int>(i) + 2);
    EXPECT_EQ(saved.scene, kOrder[i + 1]);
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
  EXPECT_EQ(LevelStarts(run.road), std::vector<std::string>{"RepaintRoom"}) << run.road;
  EXPECT_NE(run.road.find("level-start  level 4 (RepaintRoom)"), std::string::npos) << run.road;
  EXPECT_EQ(ReadSaved(dir).scene, "PickWallColor");
}

TEST_F(PlayRuns, AnUnknownSceneIsRefused) {
  PlayRun run = Play(dir, {"--scene", "NoSuchScene"});
  EXPECT_EQ(run.code, 2);
  EXPECT_EQ(run.road.find("scene "), std::string::npos) << run.road;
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
