// Framework core: game event dispatch and main-thread posting under contention.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "core/GameEventManager.h"
#include "core/KivoMainThreadHost.h"
#include "platform/engine/Engine.h"

namespace {

// Each of the ten handlers adds the payload's length, 4 strings, so once all of them have run one
// dispatch has raised heard by 40.
void BM_DispatchGameEventToTenListeners(benchmark::State& state) {
  kivo::GameEventManager bus;
  bus.Initialize(std::make_shared<kivo::GameEventSettings>());
  int64_t heard = 0;
  for (int i = 0; i < 10; ++i)
    bus.SubscribeGameEvent(
        kivo::GameEventType::OnLevelStarted,
        kivo::OnGameEventSent([&heard](const kivo::GameEventData& d) { heard += static_cast<int64_t>(d->size()); }));
  const kivo::GameEventData payload = std::vector<std::string>{"3", "120", "uniqueLevelID", "7"};
  for (auto _ : state) {
    bus.DispatchGameEvent(kivo::GameEventType::OnLevelStarted, payload);
    benchmark::DoNotOptimize(heard);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchGameEventToTenListeners);

// 1,000,000 posts from 4 threads, then the drains that run them all; items are posts.
void BM_MainThreadPostsFromFourThreads(benchmark::State& state) {
  constexpr int kThreads = 4;
  constexpr int kPosts = 1'000'000;
  engine::Engine e;
  auto& host = e.CreateObject("Host").AddComponent<kivo::KivoMainThreadHost>();
  for (auto _ : state) {
    // Declared inside the loop, so each iteration counts from zero. The callbacks hold a reference
    // to it and must all have run before the iteration ends.
    std::atomic<int64_t> ran{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        // 250,000 posts per thread; kPosts must stay divisible by kThreads, or the total falls
        // short of it and the check below reports lost posts.
        for (int i = 0; i < kPosts / kThreads; ++i)
          host.AddMainThreadCallback([&ran] { ran.fetch_add(1, std::memory_order_relaxed); }, 0, false);
      });
    // Joining first puts every post in before the drains; one that came after the first Update
    // would miss the run in the second.
    for (auto& th : threads) th.join();
    host.Update();  // moves the posts into the list
    host.Update();  // runs them
    if (ran.load() != kPosts) state.SkipWithError("posts were lost");
  }
  state.SetItemsProcessed(state.iterations() * kPosts);
}
// Wall time, because the posting happens on other threads, whose work the main thread's CPU time
// leaves out.
BENCHMARK(BM_MainThreadPostsFromFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
