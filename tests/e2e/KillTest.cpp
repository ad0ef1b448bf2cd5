// `kivo-game play` killed at random moments, as a player's phone kills an app: the saved progress never
// goes back, and every stored record still parses.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/platform/AnalyticsEventJson.h"
#include "flow/LevelsOrder.h"
#include "platform/engine/tests/TempFolder.h"
#include "tests/e2e/PlayOrder.h"
#include "tests/e2e/PlayRun.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Starts one run of the chain, its road going to `road` (emptied first, so that nothing of an earlier run
// is read as this one's); returns its process id. `extra` limits it; every run stops at a bound in game
// time that eight levels never reach, so one that hangs ends and fails instead of holding the test.
pid_t StartRun(const fs::path& dataDir, const fs::path& road, const std::vector<std::string>& extra = {}) {
  std::ofstream(road, std::ios::trunc).close();
  std::vector<std::string> args = {"kivo-game",      "play",      "--data-dir",
                                   dataDir.string(), "--seconds", std::to_string(e2e::GameTimeBound(8))};
  args.insert(args.end(), extra.begin(), extra.end());
  pid_t child = ::fork();
  if (child == 0) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!::freopen(road.c_str(), "a", stdout) || !::freopen("/dev/null", "w", stderr)) ::_exit(126);
    ::execv(KIVO_GAME_BINARY, argv.data());
    ::_exit(127);
  }
  return child;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct LevelLine {
  int level;
  std::string scene;
};

// The road's lines of one kind ("level-start", "level-end"), in order; a line counts once it is whole.
std::vector<LevelLine> LevelLines(const std::string& road, const std::string& kind) {
  std::vector<LevelLine> lines;
  std::string mark = "] " + kind;
  mark.resize(15, ' ');
  mark += "level ";
  for (size_t at = road.find(mark); at != std::string::npos; at = road.find(mark, at + 1)) {
    const size_t end = road.find('\n', at), open = road.find('(', at), close = road.find(')', at);
    if (end == std::string::npos || close > end) break;
    lines.push_back({std::stoi(road.substr(at + mark.size())), road.substr(open + 1, close - open - 1)});
  }
  return lines;
}

// Waits until the run's road holds `count` level ends; false when the run ended first.
bool AwaitLevelEnds(pid_t run, const fs::path& road, size_t count) {
  while (LevelLines(ReadAll(road), "level-end").size() < count) {
    int status = 0;
    if (::waitpid(run, &status, WNOHANG) == run) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Every stored value, read straight from the file as the next start would find it.
std::map<std::string, std::string> StoredValues(const fs::path& file, std::string& error) {
  std::map<std::string, std::string> values;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : "cannot open";
    sqlite3_close(db);
    return values;
  }
  sqlite3_stmt* rows = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, CAST(value AS TEXT) FROM prefs", -1, &rows, nullptr) == SQLITE_OK) {
    while (sqlite3_step(rows) == SQLITE_ROW) {
      const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
      const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
      values[key ? key : ""] = value ? value : "";
    }
  } else {
    error = sqlite3_errmsg(db);
  }
  sqlite3_finalize(rows);
  sqlite3_close(db);
  return values;
}

bool IsJsonRecord(const std::string& key) {
  static const char* records[] = {"public_account_data", "private_account_data", "inventory_data",
                                  "currency_data",       "tracking_data",        "player_data",
                                  "advertisement_data",  "level_data",           "session_data"};
  for (const char* r : records)
    if (key == r) return true;
  return key.rfind("kivo_platform_", 0) == 0;
}

