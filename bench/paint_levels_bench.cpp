// One frame of each painting-coverage level while the player paints: a stroke moves every frame over the
// level's paintable surface (its largest texture) or, in the fire level, sprays.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/FlowTypes.h"
#include "flow/GameSettings.h"
#include "flow/StaticData.h"
#include "kit/ColoringHelper.h"
#include "kit/KitTypes.h"
#include "levels/LevelTypes.h"
#include "levels/skill/ExtinguishFire/GameManager.h"
#include "platform/anim/Animator.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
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

struct Level {
  const char* scene;
  const char* surface;  // the object painted on; empty: the fire level, sprayed at its first fire
};

constexpr Level kLevels[] = {
    {"ColoringWall", "Room/Walls/WallPink"},
    {"CleaningFurniture", "Room/Cabinet"},
    {"ExtinguishFire", ""},
};

// The level loaded later in a run (no overlay), played until its tool is in hand.
class LevelFrame {
 public:
  explicit LevelFrame(const Level& level) {
    engine.SetClock(std::make_unique<FixedStepClock>(1.0 / 60.0));
    PlayerPrefs::SetStore(nullptr);
    kivo::StaticData::ResetRunTimeValues();
    kivo::StaticData::isStarted = true;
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
    AssetDatabase::Current().RegisterScene(level.scene);
    kivo::StaticData::SetLastScene(level.scene);
    if (!engine.LoadSceneNow(level.scene)) return;
    // The fires never go out, so the level sprays for as long as the benchmark runs.
    if (ExtinguishFire::GameManager::instance)
      for (const auto& fire : ExtinguishFire::GameManager::instance->fires)
        if (auto* burn = fire ? fire->GetComponent<ExtinguishFire::FireController>() : nullptr) burn->maxTime = 1e9f;
    engine.RunSeconds(level.surface[0] ? 0.5 : 5.0);  // the fire level's opening
    const std::string target = level.surface[0] ? level.surface : "Room/Fires/Fire1";
    GameObject* surface = ScriptedInput::FindActive(target);
    Camera* cam = Camera::main();
    if (!surface || !cam) return;
    // A zigzag over the surface's middle, endless for the benchmark's needs.
    const Vec3 c = surface->transform().position();
    const Vec3 s = surface->transform().lossyScale();
    std::vector<Vec2> path;
    for (int i = 0; i < 4000; ++i) {
      const float x = c.x + s.x * (static_cast<float>(i % 16) / 16.0f - 0.45f) * 0.9f;
      const float y = c.y + s.y * ((i % 2 == 0) ? -0.4f : 0.4f);
      const Vec3 p = level.surface[0] ? cam->WorldToScreenPoint({x, y, c.z}) : cam->WorldToScreenPoint(c);
      path.push_back({p.x, p.y});
    }
    script->Drag(path, 4000 * 30);
    engine.RunFrames(30);
    ready = true;
  }
  ~LevelFrame() { PlayerPrefs::SetStore(nullptr); }

  Engine engine;
  std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
  bool ready = false;
};

void BM_PaintLevelFrameWhilePainting(benchmark::State& state) {
  const Level& level = kLevels[state.range(0)];
  state.SetLabel(level.scene);
  LevelFrame frame(level);
  if (!frame.ready) {
    state.SkipWithError("the level did not start");
    return;
  }
  for (auto _ : state) frame.engine.Frame();
  if (kivo::ColoringHelper::instance)
    state.counters["rows"] = static_cast<double>(kivo::ColoringHelper::instance->xval->size());
  if (frame.engine.activeScene().name() != level.scene) state.SkipWithError("the level ended while painting");
}
BENCHMARK(BM_PaintLevelFrameWhilePainting)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
