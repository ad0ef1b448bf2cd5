/*
 * Loads a menu written as scene JSON and checks that the fields reach the components and that
 * events reach a controller by method name. The scene text, the names the controller exposes and
 * the assertions depend on one another, so a change to one usually needs a change to the others.
 * The second test builds a button in code and checks the error logged when no method answers its
 * call.
 */
#include "platform/assets/AssetDatabase.h"
#include "platform/engine/Log.h"
#include "platform/render/Sprite.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/tests/UiFixture.h"

using namespace uitest;

namespace {

// Stores the arguments it is called with, so the test can tell both that a call arrived and what
// it carried.
class MenuController : public Component {
 public:
  MenuController() {
    // These names are what the "method" entries in the scene refer to.
    Expose("Choose", &MenuController::Choose);
    Expose("Sound", &MenuController::Sound);
    Expose("Hovered", &MenuController::Hovered);
  }
  // The value comes from the "int" written beside the call in the scene.
  void Choose(int value) { chosen.push_back(value); }
  // The scene gives this call no argument, so it receives the toggle's new state.
  void Sound(bool on) { sound.push_back(on); }
  void Hovered() { ++hovered; }
  std::vector<int> chosen;
  std::vector<bool> sound;
  int hovered = 0;
};

// Targets, the toggle's group and the pager's content are given as object names or paths. The
// group is named by its object, "Canvas", which carries the ToggleGroup. The pager names its
// content before that child appears in the text, so a reference may point to an object further
// down. The fill amount of 3 is out of range and is checked after loading.
constexpr const char* kMenu = R"({"objects": [
  {"name": "Canvas", "components": [
     {"type": "RectTransform"},
     {"type": "Canvas", "fields": {"renderMode": "ScreenSpaceOverlay", "sortingOrder": 3}},
     {"type": "CanvasScaler", "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [500, 1000],
                                         "screenMatchMode": "MatchWidthOrHeight", "matchWidthOrHeight": 1}},
     {"type": "GraphicRaycaster"},
     {"type": "CanvasGroup", "fields": {"alpha": 0.5}},
     {"type": "ToggleGroup", "fields": {"allowSwitchOff": true}},
     {"type": "MenuController"}],
   "children": [
     {"name": "Answer", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, -200], "sizeDelta": [150, 60]}},
        {"type": "Image", "fields": {"sprite": "sprites/Star", "color": "#FF0000", "fillAmount": 3, "type": "Filled"}},
        {"type": "Button", "fields": {"onClick": [{"target": "Canvas", "method": "Choose", "int": 2}]}}],
      "children": [
        {"name": "Label", "components": [
           {"type": "RectTransform"}, {"type": "Text", "fields": {"text": "Yes!", "fontSize": 40, "raycastTarget": false}}]}]},
     {"name": "Sound", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 200]}},
        {"type": "Image"},
        {"type": "Toggle", "fields": {"isOn": false, "group": "Canvas",
                                      "onValueChanged": [{"target": "Canvas", "method": "Sound"}]}}]},
     {"name": "Name", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 400]}},
        {"type": "InputField", "fields": {"text": "Mia", "characterLimit": 8, "interactable": false}}]},
     {"name": "Row", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                             "sizeDelta": [0, 80]}},
        {"type": "HorizontalLayoutGroup", "fields": {"padding": {"left": 4, "top": 2}, "spacing": 6,
                                                     "childAlignment": "MiddleLeft", "childForceExpandWidth": false}}]},
     {"name": "Column", "components": [{"type": "RectTransform"}, {"type": "VerticalLayoutGroup", "fields": {"spacing": 3}}]},
     {"name": "Grid", "components": [
        {"type": "RectTransform"},
        {"type": "GridLayoutGroup", "fields": {"cellSize": [90, 90], "spacing": [15, 15], "startCorner": "UpperRight",
                                               "startAxis": "Vertical", "constraint": "FixedRowCount", "constraintCount": 2}}]},
     {"name": "Preview", "components": [
        {"type": "RectTransform"}, {"type": "RawImage", "fields": {"uvRect": [0, 0, 0.5, 1], "raycastTarget": false}}]},
     {"name": "Pager", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, -400]}},
        {"type": "PagedScrollView", "fields": {"content": "Canvas/Pager/Content", "startingPage": 1, "swipeThreshold": 0.3}}],
      "children": [{"name": "Content", "components": [{"type": "RectTransform"}],
                    "children": [{"name": "P0"}, {"name": "P1"}]}]},
     {"name": "Hover", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [150, 0]}},
        {"type": "Image"},
        {"type": "EventTrigger", "fields": {"triggers": [
           {"eventID": "PointerEnter", "callback": [{"target": "Canvas", "method": "Hovered"}]}]}}]}
   ]}
]})";

