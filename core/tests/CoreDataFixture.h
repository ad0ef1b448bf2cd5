/*
 * Boots the real event, data, catalog and A/B modules under a root without loading a scene, and
 * records the game events they publish. A test first adjusts the settings, configuration or step
 * maker, then calls Boot, which wires the container, activates the root and runs frames until it
 * has started. Restart repeats this with new modules while the preference store and the clock
 * carry over, so persistence can be checked across launches. Several of the parts live in
 * process-wide state, which is reset around each test.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ABTestingManager.h"
#include "core/CoreDataTypes.h"
#include "core/DataManager.h"
#include "core/GameEventManager.h"
#include "core/GameModManager.h"
#include "core/IKivoPlatform.h"
#include "core/IServerTime.h"
#include "core/KivoGameManager.h"
#include "core/KivoMainThreadHost.h"
#include "core/KivoSDKInitializationStep.h"
#include "core/TrackingData.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/RemoteConfigService.h"

namespace coredata {

// Every game event published, in order, as "type:item,item,..." (absent payload: "type:-").
class EventJournal {
 public:
  // Subscribes to every type from 0 up to kGameEventTypeCount, so an event type added inside that
  // range is recorded without a change here.
  void Listen(kivo::IGameEventManager& events) {
    for (int t = 0; t < kivo::kGameEventTypeCount; ++t) {
      auto type = static_cast<kivo::GameEventType>(t);
      // The handler keeps a pointer to this journal, so the journal must stay at the same address
      // for as long as the manager can publish.
      events.SubscribeGameEvent(type, kivo::OnGameEventSent([this, type](const kivo::GameEventData& data) {
                                  entries.push_back({type, data});
                                }));
    }
  }
  // Payloads of one type in publishing order. An absent payload comes back as an empty list, so a
  // test that must tell absent from empty has to look at entries directly.
  std::vector<std::vector<std::string>> Of(kivo::GameEventType type) const {
    std::vector<std::vector<std::string>> out;
    for (const auto& e : entries)
      if (e.type == type) out.push_back(e.data.value_or(std::vector<std::string>{}));
    return out;
  }
  std::vector<kivo::GameEventType> Types() const {
    std::vector<kivo::GameEventType> out;
    for (const auto& e : entries) out.push_back(e.type);
    return out;
  }
  void Clear() { entries.clear(); }

  struct Entry {
    kivo::GameEventType type;
    kivo::GameEventData data;
  };
  std::vector<Entry> entries;
};

// A fresh engine, an empty in-memory preference store, a server clock the test moves, and a root
// holding the real event, data, catalog and A/B modules (the rest unbound). The data and A/B modules
// wait on their own steps, which the root's step depends on.
class CoreDataFixture : public ::testing::Test {
 protected:
  // The members are already built when this body runs, so the engine, modules and clock exist
  // before the process-wide state is reset. Boot is left to the test, which can change settings
  // first.
  CoreDataFixture() {
    engine::PlayerPrefs::SetStore(nullptr);
    kivo::ServerTime::SetSource(clock);
    kivo::TrackingData::ResetProcessState();
    kivo::KivoGameManager::ResetStatics();
    kivo::IKivoPlatform::SetCurrent(nullptr);
    kivo::KivoSDKInitializationStep::SetTrackingReadout({});
    services::RemoteConfigService::Reset();
    // A fixed seed makes random draws repeat from run to run.
    engine::Random::InitState(7);
    kivo::RegisterCoreDataTypes();
  }
  // The engine goes first, so its components are torn down while the test clock and the preference
  // store are still installed.
  ~CoreDataFixture() override {
    engine.reset();
    kivo::KivoGameManager::ResetStatics();
    kivo::ServerTime::SetSource(nullptr);
    services::RemoteConfigService::Reset();
    engine::PlayerPrefs::SetStore(nullptr);
  }

  // A new launch on the same preference store: a fresh engine, root and modules, fresh process state.
  void Restart() {
    // Both pointers refer to components inside the engine, so they are cleared before it is
    // destroyed. The store, the clock, the remote configuration service and the catalog and A/B
    // settings are not touched and carry over to the new launch.
    root = nullptr;
    host = nullptr;
    journal.Clear();
    // The old container still holds the previous modules, and Boot binds into this member again,
    // so it has to start empty.
    container = kivo::DiContainer();
    engine.reset();
    kivo::KivoGameManager::ResetStatics();
    kivo::TrackingData::ResetProcessState();
    engine = std::make_unique<engine::Engine>();
    events = std::make_shared<kivo::GameEventManager>();
    data = std::make_shared<kivo::DataManager>();
    dataSettings = std::make_shared<kivo::DataSettings>();
    catalog = std::make_shared<kivo::GameModManager>();
    ab = std::make_shared<kivo::ABTestingManager>();
    Boot();
  }

  // Builds the root and runs frames until the framework has started.
  void Boot() {
    dataStep = Step("DataStep");
    // The maker is called on every Boot, so a restart can get a new step instead of one that has
    // already completed.
    abStep = abStepKind ? abStepKind() : Step("ABStep");
    auto rootStep = Step("RootStep");
    rootStep->SetDependencies({dataStep, abStep});
    // The steps are handed to the settings before the root is activated, because the modules
    // receive these settings in the first frame.
    dataSettings->SetModuleInitializationStep(dataStep);
    abSettings->SetModuleInitializationStep(abStep);

    // Each instance is bound under its class and its interface, so either type resolves to the
    // same object.
    container.BindInstance<kivo::GameEventManager, kivo::IGameEventManager>(events);
    container.BindInstance<kivo::GameEventSettings, kivo::IGameEventSettings>(
        std::make_shared<kivo::GameEventSettings>());
    container.BindInstance<kivo::DataManager, kivo::IDataManager>(data);
    container.BindInstance<kivo::DataSettings, kivo::IDataSettings>(dataSettings);
    container.BindInstance<kivo::GameModManager, kivo::IGameModManager>(catalog);
    container.BindInstance<kivo::GameModSettings, kivo::IGameModSettings>(catalogSettings);
    container.BindInstance<kivo::ABTestingManager, kivo::IABTestingManager>(ab);
    container.BindInstance<kivo::ABTestingSettings, kivo::IABTestingSettings>(abSettings);

    auto& rootObject = engine->CreateObject("KivoGameManager");
    // Root and host stay inactive until the host, step, configuration and modules are set. The
    // root is then activated ahead of the host.
    rootObject.SetActive(false);
    root = &rootObject.AddComponent<kivo::KivoGameManager>();
    auto& hostObject = engine->CreateObject("MainThreadHost");
    hostObject.SetActive(false);
    host = &hostObject.AddComponent<kivo::KivoMainThreadHost>();
    root->SetMainThreadHost(host);
    root->SetRootInitStep(rootStep);
    root->kivoGlobalConfig = config;
    root->Inject(container);
    rootObject.SetActive(true);
    hostObject.SetActive(true);
    engine->Frame();  // Start: the modules get their settings
    // Subscribing comes after the first frame, so events published during that frame are missing
    // from the journal.
    journal.Listen(*events);
    // Remote-configuration answers come from the service's worker thread.
    ASSERT_TRUE(engine->RunUntil(
        [this] {
          // Waiting for the worker inside the condition means that each check sees its finished
          // answers, so the outcome does not hang on thread timing. The root has to start within
          // the limit of 50.
          services::RemoteConfigService::Current()->WaitIdle();
          return root->Started();
        },
        50));
  }

  static std::shared_ptr<kivo::SDKInitializationStep> Step(const std::string& name) {
    auto step = std::make_shared<kivo::SDKInitializationStep>();
    step->SetName(name);
    return step;
  }

  // These shortcuts ask the current module on each call, so after Restart they give the new
  // launch's records; a pointer kept from before still refers to the old ones.
  std::shared_ptr<kivo::TrackingData> Tracking() { return data->GetTracking()->Data(); }
  std::shared_ptr<kivo::LevelData> Level() { return data->GetLevelData()->Data(); }
  std::shared_ptr<kivo::SessionData> Session() { return data->GetSessionData()->Data(); }
  std::shared_ptr<kivo::AdvertisementData> Ad() { return data->GetAdData()->Data(); }
  kivo::IntegrationEvents& Integration() { return events->IntegrationEvents(); }

  // Time starts at a fixed value and does not follow the wall clock. Restart keeps this clock, so
  // a test can move it between two launches.
  std::shared_ptr<kivo::ManualServerTime> clock = std::make_shared<kivo::ManualServerTime>(1'700'000'000'000);
  std::unique_ptr<engine::Engine> engine = std::make_unique<engine::Engine>();
  engine::LogCapture log;
  std::shared_ptr<kivo::KivoGlobalConfig> config = std::make_shared<kivo::KivoGlobalConfig>();
  kivo::DiContainer container;
  std::shared_ptr<kivo::GameEventManager> events = std::make_shared<kivo::GameEventManager>();
  std::shared_ptr<kivo::DataManager> data = std::make_shared<kivo::DataManager>();
  std::shared_ptr<kivo::DataSettings> dataSettings = std::make_shared<kivo::DataSettings>();
  std::shared_ptr<kivo::GameModManager> catalog = std::make_shared<kivo::GameModManager>();
  std::shared_ptr<kivo::GameModSettings> catalogSettings = std::make_shared<kivo::GameModSettings>();
  std::shared_ptr<kivo::ABTestingManager> ab = std::make_shared<kivo::ABTestingManager>();
  std::shared_ptr<kivo::ABTestingSettings> abSettings = std::make_shared<kivo::ABTestingSettings>();
  std::shared_ptr<kivo::SDKInitializationStep> dataStep, abStep;
  // Makes the A/B module's step when set (else a step that completes at once).
  std::function<std::shared_ptr<kivo::SDKInitializationStep>()> abStepKind;
  // Not owned: the engine's objects hold both components, and the pointers are null until Boot has
  // run.
  kivo::KivoGameManager* root = nullptr;
  kivo::KivoMainThreadHost* host = nullptr;
  EventJournal journal;
};

}  // namespace coredata