// A chain of runs, each killed at a random moment, that goes on through the whole order: no level end
// that a run reported before its kill is lost, and every stored record still parses.
TEST(KilledRuns, NoReportedLevelEndIsLostAndEveryStoredRecordParses) {
  const auto order = e2e::ReadOrder();
  ASSERT_GE(order.size(), 3u);
  const int last = static_cast<int>(order.size()) - 1;
  engine::TempFolder folder("kivo-kill");
  const fs::path dir = folder.Path() / "data";
  const fs::path road = folder.Path() / "road.txt";

  // Where the next start must play: on from the last level end reported (level 1 after the last level),
  // or, with none reported, where the run began. A scene that the ended level loads by name plays under
  // that level's number, so the next start may resume it there.
  LevelLine ended{0, ""};
  int atLeast = 1;
  std::string before;  // the road that left it
  std::string chain;   // each run's first level start and last level end, for the failure message
  bool wrapped = false;
  const auto follow = [&](const std::string& text) {
    const auto starts = LevelLines(text, "level-start");
    if (!starts.empty()) {
      const LevelLine& first = starts.front();
      const bool byName = first.level == ended.level && first.scene != ended.scene &&
                          std::find(order.begin(), order.end(), kivo::SelfCarePlaceOf(first.scene)) == order.end();
      // A kill between a level end's store and its road line leaves the next start one level further on
      // than the road says: after the last level, that is level 1.
      const bool lastWonUnreported = atLeast == last && first.level == 1;
      wrapped = wrapped || lastWonUnreported;
      EXPECT_TRUE(first.level >= atLeast || byName || lastWonUnreported)
          << "resumed at level " << first.level << " (" << first.scene << "), not " << atLeast << "\n"
          << before << "\n--- the next run:\n"
          << text;
      atLeast = first.level;
    }
    const auto ends = LevelLines(text, "level-end");
    chain += " " + (starts.empty() ? std::string("-") : std::to_string(starts.front().level)) + ".." +
             (ends.empty() ? std::string("-") : std::to_string(ends.back().level));
    for (const auto& end : ends) wrapped = wrapped || end.level == last;
    if (!ends.empty()) {
      ended = ends.back();
      atLeast = ended.level == last ? 1 : ended.level + 1;
    }
    before = text;
  };

  // The chain starts with a run that is let finish; its pace spreads the kills over the levels.
  constexpr int kFirstLevels = 8;
  const auto begun = Clock::now();
  pid_t first = StartRun(dir, road, {"--levels", std::to_string(kFirstLevels)});
  ASSERT_GT(first, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_GE(LevelLines(ReadAll(road), "level-end").size(), static_cast<size_t>(kFirstLevels)) << ReadAll(road);
  const auto pace = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun) / kFirstLevels;
  follow(ReadAll(road));

  // Each run is killed after a random number of level ends (none: during start-up or its first level),
  // then a random part of a level's pace later.
  std::mt19937 random(14);
  std::uniform_int_distribution<size_t> ends(0, 7);
  std::uniform_int_distribution<int64_t> moment(0, 2 * pace.count());
  for (int kill = 0; kill < 20; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    pid_t run = StartRun(dir, road);
    ASSERT_GT(run, 0);
    const size_t count = ends(random);
    const auto extra = std::chrono::microseconds(moment(random));
    ASSERT_TRUE(AwaitLevelEnds(run, road, count)) << ReadAll(road);
    std::this_thread::sleep_for(extra);
    ::kill(run, SIGKILL);
    ASSERT_EQ(::waitpid(run, &status, 0), run);
    ASSERT_TRUE(WIFSIGNALED(status)) << ReadAll(road);
    follow(ReadAll(road));

    std::string error;
    const auto values = StoredValues(dir / "prefs.db", error);
    ASSERT_TRUE(error.empty()) << error;
    for (const auto& [key, value] : values) {
      if (IsJsonRecord(key)) {
        EXPECT_FALSE(nlohmann::json::parse(value, nullptr, false).is_discarded()) << key;
      }
      if (key.rfind("kivo_event_", 0) == 0) {
        EXPECT_TRUE(kivo::AnalyticsEventJson::FromJson(value)) << key;
      }
    }
  }
  // The chain's end: one more run starts where the last kill left it and plays a level.
  pid_t final = StartRun(dir, road, {"--levels", "1"});
  ASSERT_EQ(::waitpid(final, &status, 0), final);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  follow(ReadAll(road));
  EXPECT_FALSE(LevelLines(ReadAll(road), "level-end").empty()) << ReadAll(road);
  EXPECT_TRUE(wrapped) << "the chain did not get through the order:" << chain;
}

}  // namespace
