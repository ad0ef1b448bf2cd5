// Each built-in scene a run can start in, loaded as a resume would and played by its play-through: every
// frame from the one after its load, through the play-through and on after it, until another scene loads,
// 20 s of game time after its level end, or 200 s of game time in all. Reported per scene: the median,
// 99th percentile and worst frame (goal: every frame at most 300 µs), the level's median frame, the frame
// that reported the level end, and the frame that built the scene. Simulated time repeats exactly, so each
// scene is played several times (KIVO_SCENE_RUNS, default 3) and each frame counts at its fastest: a frame
// the machine interrupted once does not pass for a heavy one. The heaviest scenes are named at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/PlayOptions.h"
#include "bench/TempFolder.h"
#include "flow/FlowScenes.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Road.h"
#include "platform/engine/Time.h"

namespace {

namespace fs = std::filesystem;

constexpr double kAfterLevelEnd = 20.0;  // seconds of game time
constexpr double kLongest = 200.0;
constexpr double kGoalUs = 300.0;

std::vector<std::string> StartableScenes() {
  std::ifstream in(fs::path(KIVO_ASSETS_DIR) / "scenes/build.json");
  auto doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded()) return {};
  std::vector<std::string> scenes;
  for (const auto& name : doc["scenes"].get<std::vector<std::string>>())
    if (!kivo::FlowScenes::IsStartUp(name)) scenes.push_back(name);
  return scenes;
}

int Runs() {
  const char* text = std::getenv("KIVO_SCENE_RUNS");
  const int runs = text ? std::atoi(text) : 3;
  return std::max(runs, 1);
}

// One play of a scene: its frames in microseconds, with the level's span among them.
struct Play {
  std::vector<double> frames;
  std::vector<double> at;  // game time of each frame
  double loadUs = 0;
  size_t levelFirst = 0, levelEnd = 0;  // frames [levelFirst, levelEnd) ran while the level did
  bool levelEnded = false;
};

Play PlayScene(const std::string& scene) {
  bench::TempFolder folder("kivo-scene-bench");
  auto parsed = app::ParseCommandLine({"play", "--data-dir", folder.path.string(), "--scene", scene, "--offline"});
  Play play;
  bool inScene = false, left = false, inLevel = false;
  double since = 0, endedAt = -1;
  auto key = engine::Road::noted().Add([&](const engine::RoadEvent& e) {
    if (e.kind == "level-start") {  // in the frame that built the scene or in a later one
      inLevel = true;
      play.levelFirst = play.frames.size() + (inScene ? 1 : 0);
    }
    if (e.kind == "level-end" && inLevel) {
      inLevel = false;
      play.levelEnded = true;
      play.levelEnd = play.frames.size() + 1;
      endedAt = engine::Time::timeAsDouble();
    }
  });
  std::FILE* out = std::fopen("/dev/null", "w");
  app::RunPlay(parsed.options, out, [&](engine::Engine& engine) {
    const bool timed = inScene;
    const auto start = std::chrono::steady_clock::now();
    engine.Frame();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    const bool here = engine.activeScene().name() == scene;
    if (timed && here) {
      play.frames.push_back(took.count());
      play.at.push_back(engine::Time::timeAsDouble() - since);
    } else if (!timed && here) {
      inScene = true;  // this frame built it
      play.loadUs = took.count();
      since = engine::Time::timeAsDouble();
    } else if (timed) {
      left = true;
    }
    const double now = engine::Time::timeAsDouble();
    if (left || (endedAt >= 0 && now - endedAt >= kAfterLevelEnd) || (inScene && now - since >= kLongest))
      engine::Application::Quit();
  });
  std::fclose(out);
  engine::Road::noted().Remove(key);
  if (play.levelEnded) play.levelEnd = std::min(play.levelEnd, play.frames.size());
  return play;
}

struct Worst {
  std::string scene;
  double us = 0;
};
Worst g_worstFrame, g_worstMedian, g_worstLoad, g_worstEnd;
int g_over = 0, g_endsOver = 0;

void Note(Worst& w, const std::string& scene, double us) {
  if (us > w.us) w = {scene, us};
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void BM_SceneFrames(benchmark::State& state, const std::string& scene) {
  Play best;
  for (auto _ : state) {
    for (int run = 0; run < Runs(); ++run) {
      Play play = PlayScene(scene);
      if (run == 0) {
        best = std::move(play);
        continue;
      }
      // The same frames on simulated time: each keeps its fastest.
      best.frames.resize(std::min(best.frames.size(), play.frames.size()));
      for (size_t i = 0; i < best.frames.size(); ++i) best.frames[i] = std::min(best.frames[i], play.frames[i]);
      best.loadUs = std::min(best.loadUs, play.loadUs);
    }
  }
  if (best.frames.empty()) {
    state.SkipWithError("the scene played no frame");
    return;
  }
  const auto worst = std::max_element(best.frames.begin(), best.frames.end());
  std::vector<double> sorted = best.frames;
  std::sort(sorted.begin(), sorted.end());
  state.counters["frames"] = static_cast<double>(best.frames.size());
  state.counters["median_us"] = sorted[sorted.size() / 2];
  state.counters["p99_us"] = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
  state.counters["worst_us"] = *worst;
  state.counters["worst_at_s"] = best.at[static_cast<size_t>(worst - best.frames.begin())];
  state.counters["load_us"] = best.loadUs;
  if (best.levelEnded && best.levelEnd > 0) {
    // The frame that reported the level end.
    state.counters["end_us"] = best.frames[best.levelEnd - 1];
    Note(g_worstEnd, scene, best.frames[best.levelEnd - 1]);
    if (best.frames[best.levelEnd - 1] > kGoalUs) ++g_endsOver;
  }
  if (best.levelEnded && best.levelFirst < best.levelEnd) {
    const double level = Median({best.frames.begin() + static_cast<std::ptrdiff_t>(best.levelFirst),
                                 best.frames.begin() + static_cast<std::ptrdiff_t>(best.levelEnd)});
    state.counters["level_median_us"] = level;
    Note(g_worstMedian, scene, level);
  }
  Note(g_worstFrame, scene, *worst);
  Note(g_worstLoad, scene, best.loadUs);
  if (*worst > kGoalUs) ++g_over;
}

}  // namespace

int main(int argc, char** argv) {
  for (const auto& scene : StartableScenes())
    benchmark::RegisterBenchmark(("BM_SceneFrames/" + scene).c_str(), BM_SceneFrames, scene)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!g_worstFrame.scene.empty())
    std::printf("worst frame: %s, %.1f us; %d scenes have a frame over %.0f us (goal: none)\n",
                g_worstFrame.scene.c_str(), g_worstFrame.us, g_over, kGoalUs);
  if (!g_worstEnd.scene.empty())
    std::printf("worst level-end frame: %s, %.1f us; %d scenes have one over %.0f us (goal: none)\n",
                g_worstEnd.scene.c_str(), g_worstEnd.us, g_endsOver, kGoalUs);
  if (!g_worstMedian.scene.empty())
    std::printf("heaviest level: %s, median frame %.1f us (goal: at most %.0f us)\n", g_worstMedian.scene.c_str(),
                g_worstMedian.us, kGoalUs);
  if (!g_worstLoad.scene.empty())
    std::printf("slowest scene build: %s, %.1f us\n", g_worstLoad.scene.c_str(), g_worstLoad.us);
  return 0;
}