TEST_F(UiTest, EveryUiPieceLoadsFromASceneFileAndButtonsCallTheirTargetsByName) {
  RegisterEngineTypes();
  // The component and asset types have to be known before the scene is loaded, because its objects
  // are created from the type names in the text.
  TypeRegistry::RegisterAsset<Sprite>("Sprite");
  TypeRegistry::RegisterComponent<MenuController>("MenuController");
  auto& db = AssetDatabase::Current();
  db.SetRoot(KIVO_TEST_DATA_DIR "/data");
  // The document is registered under a name, and LoadSceneNow finds it by that name without a
  // scene file on disk.
  db.RegisterSceneDocument("Menu", Json::parse(kMenu));
  // Capturing starts before the load, so a failed load can print what was logged.
  LogCapture log;
  ASSERT_TRUE(engine.LoadSceneNow("Menu")) << log.Joined();
  engine.Frame();

  GameObject* canvasObject = engine.Find("Canvas");
  ASSERT_NE(canvasObject, nullptr);
  auto* canvas = canvasObject->GetComponent<Canvas>();
  EXPECT_EQ(canvas->sortingOrder(), 3);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);  // matched on height: 2000 / 1000
  EXPECT_FLOAT_EQ(canvasObject->GetComponent<CanvasGroup>()->alpha(), 0.5f);

  auto* image = canvasObject->FindPath("Answer")->GetComponent<Image>();
  // The scene asks for 3, and the image limits it to 1.
  EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
  EXPECT_EQ(image->color(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(image->type(), Image::Type::Filled);
  // An assertion and not an expectation, since the native size below is taken from this sprite.
  ASSERT_TRUE(image->sprite());
  image->SetNativeSize();
  // The sprite's 64 x 32 replaces the 150 x 60 set in the scene.
  EXPECT_EQ(image->rectTransform()->rect().size, Vec2(64, 32));
  EXPECT_EQ(canvasObject->FindPath("Answer/Label")->GetComponent<Text>()->text(), "Yes!");
  auto* field = canvasObject->FindPath("Name")->GetComponent<InputField>();
  EXPECT_EQ(field->text(), "Mia");
  EXPECT_FALSE(field->interactable());
  auto* row = canvasObject->FindPath("Row")->GetComponent<HorizontalLayoutGroup>();
  EXPECT_EQ(row->padding().left, 4);
  EXPECT_FLOAT_EQ(row->spacing(), 6.0f);
  EXPECT_EQ(row->childAlignment(), TextAnchor::MiddleLeft);
  EXPECT_FALSE(row->childForceExpandWidth());
  auto* grid = canvasObject->FindPath("Grid")->GetComponent<GridLayoutGroup>();
  EXPECT_EQ(grid->startCorner(), GridLayoutGroup::Corner::UpperRight);
  EXPECT_EQ(grid->constraint(), GridLayoutGroup::Constraint::FixedRowCount);
  EXPECT_EQ(canvasObject->FindPath("Preview")->GetComponent<RawImage>()->uvRect(), Vec4(0, 0, 0.5f, 1));
  auto* pager = canvasObject->FindPath("Pager")->GetComponent<PagedScrollView>();
  // The pages are the children of the content object, P0 and P1, and the starting page counts from
  // zero, so page 1 is the second.
  EXPECT_EQ(pager->pageCount(), 2);
  EXPECT_EQ(pager->currentPage(), 1);

  // Buttons, toggles and triggers reach the controller by method name.
  auto& controller = *canvasObject->GetComponent<MenuController>();
  script->TapOn("Canvas/Answer").TapOn("Canvas/Sound").TapOn("Canvas/Hover");
  // Three taps of two frames each.
  engine.RunFrames(6);
  EXPECT_EQ(controller.chosen, (std::vector<int>{2}));
  // The toggle was loaded as off, so one tap turns it on and passes true.
  EXPECT_EQ(controller.sound, (std::vector<bool>{true}));
  // The tap on this element also counts as the pointer entering it, which is what its trigger
  // listens for.
  EXPECT_EQ(controller.hovered, 1);

  // A copy keeps its wiring to the controller outside it.
  GameObject* copy = Instantiate(*canvasObject->FindPath("Answer"), canvasObject);
  // The copy starts at the original's place, so it is moved down by 200 units to keep the two from
  // overlapping when it is tapped.
  copy->GetComponent<RectTransform>()->SetAnchoredPosition({0, -400});
  // The object itself is passed here, so no path has to tell the copy from the original.
  script->TapOn(*copy);
  engine.RunFrames(2);
  // The second 2 comes from the copy: its call still targets the canvas, which was not copied, and
  // keeps its argument.
  EXPECT_EQ(controller.chosen, (std::vector<int>{2, 2}));
  EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << log.Joined();
}

TEST_F(UiTest, AButtonWiredToAMethodNobodyAnswersSaysSo) {
  auto& canvas = MakeCanvas("Canvas");
  auto& button = MakeButton("Button", canvas, {0, 0});
  PersistentCall call;
  // The target exists but none of its components exposes this name, so the call fails on the
  // method and not on the object.
  call.target = &canvas;
  call.method = "Missing";
  button.onClick.persistentCalls.push_back(call);
  LogCapture log;
  // Press raises onClick directly, so neither a tap nor a frame is needed before the log is read.
  button.Press();
  // The message names the event, the target object and the method, which is enough to find the
  // faulty entry in a scene.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[UI] onClick: no component of 'Canvas' answers 'Missing'"));
}

}  // namespace
