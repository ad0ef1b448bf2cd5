// What one run leaves for the next on the same data: every tracked event stored at each clean stop, a
// clock that never runs back, and saved progress that a damaged, read-only or full data folder does not
// throw away.

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/tests/TempFolder.h"
#include "tests/e2e/PlayRun.h"
#include "tools/backend/BackendStore.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// One `kivo-game play` as its own process, its road (standard output) and log (standard error) caught.
struct Launched {
  int status = -1;  // the exit status; -1 when it did not exit by itself
  std::string road;
  std::string log;
};

struct LaunchOptions {
  // Runs in the child before the game starts (async-signal-safe calls only: limits, capabilities).
  void (*prepare)() = nullptr;
  // Ctrl-C once the road shows this many level ends.
  int interruptAfterLevelEnds = -1;
};

size_t LevelEnds(const std::string& road) {
  size_t n = 0;
  for (const auto& line : e2e::RoadLines(road)) n += line.kind == "level-end" ? 1 : 0;
  return n;
}

Launched Launch(const fs::path& dataDir, std::vector<std::string> extra, const LaunchOptions& options = {}) {
  std::vector<std::string> args = {"kivo-game", "play", "--data-dir", dataDir.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    if (options.prepare) options.prepare();
    ::execv(KIVO_GAME_BINARY, argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  Launched run;
  std::mutex mutex;
  const auto drain = [&mutex](int fd, std::string& into) {
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) {
      std::lock_guard lock(mutex);
      into.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
  };
  std::thread roadReader(drain, out[0], std::ref(run.road));
  std::thread logReader(drain, err[0], std::ref(run.log));
  if (options.interruptAfterLevelEnds >= 0) {
    const auto until = Clock::now() + std::chrono::minutes(3);
    for (;;) {
      {
        std::lock_guard lock(mutex);
        if (LevelEnds(run.road) >= static_cast<size_t>(options.interruptAfterLevelEnds)) break;
      }
      int status = 0;
      if (Clock::now() > until || ::waitpid(child, &status, WNOHANG) == child) {
        ADD_FAILURE() << "the run ended before it was interrupted";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(child, SIGINT);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  roadReader.join();
  logReader.join();
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

// Every stored value by key, read straight from the file as the next start would find it.
std::map<std::string, std::string> StoredValues(const fs::path& file) {
  std::map<std::string, std::string> values;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, CAST(value AS TEXT) FROM prefs", -1, &rows, nullptr) == SQLITE_OK) {
      while (sqlite3_step(rows) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
        const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(rows, 1));
        values[key ? key : ""] = value ? value : "";
      }
    }
    sqlite3_finalize(rows);
  }
  sqlite3_close(db);
  return values;
}

std::vector<kivo::backend::StoredEvent> BackendEvents(const fs::path& dataDir) {
  kivo::backend::BackendStore store(dataDir / "backend.db");
  std::string error;
  EXPECT_TRUE(store.Open(error)) << error;
  return store.Events();
}

// A clean stop of any kind (the end of --levels or --seconds, Ctrl-C) stores every event it tracked, the
// quit's own among them: with the local backend up, each one reached it or waits on the device for the
// next run.
TEST(AcrossRuns, EveryTrackedEventIsStoredOrStaysQueuedAtEachCleanStop) {
  engine::TempFolder folder("kivo-stops");
  const fs::path data = folder.Path() / "data";
  struct Stop {
    const char* name;
    std::vector<std::string> args;
    int interruptAfter;
  };
  const Stop stops[] = {
      {"--levels", {"--levels", "3"}, -1},
      {"--seconds", {"--seconds", "45"}, -1},
      {"Ctrl-C", {}, 2},
      {"--levels again", {"--levels", "1"}, -1},
  };
  static const std::regex tracked(R"(Tracking "\[AnalyticsEvent\] (\S+) ([0-9a-f-]{36}):)");
  std::map<std::string, std::string> trackedIds;  // replay id -> event name
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.name);
    auto args = stop.args;
    args.insert(args.end(), {"--verbose", "--seed", "3"});
    const Launched run = Launch(data, args, {nullptr, stop.interruptAfter});
    ASSERT_EQ(run.status, 0) << run.road;
    ASSERT_NE(run.road.find("logged in to the backend"), std::string::npos) << run.road;
    size_t count = 0;
    for (std::sregex_iterator it(run.log.begin(), run.log.end(), tracked), end; it != end; ++it, ++count)
      trackedIds[(*it)[2]] = (*it)[1];
    EXPECT_GT(count, 0u);
  }

  std::set<std::string> stored;
  for (const auto& e : BackendEvents(data)) stored.insert(e.replayId);
  std::set<std::string> queued;
  for (const auto& [key, value] : StoredValues(data / "prefs.db"))
    if (key.rfind("kivo_event_", 0) == 0) queued.insert(key.substr(11));
  for (const auto& [id, name] : trackedIds)
    EXPECT_TRUE(stored.count(id) || queued.count(id)) << name << " (" << id << ") is neither stored nor queued";
  for (const auto& id : stored) EXPECT_TRUE(trackedIds.count(id)) << id;
  for (const auto& id : queued) EXPECT_TRUE(trackedIds.count(id)) << id;
}

// On simulated time a run plays far faster than the wall clock: the next run on the same data, on
// simulated time or on the wall clock, starts its clock where the last one left off, so no duration
// comes out negative and nothing is stamped before what was already recorded.
// The runs after the long one. What a run on the wall clock tracked may wait on the device for the
// next run to send it, with the stamp it was tracked at.
using Runs = std::vector<std::vector<std::string>>;
class ALongRunThenAShortOne : public ::testing::TestWithParam<Runs> {};

TEST_P(ALongRunThenAShortOne, ShowNoNegativeDurationAnywhere) {
  engine::TempFolder folder("kivo-clock");
  const fs::path data = folder.Path() / "data";
  const e2e::PlayRun first = e2e::Play(data, {"--levels", "12"});
  ASSERT_EQ(first.code, 0) << first.road;
  int64_t firstLatest = 0;
  const auto before = BackendEvents(data);
  for (const auto& e : before) firstLatest = std::max(firstLatest, e.timestamp);
  ASSERT_FALSE(before.empty());
  engine::LogCapture log;
  for (const auto& args : GetParam()) {
    const e2e::PlayRun next = e2e::Play(data, args);
    ASSERT_EQ(next.code, 0) << next.road;
  }
  // The ad rules' own reckoning of the time since the last interstitial.
  EXPECT_FALSE(log.Contains("Time Since Last Interstitial: -")) << log.Joined();

  std::set<std::string> earlier;
  for (const auto& e : before) earlier.insert(e.replayId);
  size_t later = 0;
  for (const auto& e : BackendEvents(data)) {
    for (const auto& [key, value] : e.data) {
      if (!key.ends_with("duration")) continue;
      EXPECT_GE(std::stoll(value), 0) << e.name << " " << key;
    }
    // An entry that is finished ends after it began.
    if (e.data.count("start_time") && e.data.count("end_time") && e.data.at("end_time") != "-1") {
      EXPECT_GE(std::stoll(e.data.at("end_time")), std::stoll(e.data.at("start_time"))) << e.name;
    }
    if (earlier.count(e.replayId)) continue;
    ++later;
    EXPECT_GE(e.timestamp, firstLatest) << e.name << " of a later run is stamped before the first run's last";
  }
  EXPECT_GT(later, 0u);
}

INSTANTIATE_TEST_SUITE_P(AcrossRuns, ALongRunThenAShortOne,
                         ::testing::Values(Runs{{"--levels", "2"}},
                                           Runs{{"--realtime", "--seconds", "3"}, {"--levels", "1"}}),
                         [](const auto& param) { return param.index == 0 ? "OnSimulatedTime" : "OnTheWallClock"; });

// --- Saved progress the data folder can no longer keep as it is ---------------------------------------

// Root writes past permission bits: without these capabilities a read-only folder is read-only to it too.
void DropFileCapabilities() {
  ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
  ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
  ::prctl(PR_CAPBSET_DROP, CAP_FOWNER, 0, 0, 0);
}

// No file may grow past 16 KiB: every write that needs room fails, as on a full disk.
void FillTheDisk() {
  ::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{16 * 1024, 16 * 1024};
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

// The last page of the prefs table (the largest keys): its first 192 bytes overwritten.
void DamageTheLastPage(const fs::path& data) {
  const fs::path file = data / "prefs.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* page = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT pageno FROM dbstat WHERE name = 'prefs' AND pagetype = 'leaf' "
                               "ORDER BY path DESC LIMIT 1",
                               -1, &page, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(page), SQLITE_ROW);
  const int number = sqlite3_column_int(page, 0);
  sqlite3_finalize(page);
  sqlite3_close(db);
  FILE* f = std::fopen(file.c_str(), "r+b");
  ASSERT_TRUE(f);
  std::fseek(f, static_cast<long>(number - 1) * 1024, SEEK_SET);
  const std::string garbage(192, '\xab');
  std::fwrite(garbage.data(), 1, garbage.size(), f);
  std::fclose(f);
}

void AnotherLayout(const fs::path& data) {
  const auto values = StoredValues(data / "prefs.db");
  for (const auto& entry : fs::directory_iterator(data))
    if (entry.path().filename().string().rfind("prefs.db", 0) == 0) fs::remove(entry.path());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((data / "prefs.db").c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value TEXT)", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO prefs VALUES (?1, ?2)", -1, &insert, nullptr);
  for (const auto& [key, value] : values) {
    sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

// The folder and everything in it, as on a read-only mount.
void MakeReadOnly(const fs::path& data) {
  for (const auto& entry : fs::directory_iterator(data))
    ::chmod(entry.path().c_str(), entry.is_directory() ? 0555 : 0444);
  ::chmod(data.c_str(), 0555);
}

int FirstLevelStarted(const std::string& road) {
  for (const auto& line : e2e::RoadLines(road))
    if (line.kind == "level-start") return std::stoi(line.detail.substr(6));
  return -1;
}

size_t MovedAside(const fs::path& data) {
  size_t n = 0;
  for (const auto& entry : fs::directory_iterator(data)) {
    const std::string name = entry.path().filename().string();
    n += name.rfind("prefs.db.corrupt-", 0) == 0 && !name.ends_with("-wal") && !name.ends_with("-shm") ? 1 : 0;
  }
  return n;
}

TEST(AcrossRuns, SavedProgressIsKeptOrToldAboutWhateverBecameOfItsFolder) {
  engine::TempFolder folder("kivo-progress");
  const fs::path played = folder.Path() / "played";
  const e2e::PlayRun first = e2e::Play(played, {"--levels", "4", "--offline"});
  ASSERT_EQ(first.code, 0) << first.road;
  const std::string savedLevel = StoredValues(played / "prefs.db").at("CurrentLevel");
  ASSERT_NE(savedLevel, "1");

  struct Case {
    const char* name;
    std::function<void(const fs::path& data)> damage;
    void (*prepare)();
    const char* line;  // the road's line about it
    bool resumes;      // the saved level is played
    bool movedAside;   // the old file kept beside a fresh one
    bool saves;        // the next run finds what this one played
  };
  const Case cases[] = {
      {"damaged last page", DamageTheLastPage, nullptr, "was damaged", true, true, true},
      {"table of another layout", AnotherLayout, nullptr, "another layout (key PRIMARY KEY, value)", false, true, true},
      {"read-only data folder", MakeReadOnly, DropFileCapabilities, "progress will not be saved", true, false, false},
      {"full data folder", [](const fs::path&) {}, FillTheDisk, "progress will not be saved", true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path data = folder.Path() / c.name;
    fs::copy(played, data, fs::copy_options::recursive);
    c.damage(data);
    const auto before = StoredValues(data / "prefs.db");
    const Launched run = Launch(data, {"--levels", "1", "--offline"}, {c.prepare, -1});
    ::chmod(data.c_str(), 0755);
    ASSERT_EQ(run.status, 0) << run.road;
    bool told = false;
    for (const auto& line : e2e::RoadLines(run.road))
      told = told || (line.kind == "error" && line.detail.find(c.line) != std::string::npos);
    EXPECT_TRUE(told) << run.road;
    EXPECT_EQ(FirstLevelStarted(run.road) == std::stoi(savedLevel), c.resumes) << run.road;
    EXPECT_EQ(MovedAside(data) == 1, c.movedAside);
    const auto after = StoredValues(data / "prefs.db");
    if (c.saves) {
      EXPECT_TRUE(after.count("CurrentLevel") && after.at("CurrentLevel") != savedLevel)
          << "the level played was not saved";
    } else {
      EXPECT_EQ(after, before) << "the store was written to";
    }
  }
}

}  // namespace
