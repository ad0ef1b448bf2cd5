// `kivo-game play` killed at random moments, as a player's phone kills an app: the saved progress never
// goes back, and every stored record still parses.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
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

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Starts one run that plays a single level; returns its process id.
pid_t StartRun(const fs::path& dataDir) {
  pid_t child = ::fork();
  if (child == 0) {
    ::freopen("/dev/null", "w", stdout);
    ::freopen("/dev/null", "w", stderr);
    ::execl(KIVO_GAME_BINARY, "kivo-game", "play", "--levels", "1", "--data-dir", dataDir.c_str(), nullptr);
    ::_exit(127);
  }
  return child;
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

// The level the next start plays, by the router's rule: the saved scene at the saved level resumes,
// anything else restarts at level 1.
int ResumedLevel(const std::map<std::string, std::string>& values, const std::vector<std::string>& order) {
  auto level = values.find("CurrentLevel");
  auto scene = values.find("LastScene");
  if (level == values.end() && scene == values.end()) return 1;  // nothing saved yet
  const int saved = level == values.end() ? 1 : std::stoi(level->second);
  const std::string name = scene == values.end() ? "MirrorScene" : scene->second;
  if (saved >= 0 && static_cast<size_t>(saved) < order.size() &&
      order[static_cast<size_t>(saved)] == kivo::SelfCarePlaceOf(name))
    return saved;
  return 1;
}

bool IsJsonRecord(const std::string& key) {
  static const char* records[] = {"public_account_data", "private_account_data", "inventory_data",
                                  "currency_data",       "tracking_data",        "player_data",
                                  "advertisement_data",  "level_data",           "session_data"};
  for (const char* r : records)
    if (key == r) return true;
  return key.rfind("kivo_platform_", 0) == 0;
}

TEST(KilledRuns, ProgressNeverGoesBackAndEveryStoredRecordParses) {
  const auto order = e2e::ReadOrder();
  ASSERT_GE(order.size(), 3u);
  engine::TempFolder folder("kivo-kill");
  const fs::path dir = folder.Path();

  // How long one run lasts here, so the kills land anywhere in it (start-up included).
  const auto begun = Clock::now();
  pid_t first = StartRun(dir);
  ASSERT_GT(first, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const auto runLength = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - begun);

  std::string error;
  int resumed = ResumedLevel(StoredValues(dir / "prefs.db", error), order);
  ASSERT_TRUE(error.empty()) << error;
  std::mt19937 random(14);
  std::uniform_int_distribution<int64_t> moment(0, runLength.count() * 5 / 4);
  const int last = static_cast<int>(order.size()) - 1;
  for (int kill = 0; kill < 20; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    pid_t run = StartRun(dir);
    ASSERT_GT(run, 0);
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    ::kill(run, SIGKILL);
    ASSERT_EQ(::waitpid(run, &status, 0), run);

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
    // One level at most was played: the next start is where this one began, one or two levels on, or
    // level 1 after the last levels.
    const int next = ResumedLevel(values, order);
    const bool wrapped = next == 1 && resumed >= last - 1;
    EXPECT_TRUE(next == resumed || next == resumed + 1 || next == resumed + 2 || wrapped)
        << "from level " << resumed << " to " << next;
    resumed = next;
  }
}

}  // namespace
