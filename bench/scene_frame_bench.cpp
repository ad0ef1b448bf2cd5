// Each scene of the playing order, loaded as a resume would and played through by its play-through:
// the median frame between its level start and level end (goal: at most 300 µs), the heaviest named
// at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/PlayOptions.h"
#include "bench/TempFolder.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Road.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> OrderScenes() {
  std::ifstream in(fs::path(KIVO_ASSETS_DIR) / "resources/settings/LevelsOrder/LevelsOrder.json");
  auto doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded()) return {};
  auto names = doc["fields"]["levelsOrder"]["scenesName"].get<std::vector<std::string>>();
  std::vector<std::string> scenes;
  for (size_t i = 1; i < names.size(); ++i)  // element 0 repeats element 1
    if (std::find(scenes.begin(), scenes.end(), names[i]) == scenes.end()) scenes.push_back(names[i]);
  return scenes;
}

struct Heaviest {
  std::string scene;
  double medianUs = 0;
};
Heaviest g_heaviest;

// One play-through of `scene`: the frames played while its level runs, in microseconds.
std::vector<double> LevelFrames(const std::string& scene, bool& ended) {
  bench::TempFolder folder("kivo-scene-bench");
  auto parsed = app::ParseCommandLine(
      {"play", "--data-dir", folder.path.string(), "--scene", scene, "--levels", "1", "--offline"});
  bool inLevel = false;
  ended = false;
  auto key = engine::Road::noted().Add([&](const engine::RoadEvent& e) {
    if (e.kind == "level-start") inLevel = true;
    if (e.kind == "level-end") {
      inLevel = false;
      ended = true;
    }
  });
  std::vector<double> frames;
  std::FILE* out = std::fopen("/dev/null", "w");
  app::RunPlay(parsed.options, out, [&](engine::Engine& engine) {
    const bool timed = inLevel;
    const auto start = std::chrono::steady_clock::now();
    engine.Frame();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    if (timed && inLevel) frames.push_back(took.count());
  });
  std::fclose(out);
  engine::Road::noted().Remove(key);
  return frames;
}

void BM_LevelMedianFrame(benchmark::State& state, const std::string& scene) {
  std::vector<double> frames;
  bool ended = false;
  for (auto _ : state) frames = LevelFrames(scene, ended);
  if (!ended || frames.empty()) {
    state.SkipWithError("the play-through reached no level end");
    return;
  }
  std::sort(frames.begin(), frames.end());
  const double median = frames[frames.size() / 2];
  state.counters["median_us"] = median;
  state.counters["p99_us"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
  state.counters["frames"] = static_cast<double>(frames.size());
  if (median > g_heaviest.medianUs) g_heaviest = {scene, median};
}

}  // namespace

int main(int argc, char** argv) {
  for (const auto& scene : OrderScenes())
    benchmark::RegisterBenchmark(("BM_LevelMedianFrame/" + scene).c_str(), BM_LevelMedianFrame, scene)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!g_heaviest.scene.empty())
    std::printf("heaviest level: %s, median frame %.1f us (goal: at most 300 us)\n", g_heaviest.scene.c_str(),
                g_heaviest.medianUs);
  return 0;
}
