/*
 * Times single preference operations on a SQLite store: a read straight from it, a read through
 * PlayerPrefs, and a write. Each benchmark builds its own TempStore, so setup and removal stay
 * outside the timed loop.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// A SQLite store in a fresh temporary folder, removed afterwards.
struct TempStore {
  TempStore() {
    std::string pattern = (fs::temp_directory_path() / "kivo-prefs-bench-XXXXXX").string();
    // mkdtemp fills in the X's inside pattern itself, so the folder name is read only after this
    // call.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    folder = pattern;
    store = std::make_shared<engine::SqlitePreferenceStore>(folder / "prefs.db");
  }
  ~TempStore() {
    // Let go of the store before its database's folder is deleted.
    store.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  fs::path folder;
  std::shared_ptr<engine::SqlitePreferenceStore> store;
};

void BM_SqliteCachedGetInt(benchmark::State& state) {
  TempStore temp;
  for (int i = 0; i < 100; ++i) temp.store->SetInt("key" + std::to_string(i), i);
  for (auto _ : state) benchmark::DoNotOptimize(temp.store->GetInt("key42"));
}
BENCHMARK(BM_SqliteCachedGetInt);

void BM_PlayerPrefsCachedGetInt(benchmark::State& state) {
  TempStore temp;
  engine::PlayerPrefs::SetStore(temp.store);
  engine::PlayerPrefs::SetInt("coins", 7);
  for (auto _ : state) benchmark::DoNotOptimize(engine::PlayerPrefs::GetInt("coins"));
  // Detach the store before temp goes out of scope and deletes its folder.
  engine::PlayerPrefs::SetStore(nullptr);
}
BENCHMARK(BM_PlayerPrefsCachedGetInt);

void BM_SqliteDurableSetInt(benchmark::State& state) {
  TempStore temp;
  int32_t value = 0;
  // The value grows each time, so no write repeats the stored number.
  for (auto _ : state) temp.store->SetInt("coins", ++value);
}
BENCHMARK(BM_SqliteDurableSetInt);

}  // namespace

BENCHMARK_MAIN();
