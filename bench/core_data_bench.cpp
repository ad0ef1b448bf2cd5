// The framework records on the hot paths: writing the session tracking record, and a level start from
// the integration events through the data module's listeners and the record updates.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/DataManager.h"
#include "core/GameEventManager.h"
#include "core/IServerTime.h"
#include "core/KivoGameManager.h"
#include "core/KivoMainThreadHost.h"
#include "core/TrackingData.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/SqlitePreferenceStore.h"

namespace {

namespace fs = std::filesystem;

// A root with the event and data modules, booted on an in-memory store (or the given one).
struct BootedRoot {
  // The store, the clock and the cleared statics are process-wide, so they are put in place before
  // the engine exists and the modules boot. Two roots alive at once would overwrite each other's
  // store and clock.
  explicit BootedRoot(std::shared_ptr<engine::IPreferenceStore> store = nullptr) {
    engine::PlayerPrefs::SetStore(std::move(store));
    kivo::ServerTime::SetSource(clock);
    kivo::TrackingData::ResetProcessState();
    kivo::KivoGameManager::ResetStatics();
    engine = std::make_unique<engine::Engine>();
    // One step object serves both the data settings and the root, so the two refer to the same
    // initialization step.
    auto step = std::make_shared<kivo::SDKInitializationStep>();
    step->SetName("Root");
    settings->SetModuleInitializationStep(step);
    container.BindInstance<kivo::GameEventManager, kivo::IGameEventManager>(events);
    container.BindInstance<kivo::GameEventSettings, kivo::IGameEventSettings>(
        std::make_shared<kivo::GameEventSettings>());
    container.BindInstance<kivo::DataManager, kivo::IDataManager>(data);
    container.BindInstance<kivo::DataSettings, kivo::IDataSettings>(settings);
    auto& rootObject = engine->CreateObject("KivoGameManager");
    // The object stays inactive while the component gets its host, step and container, and is
    // switched on once all three are set.
    rootObject.SetActive(false);
    root = &rootObject.AddComponent<kivo::KivoGameManager>();
    auto& host = engine->CreateObject("Host").AddComponent<kivo::KivoMainThreadHost>();
    root->SetMainThreadHost(&host);
    root->SetRootInitStep(step);
    root->Inject(container);
    rootObject.SetActive(true);
    // Frames run here until the root reports that it has started, which keeps the boot out of the
    // timed loops. The tracking record is used after that point.
    engine->RunUntil([this] { return root->Started(); }, 20);
    data->GetTracking()->Data()->ProcessAppContinue();
  }
  ~BootedRoot() {
    // Members are destroyed after this body, so without the explicit reset the engine and its
    // components would outlive the store, clock and statics cleared below.
    engine.reset();
    kivo::KivoGameManager::ResetStatics();
    kivo::ServerTime::SetSource(nullptr);
    engine::PlayerPrefs::SetStore(nullptr);
  }

  // Member initializers run before the constructor body, so the clock, events, data and settings
  // already exist when the body hands them out. The engine starts empty and is built there, after
  // the statics are reset.
  std::shared_ptr<kivo::ManualServerTime> clock = std::make_shared<kivo::ManualServerTime>();
  std::unique_ptr<engine::Engine> engine;
  kivo::DiContainer container;
  std::shared_ptr<kivo::GameEventManager> events = std::make_shared<kivo::GameEventManager>();
  std::shared_ptr<kivo::DataManager> data = std::make_shared<kivo::DataManager>();
  std::shared_ptr<kivo::DataSettings> settings = std::make_shared<kivo::DataSettings>();
  // Not owned: the component belongs to an object of the engine, so the pointer is dead once the
  // engine is reset.
  kivo::KivoGameManager* root = nullptr;
};

// A folder of its own for each benchmark run, removed with everything in it on destruction.
// Declare it before the BootedRoot that keeps a database in it: locals are destroyed in reverse,
// so the root lets go of the store before the folder is deleted.
struct TempFolder {
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "kivo-core-data-bench-XXXXXX").string();
    // mkdtemp writes the unique name over the X characters in place, so pattern holds the real
    // path afterwards.
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    path = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    // The error_code overload reports a failure through ec and not by a filesystem exception,
    // which must not leave a destructor.
    fs::remove_all(path, ec);
  }
  fs::path path;
};

void BM_SaveTrackingRecord(benchmark::State& state) {
  BootedRoot boot;
  auto tracking = boot.data->GetTracking();
  for (auto _ : state) tracking->SaveData();
}
BENCHMARK(BM_SaveTrackingRecord)->Unit(benchmark::kMicrosecond);

// The same on the SQLite store the app uses (each write is its own committed statement).
void BM_SaveTrackingRecordSqlite(benchmark::State& state) {
  TempFolder folder;
  BootedRoot boot(std::make_shared<engine::SqlitePreferenceStore>(folder.path / "prefs.db"));
  auto tracking = boot.data->GetTracking();
  for (auto _ : state) tracking->SaveData();
}
BENCHMARK(BM_SaveTrackingRecordSqlite)->Unit(benchmark::kMicrosecond);

// The store's own share of the above: the same text written as it is.
void BM_SqliteWriteTrackingText(benchmark::State& state) {
  TempFolder folder;
  BootedRoot boot(std::make_shared<engine::SqlitePreferenceStore>(folder.path / "prefs.db"));
  // Read once ahead of the loop, so the timed part is the write alone, without building the text
  // from the record.
  const std::string text = engine::PlayerPrefs::GetString("tracking_data");
  for (auto _ : state) engine::PlayerPrefs::SetString("tracking_data", text);
}
BENCHMARK(BM_SqliteWriteTrackingText)->Unit(benchmark::kMicrosecond);

// Times StartLevel alone. Each level is finished with the timer paused, so the next start does not
// meet a level still running, and the clock moves on by 1000 between the two events.
void BM_LevelStart(benchmark::State& state) {
  BootedRoot boot;
  auto& integration = boot.events->IntegrationEvents();
  for (auto _ : state) {
    integration.StartLevel(3, 120, {{"uniqueLevelID", "7"}});
    state.PauseTiming();
    boot.clock->Advance(1000);
    integration.FinishLevel(true, 3, 120, 1.0f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LevelStart)->Unit(benchmark::kMicrosecond);

// The same rounds as BM_LevelStart on a database file, so the difference between the two results
// is the store's share. What FinishLevel costs stays outside the timing here too.
void BM_LevelStartSqlite(benchmark::State& state) {
  TempFolder folder;
  BootedRoot boot(std::make_shared<engine::SqlitePreferenceStore>(folder.path / "prefs.db"));
  auto& integration = boot.events->IntegrationEvents();
  for (auto _ : state) {
    integration.StartLevel(3, 120, {{"uniqueLevelID", "7"}});
    state.PauseTiming();
    boot.clock->Advance(1000);
    integration.FinishLevel(true, 3, 120, 1.0f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LevelStartSqlite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
