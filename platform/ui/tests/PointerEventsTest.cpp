/*
 * Feeds scripted presses, drags, taps and typing to the event system and checks which element
 * hears what, and in which order. Script steps are queued first and play out as frames run, so the
 * frame counts in the tests have to match the steps: a tap takes two, a press or release one.
 * Click and blocking rules are tables run by parametrised tests. The other tests cover
 * interactability, drag events, calls by method name, text editing and paging.
 */
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/PagedScrollView.h"
#include "platform/ui/tests/UiFixture.h"

using namespace uitest;

namespace {

// The call carries no argument of its own, so a method wired to an event with a value receives
// that value, as NameDone does with the edited text.
PersistentCall Call(GameObject& target, std::string method) {
  PersistentCall call;
  call.target = &target;
  call.method = std::move(method);
  return call;
}

// Presses at one point, optionally passes through another, releases at a third.
struct ClickCase {
  const char* title;
  Vec2 press;
  std::vector<Vec2> through;
  Vec2 release;
  // Clicks expected on the button at the centre; the other button must stay at zero in all cases.
  int clicks;
};

void PrintTo(const ClickCase& c, std::ostream* os) {
  *os << c.title;
}

class ClickTest : public UiTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickTest, FiresOnlyOnReleaseOverTheElementThatGotThePress) {
  const auto& c = GetParam();
  auto& canvas = MakeCanvas("Canvas");
  auto& button = MakeButton("Button", canvas, {0, 0});              // covers 400..600 x 950..1050
  Element<Image>("Label", button.gameObject(), {0, 0}, {150, 50});  // a child takes the hit; the button hears it
  auto& other = MakeButton("Other", canvas, {0, 300});
  int clicks = 0, otherClicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  other.onClick.AddListener([&] { ++otherClicks; });

  std::vector<Vec2> path{c.press};
  path.insert(path.end(), c.through.begin(), c.through.end());
  path.push_back(c.release);
  script->Press(c.press);
  // The drag spends one frame on each stretch between points. With the frame for the press that
  // makes path.size() frames, after which the pointer is at the release point and still down.
  if (path.size() > 1) script->Drag(path, static_cast<int>(path.size()) - 1);
  engine.RunFrames(static_cast<int>(path.size()));
  EXPECT_EQ(clicks, 0) << "nothing fires before the release";
  script->Release();
  engine.Frame();
  EXPECT_EQ(clicks, c.clicks);
  EXPECT_EQ(otherClicks, 0);
}

// Points are offsets from the screen centre. The label covers 75 units to each side and 25 up and
// down, so the second case presses and releases on the child. In the last case the pointer leaves
// the button and returns, which still counts, because the click depends on where the press and the
// release happen.
const ClickCase kClickCases[] = {
    {"TapOnTheButton", UiTest::At({0, 0}), {}, UiTest::At({0, 0}), 1},
    {"TapOnItsChild", UiTest::At({10, 5}), {}, UiTest::At({-10, 0}), 1},
    {"PressedThenReleasedElsewhere", UiTest::At({0, 0}), {}, UiTest::At({0, 200}), 0},
    {"PressedElsewhereReleasedOnIt", UiTest::At({0, 200}), {}, UiTest::At({0, 0}), 0},
    {"PressedOnAnotherButton", UiTest::At({0, 300}), {}, UiTest::At({0, 0}), 0},
    {"LeftAndCameBack", UiTest::At({0, 0}), {UiTest::At({0, 400})}, UiTest::At({5, 0}), 1},
};
INSTANTIATE_TEST_SUITE_P(Buttons, ClickTest, ::testing::ValuesIn(kClickCases));

TEST_F(UiTest, ButtonsTakeNoClickWhenNotInteractableAndListenersComeAndGo) {
  auto& canvas = MakeCanvas("Canvas");
  auto& button = MakeButton("Button", canvas, {0, 0});
  int a = 0, b = 0;
  // The returned key removes this one listener and leaves the other in place.
  auto keyA = button.onClick.AddListener([&] { ++a; });
  button.onClick.AddListener([&] { ++b; });
  auto tap = [&] {
    script->Tap(At({0, 0}));
    engine.RunFrames(2);
  };
  tap();
  EXPECT_EQ(a, 1);
  EXPECT_TRUE(button.onClick.RemoveListener(keyA));
  tap();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);

  button.SetInteractable(false);
  tap();
  // The button's own flag is restored before the group above is switched off, so each of the two
  // blocks a tap by itself.
  button.SetInteractable(true);
  auto& group = canvas.AddComponent<CanvasGroup>();
  group.SetInteractable(false);
  tap();
  // Still 2: neither the tap on the disabled button nor the one under the disabled group got
  // through.
  EXPECT_EQ(b, 2);
  group.SetInteractable(true);
  tap();
  EXPECT_EQ(b, 3);
}

