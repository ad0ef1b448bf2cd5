// One frame of a skill level in the middle of play, from its scene file, headless on the fixed step.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/GameApp.h"
#include "flow/GameSettings.h"
#include "flow/StaticData.h"
#include "levels/skill/CrowdBus/CrowdLevelController.h"
#include "levels/skill/DrivingHospital/DrivingController.h"
#include "levels/skill/DrivingHospital/GameManager.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/ColliderPicker.h"
#include "platform/prefs/PlayerPrefs.h"

namespace {

// The game's types and assets on a fixed 1/60 s clock, the scene loaded, the finger held down.
class LevelFrame {
 public:
  explicit LevelFrame(const std::string& scene) {
    engine.SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
    engine::PlayerPrefs::SetStore(nullptr);
    app::RegisterAllTypes();
    engine::InstallMainCameraPicker();
    engine::InputSystem::Current().SetSource(script);
    engine::AssetDatabase::Current().SetRoot(KIVO_ASSETS_DIR);
    settings = engine::Resources::Load<kivo::GameSettings>("settings/GameSettings");
    engine::AssetDatabase::Current().RegisterScene(scene);
    kivo::StaticData::isStarted = true;  // later in a run: no overlay, no resume
    ok = engine.LoadSceneNow(scene);
    engine.Frame();
  }
  void HoldFinger() {
    script->Press({540, 1200}).Hold(1 << 30);
    engine.Frame();
  }

  engine::Engine engine;
  std::shared_ptr<engine::ScriptedInput> script = std::make_shared<engine::ScriptedInput>();
  std::shared_ptr<kivo::GameSettings> settings;
  bool ok = false;
};

// The ambulance driving on through its ten cars (every touch forgiven, no hospital), road and traffic
// recycling as they fall behind. Goal: at most 300 us a frame.
void BM_AmbulanceWithTrafficFrame(benchmark::State& state) {
  LevelFrame level("DrivingHospital");
  auto* gm = DrivingHospital::GameManager::instance.get();
  if (!level.ok || !gm || !level.settings) {
    state.SkipWithError("the ambulance level did not load");
    return;
  }
  level.settings->disableDoneButton = true;
  gm->CancelInvoke("LoadHospital");
  level.HoldFinger();
  level.engine.RunFrames(120);
  for (auto _ : state) level.engine.Frame();
  auto* ambulance = DrivingHospital::DrivingController::instance.get();
  if (!ambulance || ambulance->stop || !gm->gameStarted) state.SkipWithError("the ambulance is not driving");
  state.counters["held_s"] = ambulance ? ambulance->counter : 0.0f;
  level.settings->disableDoneButton = false;
}
BENCHMARK(BM_AmbulanceWithTrafficFrame)->Unit(benchmark::kMicrosecond);

// The crowd bus with 33 passengers walking on their agents (their points moved far off, so they keep
// walking). Goal: at most 300 us a frame.
void BM_CrowdBusWalkingFrame(benchmark::State& state) {
  LevelFrame level("CrowdBus");
  auto* crowd = engine::FindObjectOfType<CrowdBus::CrowdLevelController>();
  if (!level.ok || !crowd || crowd->_characters.size() < 33) {
    state.SkipWithError("the crowd bus did not load");
    return;
  }
  while (crowd->_characters.size() > 33) {
    crowd->_characters.back()->gameObject().SetActive(false);
    crowd->_characters.pop_back();
  }
  crowd->targetPositionsParent->transform().SetPosition({0.0f, 0.0f, 5000.0f});
  crowd->SetDestinations();
  level.HoldFinger();
  level.engine.RunFrames(30);
  for (auto _ : state) level.engine.Frame();
  int walking = 0;
  for (const auto& c : crowd->_characters) walking += c->Agent->walking() ? 1 : 0;
  state.counters["walking"] = walking;
}
BENCHMARK(BM_CrowdBusWalkingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
