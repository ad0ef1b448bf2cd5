/*
 * Measures three basic costs of the engine: a frame that updates 1,000 components, a message
 * delivered by name, and a frame that resumes 1,000 coroutines. Each benchmark builds its objects
 * on a local engine before the timed loop, and the two frame benchmarks also run one frame first,
 * so that setup is not measured.
 */
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"

using namespace engine;

namespace {

struct Empty : Component {
  void Update() override {}
};

struct Receiver : Component {
  // SendMessage finds the method by this string, so it must match the name that
  // BM_SendMessageByName sends.
  Receiver() { Expose("Ping", &Receiver::Ping); }
  void Ping() { benchmark::DoNotOptimize(++count); }
  int count = 0;
};

struct Waiter : Component {
  Routine Loop() {
    // The loop has no end, so the number of waiting routines stays at 1,000 however many frames
    // are timed.
    for (;;) co_await NextFrame();
  }
};

void BM_FrameWith1000EmptyUpdates(benchmark::State& state) {
  Engine engine;
  for (int i = 0; i < 1000; ++i) engine.CreateObject("O").AddComponent<Empty>();
  engine.Frame();
  for (auto _ : state) engine.Frame();
}
BENCHMARK(BM_FrameWith1000EmptyUpdates);

void BM_SendMessageByName(benchmark::State& state) {
  Engine engine;
  auto& o = engine.CreateObject("O");
  o.AddComponent<Empty>();
  o.AddComponent<Receiver>();
  for (auto _ : state) o.SendMessage("Ping");
}
BENCHMARK(BM_SendMessageByName);

// One frame with 1,000 routines that each resume once; divide by 1,000 for one resume.
void BM_RoutineResume(benchmark::State& state) {
  Engine engine;
  auto& o = engine.CreateObject("O");
  auto& w = o.AddComponent<Waiter>();
  for (int i = 0; i < 1000; ++i) w.StartCoroutine(w.Loop());
  engine.Frame();
  for (auto _ : state) engine.Frame();
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RoutineResume);

}  // namespace

BENCHMARK_MAIN();