// Which element takes the pointer when a blocker lies over the button.
struct BlockCase {
  const char* title;
  int buttonCanvasOrder;
  int blockerCanvasOrder;  // -1: the blocker is a later sibling on the button's canvas
  // Whether the blocker's image takes part in raycasts at all.
  bool blockerIsTarget;
  // Set on a CanvasGroup on the blocker itself, so it has no effect on the button.
  bool blockerGroupBlocks;
  bool clicked;
};

void PrintTo(const BlockCase& c, std::ostream* os) {
  *os << c.title;
}

class BlockTest : public UiTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockTest, TheTopmostRaycastTargetTakesThePointer) {
  const auto& c = GetParam();
  auto& canvas = MakeCanvas("Canvas", c.buttonCanvasOrder);
  auto& button = MakeButton("Button", canvas, {0, 0});
  // On the shared canvas the blocker is created after the button and so lies above it; otherwise
  // the sorting orders of the two canvases decide.
  GameObject& blockerParent = c.blockerCanvasOrder < 0 ? canvas : MakeCanvas("Overlay", c.blockerCanvasOrder);
  auto& blocker = Element<Image>("Blocker", blockerParent, {0, 0}, {800, 800});
  blocker.SetRaycastTarget(c.blockerIsTarget);
  blocker.gameObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(c.blockerGroupBlocks);
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });

  script->Tap(At({0, 0}));
  engine.Frame();
  // This is checked between the tap's two frames, while the finger is down, because a finger
  // leaves the element on release.
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
  EXPECT_EQ(EventSystem::Current().Raycast(At({0, 0})), c.clicked ? &button.gameObject() : &blocker.gameObject());
  engine.Frame();
  EXPECT_EQ(clicks, c.clicked ? 1 : 0);
}

// In the last case the blocker is created later but its canvas has order 0 against the button's 5,
// so the button stays on top.
const BlockCase kBlockCases[] = {
    {"LaterSiblingBlocks", 0, -1, true, true, false},
    {"SiblingThatIsNoTargetLetsThrough", 0, -1, false, true, true},
    {"GroupThatBlocksNoRaycastsLetsThrough", 0, -1, true, false, true},
    {"HigherCanvasBlocks", 0, 5, true, true, false},
    {"LowerCanvasIsCovered", 5, 0, true, true, true},
};
INSTANTIATE_TEST_SUITE_P(Raycasts, BlockTest, ::testing::ValuesIn(kBlockCases));

TEST_F(UiTest, NothingIsHitOnADisabledCanvasOrAnEmptySpot) {
  auto& canvas = MakeCanvas("Canvas");
  MakeButton("Button", canvas, {0, 0});
  engine.Frame();
  EXPECT_EQ(EventSystem::Current().Raycast(At({0, 300})), nullptr);
  canvas.GetComponent<Canvas>()->SetEnabled(false);
  // No frame runs after the canvas is disabled, so the raycast has to notice the change at once.
  EXPECT_EQ(EventSystem::Current().Raycast(At({0, 0})), nullptr);
}

// Writes down pointer and drag events in the order they arrive, so a test can compare the whole
// sequence and not just the counts.
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  void OnPointerEnter(PointerEventData&) override { calls.push_back("enter"); }
  void OnPointerExit(PointerEventData&) override { calls.push_back("exit"); }
  void OnPointerDown(PointerEventData&) override { calls.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { calls.push_back("up"); }
  void OnBeginDrag(PointerEventData&) override { calls.push_back("begin"); }
  void OnDrag(PointerEventData& e) override {
    calls.push_back("drag");
    // Deltas are kept for drag events only, one for each "drag" in calls.
    deltas.push_back(e.delta);
  }
  void OnEndDrag(PointerEventData&) override { calls.push_back("end"); }
  std::vector<std::string> calls;
  std::vector<Vec2> deltas;
};

TEST_F(UiTest, AFingerEntersOnPressDragsWithPixelDeltasAndExitsOnRelease) {
  auto& canvas = MakeCanvas("Canvas");
  auto& pad = Element<Image>("Pad", canvas, {0, 0}, {600, 600});
  auto& rec = pad.gameObject().AddComponent<Recorder>();
  // 4 px stays under the drag threshold; the next 30 px start the drag.
  script->Press(At({0, 0}))
      .Drag({At({0, 0}), At({4, 0})}, 1)
      .Drag({At({4, 0}), At({34, 0})}, 1)
      .Drag({At({34, 0}), At({34, 20})}, 1)
      .Release();
  // One frame for the press, one for each of the three drags and one for the release.
  engine.RunFrames(5);
  // The release reports up before the end of the drag, and exit comes last.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"enter", "down", "begin", "drag", "drag", "up", "end", "exit"}));
  // The first 4 px raise no drag event and are not added to the next one, so the first delta is 30
  // and not 34.
  EXPECT_EQ(rec.deltas, (std::vector<Vec2>{{30, 0}, {0, 20}}));
}

