// A run without a backend (told to play offline, or fallen back to it) reaches for no network: the
// network library is never loaded into its process.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct WatchedRun {
  int status = -1;
  std::string road;
  std::string loads;  // the dynamic linker's record of every library the process loaded
};

// `kivo-game play` as its own process, with the dynamic linker noting each library it loads.
WatchedRun PlayWatched(const fs::path& dir, const std::vector<std::string>& extra) {
  const fs::path data = dir / "data", road = dir / "road.txt", loads = dir / "loads";
  std::vector<std::string> args = {"kivo-game", "play", "--data-dir", data.string(), "--levels", "1"};
  args.insert(args.end(), extra.begin(), extra.end());
  const pid_t child = ::fork();
  if (child == 0) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::setenv("LD_DEBUG", "files", 1);
    ::setenv("LD_DEBUG_OUTPUT", loads.c_str(), 1);
    if (!::freopen(road.c_str(), "w", stdout) || !::freopen("/dev/null", "w", stderr)) ::_exit(126);
    ::execv(KIVO_GAME_BINARY, argv.data());
    ::_exit(127);
  }
  WatchedRun run;
  ::waitpid(child, &run.status, 0);
  run.road = ReadAll(road);
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind("loads", 0) == 0) run.loads += ReadAll(entry.path());
  return run;
}

}  // namespace

TEST(OfflineRuns, LoadNoNetworkLibrary) {
  struct Case {
    const char* name;
    std::function<void(const fs::path& data)> prepare;
    std::vector<std::string> extra;
  };
  const Case cases[] = {
      {"told to play offline", [](const fs::path&) {}, {"--offline"}},
      {"the local stand-in cannot start",
       [](const fs::path& d) { fs::create_directories(d / "backend.db" / "x"); },
       {}},
      {"the backend URL is refused", [](const fs::path&) {}, {"--backend", "http://user:pw@127.0.0.1:1/rpc"}},
  };
  const fs::path base = fs::temp_directory_path() / ("kivo-offline-" + std::to_string(::getpid()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(base);
    fs::create_directories(base / "data");
    c.prepare(base / "data");
    const WatchedRun run = PlayWatched(base, c.extra);
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.road;
    EXPECT_NE(run.road.find("level-end"), std::string::npos) << run.road;
    ASSERT_NE(run.loads.find("file="), std::string::npos) << "the loads were not recorded";
    EXPECT_EQ(run.loads.find("libcurl"), std::string::npos) << run.loads;
  }
  fs::remove_all(base);
}
