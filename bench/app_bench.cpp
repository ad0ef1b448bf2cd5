// Whole runs of kivo-game play where robustness sets a time goal: content that fails to load ends the
// run well within a second, and the level advance's one commit of the preference store.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/GameApp.h"
#include "app/PlayOptions.h"
#include "bench/TempFolder.h"
#include "platform/prefs/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// From the launch to the exit of a run whose first level scene is truncated (goal: under a second).
void BM_DamagedSceneEndsTheRun(benchmark::State& state) {
  bench::TempFolder folder("kivo-app-bench");
  const fs::path assets = folder.path / "assets";
  fs::copy(KIVO_ASSETS_DIR, assets, fs::copy_options::recursive);
  const fs::path scene = assets / "scenes/MirrorScene.json";
  std::string text;
  {
    std::ifstream in(scene);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::ofstream(scene, std::ios::trunc) << text.substr(0, text.size() / 2);
  int run = 0;
  for (auto _ : state) {
    auto parsed =
        app::ParseCommandLine({"play", "--data-dir", (folder.path / ("data" + std::to_string(run++))).string(),
                               "--assets", assets.string(), "--offline"});
    std::FILE* out = std::fopen("/dev/null", "w");
    const int code = app::RunPlay(parsed.options, out);
    std::fclose(out);
    if (code != 1) state.SkipWithError("the damaged run did not end with status 1");
  }
}
BENCHMARK(BM_DamagedSceneEndsTheRun)->Unit(benchmark::kMillisecond);

// The level advance: the new level and the scene it loads in one transaction of the SQLite store.
void BM_LevelAdvanceCommit(benchmark::State& state) {
  bench::TempFolder folder("kivo-app-bench");
  engine::SqlitePreferenceStore store(folder.path / "prefs.db");
  int level = 1;
  for (auto _ : state) {
    store.SetAll({{"CurrentLevel", ++level}, {"LastScene", std::string("MessyHome")}});
  }
}
BENCHMARK(BM_LevelAdvanceCommit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