TEST_F(UiTest, EventTriggersCallMethodsByNameAndInputFieldsEndTheirEdit) {
  class Controller : public Component {
   public:
    // Methods become callable by name through Expose; the strings here must equal those given to
    // Call below.
    Controller() {
      Expose("ButtonPointerEnter", &Controller::Enter);
      Expose("NameDone", &Controller::Done);
    }
    void Enter() { ++entered; }
    void Done(std::string text) { done.push_back(text); }
    int entered = 0;
    std::vector<std::string> done;
  };
  auto& canvas = MakeCanvas("Canvas");
  auto& controller = canvas.AddComponent<Controller>();
  auto& trigger = Element<Image>("Done", canvas, {0, 300}, {200, 100}).gameObject().AddComponent<EventTrigger>();
  trigger.triggers.push_back({EventTrigger::EventType::PointerEnter, {Call(canvas, "ButtonPointerEnter")}});
  auto& field = Element<Image>("Name", canvas, {0, 0}, {400, 100}).gameObject().AddComponent<InputField>();
  field.onEndEdit.persistentCalls.push_back(Call(canvas, "NameDone"));

  // A finger enters an element when it presses, so a tap is enough to raise PointerEnter.
  script->Tap(At({0, 300}));
  engine.RunFrames(2);
  EXPECT_EQ(controller.entered, 1);

  // "Mia" loses its last letter to the backspace and gains an "o", giving "Mio"; the newline then
  // ends the edit and is not added to the text. The tap takes two frames and each Type one.
  script->Tap(At({0, 0})).Type("Mia\bo").Type("\n");
  engine.RunFrames(4);
  EXPECT_EQ(field.text(), "Mio");
  EXPECT_EQ(controller.done, (std::vector<std::string>{"Mio"}));
  EXPECT_FALSE(field.isFocused());

  // Tapping elsewhere ends an edit too.
  script->Tap(At({0, 0})).Type("!").Tap(At({0, 600}));
  engine.RunFrames(5);
  // Selecting the field again keeps its text, so the "!" is appended to "Mio".
  EXPECT_EQ(controller.done, (std::vector<std::string>{"Mio", "Mio!"}));
}

TEST_F(UiTest, PagedScrollViewSettlesOnWholePages) {
  auto& canvas = MakeCanvas("Canvas");
  auto& view = Element<Image>("View", canvas, {0, 0}, {600, 400});
  auto& content = GameObject::Create("Content", &view.gameObject());
  auto& contentRt = content.AddComponent<RectTransform>();
  auto& pager = view.gameObject().AddComponent<PagedScrollView>();
  pager.SetContent(&contentRt);
  for (int i = 0; i < 3; ++i) pager.AddPage(GameObject::Create("Page" + std::to_string(i)));
  std::vector<int> changes;
  pager.onPageChanged.AddListener([&](int p) { changes.push_back(p); });
  engine.Frame();
  ASSERT_EQ(pager.pageCount(), 3);
  EXPECT_EQ(pager.currentPage(), 0);

  auto swipe = [&](float dx) {
    // One frame to press, four to drag and one to release make the six frames run below.
    script->Press(At({0, 0})).Drag({At({0, 0}), At({dx, 0})}, 4).Release();
    engine.RunFrames(6);
  };
  swipe(-150);  // a quarter page to the left: the next page
  EXPECT_EQ(pager.currentPage(), 1);
  swipe(-60);  // a tenth of a page: stays
  EXPECT_EQ(pager.currentPage(), 1);
  swipe(-250);
  // This swipe is as long as the one before, but page 2 is the last, so the pager stays there.
  swipe(-250);  // no page after the last
  EXPECT_EQ(pager.currentPage(), 2);
  // Pages are as wide as the view, so the third one is shown with the content moved left by 2 x
  // 600.
  EXPECT_FLOAT_EQ(contentRt.anchoredPosition().x, -1200.0f);
  pager.GoToPage(0);
  // The short swipe and the one past the end raised nothing, while GoToPage reported its change
  // without a frame being run.
  EXPECT_EQ(changes, (std::vector<int>{1, 2, 0}));
}

}  // namespace
