#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/TempFolder.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonFields.h"

using namespace engine;

namespace {

// One layer of `states` states in a ring: each goes on to the next on a trigger, and any state goes back
// to the first on another.
Json RingController(int64_t states) {
  Json list = Json::array();
  for (int64_t i = 0; i < states; ++i) {
    list.push_back({{"name", "S" + std::to_string(i)},
                    {"length", 1.0},
                    {"transitions",
                     {{{"to", "S" + std::to_string((i + 1) % states)},
                       {"conditions", {{{"parameter", "Next"}, {"mode", "If"}}}}}}}});
  }
  return {{"parameters", {{{"name", "Next"}, {"type", "Trigger"}}, {{"name", "Reset"}, {"type", "Trigger"}}}},
          {"layers",
           {{{"name", "Base Layer"},
             {"defaultState", "S" + std::to_string(states / 2)},
             {"states", std::move(list)},
             {"anyState", {{{"to", "S0"}, {"conditions", {{{"parameter", "Reset"}, {"mode", "If"}}}}}}}}}}};
}

// Turning the names of every transition into indices.
void BM_ResolveController(benchmark::State& state) {
  Engine engine;
  const Json doc = RingController(state.range(0));
  AnimatorController controller;
  JsonFieldReader reader(doc, nullptr);
  controller.Bind(reader);
  for (auto _ : state) {
    if (!controller.Resolve()) state.SkipWithError("resolve failed");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ResolveController)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The whole load of a controller asset of 100k states: reading, parsing, binding and resolving.
void BM_LoadControllerOf100kStates(benchmark::State& state) {
  bench::TempFolder folder("kivo-anim-bench");
  std::filesystem::create_directories(folder.path / "resources/anim");
  std::ofstream(folder.path / "resources/anim/Ring.json")
      << Json{{"type", "AnimatorController"}, {"fields", RingController(100000)}}.dump();
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<Engine>();
    RegisterAnimTypes();
    AssetDatabase::Current().SetRoot(folder.path);
    state.ResumeTiming();
    if (!AssetDatabase::Current().LoadAsset("anim/Ring")) state.SkipWithError("load failed");
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadControllerOf100kStates)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
