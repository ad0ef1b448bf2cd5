/*
 * Runs JSON step lists through the autoplayer against small scenes built in code, and checks what
 * the objects in them received. The fixture makes its script the input system's source; Play adds
 * steps to that script and runs the engine until they are used up. Tests that span scenes or ads
 * drive an Autoplayer through PlayScene instead. Colliders report back through Touched, UI
 * elements through their listeners. The last test plays nothing and compares the messages for
 * steps that are refused.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Autoplayer.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonFields.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderPicker.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshPrimitives.h"
#include "platform/services/MediationSdk.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiTypes.h"

using namespace engine;
using Json = nlohmann::ordered_json;

namespace {

// What the pointer does on a scene object's collider, with the texture coordinates under it.
class Touched : public Component, public ColliderPointerHandler {
 public:
  void OnMouseDown() override { Note("down"); }
  void OnMouseDrag() override { Note("drag"); }
  void OnMouseUp() override { Note("up"); }
  // Records the call, then casts a ray through the current pointer position. Only a hit adds to
  // uvs, so after a miss uvs is shorter than calls and their indices no longer match.
  void Note(const char* what) {
    calls.push_back(what);
    RaycastHit hit;
    if (Physics::Raycast(Camera::main()->ScreenPointToRay(Vec2(Input::mousePosition())), hit))
      uvs.push_back(hit.textureCoord);
  }
  std::vector<std::string> calls;
  std::vector<Vec2> uvs;
};

// A portrait screen with an overlay canvas and a camera that looks at the origin from 10 units away.
class AutoplayerTest : public ::testing::Test {
 protected:
  AutoplayerTest() {
    RegisterUiTypes();
    RegisterCameraTypes();
    InputSystem::Current().SetSource(script);
    InstallMainCameraPicker();
    auto& cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>();
  }
  // Adds the steps to the fixture's one script, so a second call in a test continues with the same
  // input. The result is false both when the steps are refused, with the reason already reported
  // as a failure, and when the script is not done within the bound of 2000; callers therefore
  // assert on it.
  bool Play(const char* steps) {
    std::string error;
    if (!app::Autoplayer::AddSteps(*script, Json::parse(steps), error)) {
      ADD_FAILURE() << error;
      return false;
    }
    return engine.RunUntil([&] { return script->done(); }, 2000);
  }
  GameObject& Box(const char* name, Vec3 at) {
    auto& o = GameObject::Create(name);
    o.transform().SetPosition(at);
    o.AddComponent<BoxCollider>();
    return o;
  }
  // "Canvas/Play": a button at the screen's corner.
  void PlayButton(std::function<void()> onClick) {
    auto& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<Canvas>();
    auto& play = GameObject::Create("Play", &canvas);
    play.AddComponent<Image>();
    RequireRectTransform(play).SetSizeDelta({200, 100});
    play.AddComponent<Button>().onClick.AddListener(std::move(onClick));
  }
  // Declared before the script, so it exists when the constructor's body creates the camera, and
  // it is destroyed after the fixture's hold on the script.
  Engine engine;
  std::shared_ptr<ScriptedInput> script = std::make_shared<ScriptedInput>();
};

TEST_F(AutoplayerTest, TypesIntoAFieldItTapsFirst) {
  auto& canvas = GameObject::Create("Canvas");
  canvas.AddComponent<Canvas>();
  auto& page = GameObject::Create("NamePage", &canvas);
  auto& field = GameObject::Create("NameField", &page);
  field.AddComponent<Image>();
  auto& input = field.AddComponent<InputField>();
  std::vector<std::string> ended;
  input.onEndEdit.AddListener([&](std::string text) { ended.push_back(text); });
  // The page is hidden for one frame and then shown again, so the field is typed into after its
  // page has been switched off and on.
  page.SetActive(false);
  engine.Frame();
  page.SetActive(true);
  ASSERT_TRUE(Play(R"([{"type": "Mia", "into": "Canvas/NamePage/NameField"},
                       {"type": "!", "into": "Canvas/NamePage/NameField", "submit": false}])"));
  // The first step submits, since it does not say otherwise, and that raises onEndEdit once with
  // "Mia". The second adds "!" to the text already there; with submit false it raises no further
  // event and leaves the field focused.
  EXPECT_EQ(input.text(), "Mia!");
  EXPECT_EQ(ended, std::vector<std::string>{"Mia"});
  EXPECT_TRUE(input.isFocused());
}

TEST_F(AutoplayerTest, DragsASceneObjectOntoAnotherThroughTheMainCamera) {
  auto& can = Box("Can", {-2, 1, 0});
  auto& touched = can.AddComponent<Touched>();
  auto& bin = Box("Bin", {2, -1, 0});
  ASSERT_TRUE(Play(R"([{"drag": ["Can", "Bin"], "frames": 10}])"));
  // Only the first and last calls are fixed; how many drag calls come between them is left open.
  EXPECT_EQ(touched.calls.front(), "down");
  EXPECT_EQ(touched.calls.back(), "up");
  // The pointer has to stop on the bin's own position as the main camera projects it, not merely
  // somewhere over its collider.
  EXPECT_EQ(Vec2(Input::mousePosition()), Vec2(Camera::main()->WorldToScreenPoint(bin.transform().position())));
}

TEST_F(AutoplayerTest, StrokesOverAMeshByItsTextureCoordinates) {
  auto& paper = GameObject::Create("Paper");
  paper.transform().SetLocalScale({4, 4, 1});
  auto quad = MeshPrimitives::Quad();
  paper.AddComponent<MeshFilter>().SetSharedMesh(quad);
  paper.AddComponent<MeshCollider>().SetSharedMesh(quad);
  auto& touched = paper.AddComponent<Touched>();
  ASSERT_TRUE(Play(R"([{"stroke": "Paper", "path": [[0.1, 0.5], [0.9, 0.5]], "frames": 8}])"));
  // Eight frames of movement give eight samples after the one at the press, so at least nine.
  ASSERT_GE(touched.uvs.size(), 9u);
  for (size_t i = 0; i < touched.uvs.size(); ++i) {
    // The path covers 0.8 in 8 frames, 0.1 for each sample: i = 3 expects 0.4 and i = 8 expects
    // 0.9. Later samples, such as the one at the release, stay at the end of the path, hence the
    // min.
    float x = std::min(0.1f + 0.1f * static_cast<float>(i), 0.9f);
    EXPECT_NEAR(touched.uvs[i].x, x, 1e-3f) << i;
    EXPECT_NEAR(touched.uvs[i].y, 0.5f, 1e-3f) << i;
  }
  EXPECT_EQ(touched.calls.back(), "up");

  // Both strokes record into the same vector; without this, front() would still be the first
  // stroke's 0.1.
  touched.uvs.clear();
  // With "rows" the two points are corners of an area. The stroke starts at (0.2, 0.2) and has to
  // finish in the opposite corner, (0.8, 0.8), which a sweep going back and forth reaches only
  // with an odd number of rows.
  ASSERT_TRUE(Play(R"([{"stroke": "Paper", "path": [[0.2, 0.2], [0.8, 0.8]], "rows": 3, "frames": 50}])"));
  EXPECT_NEAR(touched.uvs.front().x, 0.2f, 1e-3f);
  EXPECT_NEAR(touched.uvs.back().y, 0.8f, 1e-3f);
  EXPECT_NEAR(touched.uvs.back().x, 0.8f, 1e-3f) << "three rows end on the side they began";
}

TEST_F(AutoplayerTest, StrokesOverAUiElementByFractionsOfItsRect) {
  auto& canvas = GameObject::Create("Canvas");
  canvas.AddComponent<Canvas>();
  auto& sheet = GameObject::Create("Sheet", &canvas);
  sheet.AddComponent<Image>();
  auto& rt = RequireRectTransform(sheet);
  rt.SetSizeDelta({200, 100});
  ASSERT_TRUE(Play(R"([{"stroke": "Canvas/Sheet", "path": [[0, 0], [1, 1]], "frames": 4}])"));
  Vec2 center = Vec2(rt.position());
  // Fraction (1, 1) is the rect's far corner. For a rect of 200 by 100 that lies half the size
  // from the centre, at (100, 50).
  EXPECT_EQ(Vec2(Input::mousePosition()), center + Vec2(100, 50));
}

TEST_F(AutoplayerTest, WaitsForAnObjectToComeAndToGo) {
  auto& popup = Box("Popup", {0, 0, 0});
  popup.SetActive(false);
  std::string error;
  // The steps are added without Play, because Play would run on until its bound while the popup is
  // still hidden. Here the test decides when the popup changes between runs of frames.
  ASSERT_TRUE(app::Autoplayer::AddSteps(
      *script, Json::parse(R"([{"waitFor": "Popup"}, {"waitFor": "Popup", "active": false}, {"tapAt": [1, 1]}])"),
      error));
  engine.RunFrames(20);
  // A waiting step counts as pending until its condition holds, so all three are still there; once
  // the popup shows, the first is gone and two remain.
  EXPECT_EQ(script->pending(), 3u) << "still waiting for the popup";
  popup.SetActive(true);
  engine.RunFrames(20);
  EXPECT_EQ(script->pending(), 2u) << "waiting for it to go";
  popup.SetActive(false);
  // Three frames have to be enough for the second wait to see the popup gone and for the closing
  // tap to finish.
  engine.RunFrames(3);
  EXPECT_TRUE(script->done());
}

// The pose a clip writes is where taps, ray casts and the camera find the object.
TEST_F(AutoplayerTest, TapsAnObjectThatAClipMovedIntoView) {
  auto& box = Box("Box", {100, 0, 0});
  auto& touched = box.AddComponent<Touched>();
  auto controller = std::make_shared<AnimatorController>();
  Json doc = Json::parse(R"({"layers": [{"states": [{"name": "In", "length": 1, "curves": [
      {"property": "localPosition", "keys": [{"time": 0, "value": [100, 0, 0]}, {"time": 1, "value": [0, 0, 0]}]}]}]}]})");
  // Bind reads the document into the controller and Resolve then works on what was read, so the
  // animator gets the controller only after both.
  JsonFieldReader reader(doc, nullptr);
  controller->Bind(reader);
  ASSERT_TRUE(controller->Resolve());
  box.AddComponent<Animator>().SetRuntimeAnimatorController(controller);
  LogCapture log;
  // The first tap comes while the clip still has the box near x = 100, out of view, so it is
  // skipped with a warning and the script goes on. The wait of 1.0 covers the clip's length of 1,
  // and the second tap finds the box at the origin. The single down and up below therefore belong
  // to the second tap.
  ASSERT_TRUE(Play(R"([{"tap": "Box"}, {"wait": 1.0}, {"tap": "Box"}])"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Scripted tap on 'Box' ('Box') skipped: not on screen"))
      << "not yet in view";
  EXPECT_EQ(touched.calls, (std::vector<std::string>{"down", "up"}));
  // The pointer rests where the second tap was, so a hit here shows that the collider followed the
  // animated pose.
  EXPECT_TRUE(Physics::Raycast(Camera::main()->ScreenPointToRay(Vec2(Input::mousePosition()))));
}

// A scene that loads while its play-through still holds the pointer down: the next scene's first tap is a
// new touch, not more of the old one.
TEST_F(AutoplayerTest, TheFirstTapOfASceneLoadedMidDragTaps) {
  int clicks = 0;
  PlayButton([&] { ++clicks; });
  app::Autoplayer player(engine, nullptr);
  player.PlayScene("Before", Json::parse(R"([{"press": [10, 10]}, {"hold": 5}])"));
  // Three frames fall inside the hold of five, so the button is still down when the next scene's
  // steps arrive.
  engine.RunFrames(3);
  ASSERT_TRUE(Input::GetMouseButton(0)) << "the load comes mid-drag";
  player.PlayScene("After", Json::parse(R"([{"tap": "Canvas/Play"}])"));
  engine.RunFrames(10);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(player.failed());
}

// A full-screen ad covers the game: the play-through taps nothing under it and goes on once it is closed.
TEST_F(AutoplayerTest, WaitsUnderAFullScreenAdUntilItIsClosed) {
  auto sdk = std::make_shared<services::MediationSdk>();
  services::MediationSdk::SetCurrent(sdk);
  // With manual time the SDK's clock moves only through AdvanceTime. Each advance lets the call
  // before it finish, first the initialisation and then the load, so that there is an ad to show.
  sdk->SetManualTime(true);
  sdk->SetSdkKey("key");
  sdk->InitializeSdk();
  sdk->AdvanceTime(1.0);
  sdk->LoadInterstitial("unit");
  sdk->AdvanceTime(1.0);
  sdk->ShowInterstitial("unit");
  ASSERT_EQ(sdk->ShownAdUnit(), "unit");

  int clicks = 0;
  PlayButton([&] { ++clicks; });
  app::Autoplayer player(engine, nullptr);
  player.PlayScene("Level", Json::parse(R"([{"tap": "Canvas/Play"}])"));
  // Engine frames do not move the SDK's clock, so the ad stays up throughout and the tap has to
  // wait.
  engine.RunFrames(30);
  EXPECT_EQ(clicks, 0) << "tapped under the ad";
  ASSERT_TRUE(sdk->CloseShownAd());
  sdk->AdvanceTime(0.1);
  ASSERT_TRUE(sdk->ShownAdUnit().empty());
  engine.RunFrames(10);
  EXPECT_EQ(clicks, 1);
  // The current SDK is shared beyond this test, so it is put back for the tests that follow.
  services::MediationSdk::Reset();
}

// An optional tap that finds nothing on every visit of a scene says so once for that scene, not on each visit.
TEST_F(AutoplayerTest, AnOptionalTapSkippedSaysSoOncePerScene) {
  LogCapture log;
  app::Autoplayer player(engine, nullptr);
  const auto steps = Json::parse(R"([{"tap": "Canvas/TapToPlay", "optional": true, "within": 0.1}])");
  for (const char* scene : {"Kitchen", "Kitchen", "Garden", "Kitchen"}) {
    player.PlayScene(scene, steps);
    // Half a second is well past the 0.1 the step allows, so each visit gives up on its tap before
    // the next one starts.
    engine.RunSeconds(0.5);
  }
  // Four visits to two scenes give two messages. Garden sits between visits to Kitchen to show
  // that the player remembers more than the scene just before.
  EXPECT_EQ(log.Count("Scripted tap on 'Canvas/TapToPlay' skipped: not on screen"), 2u);
  EXPECT_FALSE(player.failed());
}

TEST_F(AutoplayerTest, StepsItCannotReadAreRefusedWithTheirPlace) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"drag": []})", "step 0: \"drag\" expected a list of points [x, y] and object paths"},
      {R"({"drag": ["A", 5]})", "step 0: \"drag\" expected a list of points [x, y] and object paths"},
      {R"({"stroke": "Paper"})", "step 0: a stroke needs a \"path\""},
      {R"({"stroke": "Paper", "path": [[0, 0]], "space": "sideways"})", "space is \"surface\""},
      {R"({"stroke": "Paper", "path": [[0, 0], [1, 1], [2, 2]], "rows": 2})", "a path of two corners"},
      {R"({"type": "Mia"})", "\"into\": the field's path"},
      {R"({"press": 3})", "\"press\" expected an object path or a point [x, y], found 3"},
      {R"({"hold": true})", "\"hold\" expected a whole number of frames or an object path, found true"},
      {R"({"tap": 5})", "\"tap\" expected an object path, found 5"},
      {R"({"key": "Nope"})", "unknown key"},
      {R"({"fly": 1})", "step 0 has no step this player knows"},
  };
  // Each step is wrapped in an array of one, which is why the messages name step 0, and gets a
  // fresh script so that nothing carries over. The expected text is searched for within the error,
  // so a case may quote just a part of it.
  for (const auto& [step, expected] : cases) {
    ScriptedInput s;
    std::string error;
    EXPECT_FALSE(app::Autoplayer::AddSteps(s, Json::array({Json::parse(step)}), error)) << step;
    EXPECT_NE(error.find(expected), std::string::npos) << step << " -> " << error;
  }
}

}  // namespace
