#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/GameApp.h"
#include "app/PlayOptions.h"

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

TEST_F(PlayRuns, ColdStartPlaysALevelAndTheNextRunResumes) {
  PlayRun first = Play(dir, {"--levels", "1"});
  ASSERT_EQ(first.code, 0);
  EXPECT_NE(first.road.find("level-start  level 1"), std::string::npos) << first.road;
  EXPECT_NE(first.road.find("level-end    level 1 won"), std::string::npos) << first.road;

  PlayRun second = Play(dir, {"--levels", "1"});
  ASSERT_EQ(second.code, 0);
  EXPECT_NE(second.road.find("level-start  level 2"), std::string::npos) << second.road;
}

TEST_F(PlayRuns, StopsAfterTheGivenGameTime) {
  PlayRun run = Play(dir, {"--seconds", "0.5"});
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(run.road.find("level-end"), std::string::npos) << run.road;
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
