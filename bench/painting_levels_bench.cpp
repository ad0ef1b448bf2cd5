#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/Autoplayer.h"
#include "flow/FlowTypes.h"
#include "flow/GameSettings.h"
#include "flow/StaticData.h"
#include "kit/KitTypes.h"
#include "levels/LevelTypes.h"
#include "platform/anim/Animator.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/ColliderPicker.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

namespace {

// A painting level loaded from its scene file, later in a run (no overlay), with a finger that strokes
// over its largest painted surface every frame.
class PaintingLevel {
 public:
  PaintingLevel(const std::string& scene, const nlohmann::ordered_json& stroke) {
    engine.SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
    engine::PlayerPrefs::SetStore(nullptr);
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    kivo::StaticData::ResetRunTimeValues();
    engine::RegisterEngineTypes();
    engine::RegisterRenderTypes();
    engine::RegisterCameraTypes();
    engine::RegisterUiTypes();
    engine::RegisterAnimTypes();
    engine::RegisterAudioTypes();
    engine::RegisterPhysicsTypes();
    engine::InstallMainCameraPicker();
    kivo::RegisterFlowTypes();
    kivo::RegisterKitTypes();
    kivo::RegisterLevelTypes();
    engine::InputSystem::Current().SetSource(script);
    engine::AssetDatabase::Current().SetRoot(KIVO_ASSETS_DIR);
    engine::AssetDatabase::Current().RegisterScene(scene);
    kivo::StaticData::SetLevel(2);
    kivo::StaticData::SetLastScene(scene);
    kivo::StaticData::isStarted = true;
    engine.LoadSceneNow(scene);
    engine.RunFrames(2);
    std::string error;
    app::Autoplayer::AddSteps(*script, nlohmann::ordered_json::array({stroke}), error);
    engine.RunFrames(2);
  }
  ~PaintingLevel() { engine::PlayerPrefs::SetStore(nullptr); }
  void Frame() { engine.Frame(); }

 private:
  engine::Engine engine;
  std::shared_ptr<engine::ScriptedInput> script = std::make_shared<engine::ScriptedInput>();
};

using Json = nlohmann::ordered_json;

// Up and down over the surface for far longer than the benchmark runs, so every frame paints.
Json Stroke(const std::string& surface) {
  Json path = Json::array();
  for (int i = 0; i < 400; ++i) path.push_back({0.1 + 0.8 * ((i * 37) % 100) / 100.0, i % 2 == 0 ? 0.08 : 0.92});
  return {{"stroke", surface}, {"path", path}, {"frames", 1000000}};
}

void RunLevel(benchmark::State& state, const std::string& scene, const Json& stroke) {
  PaintingLevel level(scene, stroke);
  for (auto _ : state) level.Frame();
}

void BM_FaceMaskSpreading(benchmark::State& state) {
  RunLevel(state, "GetFaceMask", Stroke("Head/MaskLayer"));
}
void BM_WindowCleaning(benchmark::State& state) {
  RunLevel(state, "CleanerSpecial", Stroke("Window"));
}
void BM_RugVacuuming(benchmark::State& state) {
  Json drag = {{"drag", Json::array()}, {"frames", 1000000}};
  for (int i = 0; i < 400; ++i) drag["drag"].push_back({i % 2 == 0 ? 100 : 980, 1000});
  RunLevel(state, "CleanerMessyHome", drag);
}
// The pencil paints the picture's largest texture while the finger is held.
void BM_PictureTracing(benchmark::State& state) {
  RunLevel(state, "ColorWithBaby", {{"hold", "Picture"}, {"seconds", 100000}});
}
void BM_FreeDrawing(benchmark::State& state) {
  RunLevel(state, "DrawWithBabyMiniGame", Stroke("Paper1"));
}

}  // namespace

BENCHMARK(BM_FaceMaskSpreading)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowCleaning)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RugVacuuming)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PictureTracing)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreeDrawing)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
