// One frame of each painting and drawing level while the player paints: the level loaded from its scene
// file later in a run (no overlay), headless on the fixed step, with a finger that paints every frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "flow/FlowTypes.h"
#include "flow/GameSettings.h"
#include "flow/StaticData.h"
#include "kit/ColoringHelper.h"
#include "kit/KitTypes.h"
#include "levels/LevelTypes.h"
#include "levels/skill/ExtinguishFire/GameManager.h"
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

using namespace engine;
using Json = nlohmann::ordered_json;

class PaintingLevel {
 public:
  explicit PaintingLevel(const std::string& scene) {
    engine.SetClock(std::make_unique<FixedStepClock>(1.0 / 60.0));
    PlayerPrefs::SetStore(nullptr);
    Application::SetPlatform(RuntimePlatform::Android);
    kivo::StaticData::ResetRunTimeValues();
    RegisterEngineTypes();
    RegisterRenderTypes();
    RegisterCameraTypes();
    RegisterUiTypes();
    RegisterAnimTypes();
    RegisterAudioTypes();
    RegisterPhysicsTypes();
    InstallMainCameraPicker();
    kivo::RegisterFlowTypes();
    kivo::RegisterKitTypes();
    kivo::RegisterLevelTypes();
    InputSystem::Current().SetSource(script);
    AssetDatabase::Current().SetRoot(KIVO_ASSETS_DIR);
    AssetDatabase::Current().RegisterScene(scene);
    kivo::StaticData::SetLevel(2);
    kivo::StaticData::SetLastScene(scene);
    kivo::StaticData::isStarted = true;
    loaded = engine.LoadSceneNow(scene);
  }
  ~PaintingLevel() { PlayerPrefs::SetStore(nullptr); }

  // A play-through step that keeps the finger painting.
  void Play(const Json& step) {
    engine.RunFrames(2);
    std::string error;
    app::Autoplayer::AddSteps(*script, Json::array({step}), error);
    engine.RunFrames(2);
  }

  // A zigzag drag over the middle of the object at `path`, once `opening` seconds have run; `spray`
  // holds the finger on the object's centre instead. False when the object or the camera is missing.
  bool Zigzag(const std::string& path, double opening, bool spray) {
    engine.RunSeconds(opening);
    GameObject* surface = ScriptedInput::FindActive(path);
    Camera* cam = Camera::main();
    if (!surface || !cam) return false;
    const Vec3 c = surface->transform().position();
    const Vec3 s = surface->transform().lossyScale();
    std::vector<Vec2> points;
    for (int i = 0; i < 4000; ++i) {
      const float x = c.x + s.x * (static_cast<float>(i % 16) / 16.0f - 0.45f) * 0.9f;
      const float y = c.y + s.y * ((i % 2 == 0) ? -0.4f : 0.4f);
      const Vec3 p = spray ? cam->WorldToScreenPoint(c) : cam->WorldToScreenPoint({x, y, c.z});
      points.push_back({p.x, p.y});
    }
    script->Drag(points, 4000 * 30);
    engine.RunFrames(30);
    return true;
  }

  Engine engine;
  std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
  bool loaded = false;
};

// --- The colouring-coverage levels: a zigzag over the level's paintable surface, or the fire sprayed ---

struct CoverageLevel {
  const char* scene;
  const char* surface;  // the object painted on; empty: the fire level, sprayed at its first fire
};

constexpr CoverageLevel kCoverageLevels[] = {
    {"ColoringWall", "Room/Walls/WallPink"},
    {"CleaningFurniture", "Room/Cabinet"},
    {"ExtinguishFire", ""},
};

void BM_PaintLevelFrameWhilePainting(benchmark::State& state) {
  const CoverageLevel& level = kCoverageLevels[state.range(0)];
  state.SetLabel(level.scene);
  PaintingLevel frame(level.scene);
  const bool fire = level.surface[0] == 0;
  // The fires never go out, so the level sprays for as long as the benchmark runs.
  if (frame.loaded && ExtinguishFire::GameManager::instance)
    for (const auto& f : ExtinguishFire::GameManager::instance->fires)
      if (auto* burn = f ? f->GetComponent<ExtinguishFire::FireController>() : nullptr) burn->maxTime = 1e9f;
  if (!frame.loaded || !frame.Zigzag(fire ? "Room/Fires/Fire1" : level.surface, fire ? 5.0 : 0.5, fire)) {
    state.SkipWithError("the level did not start");
    return;
  }
  for (auto _ : state) frame.engine.Frame();
  if (kivo::ColoringHelper::instance)
    state.counters["rows"] = static_cast<double>(kivo::ColoringHelper::instance->xval->size());
  if (frame.engine.activeScene().name() != level.scene) state.SkipWithError("the level ended while painting");
}
BENCHMARK(BM_PaintLevelFrameWhilePainting)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// --- The other painting levels, played by their own play-through steps ---

void RunLevel(benchmark::State& state, const std::string& scene, const Json& step) {
  PaintingLevel level(scene);
  level.Play(step);
  for (auto _ : state) level.engine.Frame();
}

// Up and down over the surface for far longer than the benchmark runs, so every frame paints.
Json Stroke(const std::string& surface) {
  Json path = Json::array();
  for (int i = 0; i < 400; ++i) path.push_back({0.1 + 0.8 * ((i * 37) % 100) / 100.0, i % 2 == 0 ? 0.08 : 0.92});
  return {{"stroke", surface}, {"path", path}, {"frames", 1000000}};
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
