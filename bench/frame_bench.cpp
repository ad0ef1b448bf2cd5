/*
 * Measures one engine frame of a large, mixed scene, with UI, models, animation, colliders and a
 * running autoplayer together. StoryFrame builds the scene in its constructor and runs ten frames
 * to settle it; the benchmarks then time single frames. The second benchmark adds inactive objects
 * to the same scene, so its results can be set against the first to see what hidden objects cost.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/Autoplayer.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonFields.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderPicker.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiTypes.h"

using namespace engine;
using Json = nlohmann::ordered_json;

namespace {

struct Blinker : Component {
  void Update() override { benchmark::DoNotOptimize(++frames); }
  int frames = 0;
};

// Builds a two-second loop that moves a child named Head up by 0.05 and back. The first and last
// keys are equal, so the loop closes without a jump. The fields are bound from the JSON before
// Resolve is called, and the one controller is shared by all ten characters.
std::shared_ptr<AnimatorController> Bobbing() {
  auto controller = std::make_shared<AnimatorController>();
  Json doc = Json::parse(R"({"layers": [{"states": [{"name": "Idle", "length": 2, "loop": true, "curves": [
      {"path": "Head", "property": "localPosition", "keys": [{"time": 0, "value": [0, 1.6, 0]},
                                                           {"time": 1, "value": [0, 1.65, 0]},
                                                           {"time": 2, "value": [0, 1.6, 0]}]}]}]}]})");
  JsonFieldReader reader(doc, nullptr);
  controller->Bind(reader);
  controller->Resolve();
  return controller;
}

// A story scene grown to 2,000 objects: a canvas of 300 graphics in 20 panels (buttons and texts among
// them, three panels laid out by groups, five hidden pages), a camera, 1,700 objects of models with their
// renderers, 20 colliders, 10 animated characters and 30 behaviours; the autoplayer taps a button with
// the game's popup watchers on.
class StoryFrame {
 public:
  // `hidden` more objects wait in inactive pages and props (half UI graphics, half behaviours).
  explicit StoryFrame(int hidden = 0) {
    RegisterUiTypes();
    RegisterCameraTypes();
    auto& cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 1.5f, -8});
    cam.AddComponent<Camera>();
    InstallMainCameraPicker();

    auto& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    int graphics = 0;
    for (int p = 0; p < 20; ++p) {
      auto& panel = GameObject::Create("Panel" + std::to_string(p), &canvas);
      RequireRectTransform(panel).SetSizeDelta({1000, 1800});
      // Panels 0, 7 and 14.
      if (p % 7 == 0) panel.AddComponent<VerticalLayoutGroup>();
      for (int e = 0; e < 15; ++e, ++graphics) {
        auto& o = GameObject::Create("Item" + std::to_string(e), &panel);
        auto& rt = RequireRectTransform(o);
        rt.SetSizeDelta({180, 90});
        // Four columns, 200 apart, in rows 100 apart: Item5 is in column 1 of row 1, at (-100,
        // -100).
        rt.SetAnchoredPosition({static_cast<float>(e % 4) * 200 - 300, static_cast<float>(e / 4) * 100 - 200});
        // The 15 items of a panel become 3 buttons (0, 5, 10), 3 texts (1, 6, 11) and 9 plain
        // images. The autoplayer's taps rely on Item5 being a button.
        if (e % 5 == 0) {
          o.AddComponent<Image>();
          o.AddComponent<Button>();
        } else if (e % 5 == 1) {
          o.AddComponent<Text>().SetText("Answer");
        } else {
          o.AddComponent<Image>();
        }
      }
      if (p >= 15) panel.SetActive(false);  // the hidden pages
    }
    benchmark::DoNotOptimize(graphics);

    auto controller = Bobbing();
    int objects = 0;
    for (int m = 0; m < 10; ++m) {
      auto& model = GameObject::Create("Character" + std::to_string(m));
      model.transform().SetPosition({static_cast<float>(m) - 5, 0, 0});
      auto& head = GameObject::Create("Head", &model);
      head.AddComponent<MeshRenderer>();
      model.AddComponent<Animator>().SetRuntimeAnimatorController(controller);
      // 168 bones, a head and the model itself make 170 objects per character, 1,700 for the ten.
      for (int b = 0; b < 168; ++b, ++objects) {
        // The first eight bones hang directly on the model, which then has nine children with the
        // head, so the index b % 8 is in range for the later ones. Bone 8 goes under child 0, bone
        // 9 under child 1, and so on, which makes the hierarchy three levels deep.
        auto& bone = GameObject::Create("Bone" + std::to_string(b), b < 8 ? &model : model.children()[b % 8]);
        bone.AddComponent<MeshRenderer>();
        // Two colliders and three behaviours per character give the 20 and 30 of the whole scene.
        if (b == 0 || b == 1) bone.AddComponent<BoxCollider>();
        if (b < 3) bone.AddComponent<Blinker>();
      }
    }
    benchmark::DoNotOptimize(objects);

    // Both parents are created even when hidden is 0, so the scenes differ just in the number of
    // children below them.
    auto& page = GameObject::Create("HiddenPage", &canvas);
    auto& props = GameObject::Create("HiddenProps");
    for (int i = 0; i < hidden; ++i) {
      if (i % 2 == 0) {
        GameObject::Create("Tile", &page).AddComponent<Image>();
      } else {
        GameObject::Create("Prop", &props).AddComponent<Blinker>();
      }
    }
    // Switched off after they are filled and before the first frame runs, so the behaviours below
    // do not take part in any frame.
    page.SetActive(false);
    props.SetActive(false);

    // Taps on a button, over and over, as a play-through.
    Json steps = Json::array();
    // The target must be able to take a tap: Panel3 is neither hidden nor moved about by a layout
    // group, and Item5 has a Button. The list is long so that steps remain while frames are being
    // timed.
    for (int i = 0; i < 100000; ++i) steps.push_back({{"tap", "Canvas/Panel3/Item5"}});
    // This scene creates no object at the watched path, so the watcher adds the cost of looking
    // for the popup without a tap of its own.
    Json watchers = Json::parse(R"({"watch": [{"when": "NewConsentCanvas/NewConsentPopUp",
                                              "tap": "NewConsentCanvas/NewConsentPopUp/Panel/ButtonYes"}]})");
    autoplayer = std::make_unique<app::Autoplayer>(engine, &watchers);
    autoplayer->PlayScene("Story", steps);
    engine.RunFrames(10);
  }

  // Declared before the autoplayer, which is built on it, so the engine is constructed first and
  // destroyed last.
  Engine engine;
  std::unique_ptr<app::Autoplayer> autoplayer;
};

void BM_StorySceneFrame2000Objects(benchmark::State& state) {
  StoryFrame scene;
  size_t live = scene.engine.liveObjectCount();
  for (auto _ : state) scene.engine.Frame();
  state.counters["objects"] = static_cast<double>(live);
}
BENCHMARK(BM_StorySceneFrame2000Objects)->Unit(benchmark::kMicrosecond);

// The same frame with thousands more objects that are not active: its cost stays with what is live.
void BM_StorySceneFrameWithHiddenObjects(benchmark::State& state) {
  // The argument is the number of hidden objects, 2,000 or 8,000, split evenly: 2,000 gives 1,000
  // images and 1,000 behaviours.
  StoryFrame scene(static_cast<int>(state.range(0)));
  size_t live = scene.engine.liveObjectCount();
  for (auto _ : state) scene.engine.Frame();
  state.counters["objects"] = static_cast<double>(live);
}
BENCHMARK(BM_StorySceneFrameWithHiddenObjects)->Arg(2000)->Arg(8000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
