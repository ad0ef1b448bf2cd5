/*
 * Checks toggles, toggle groups, layout groups and anchored rects through a running engine. The
 * tests build a small canvas, run frames so that taps and layout take effect, then read back state
 * or geometry. Row and column layouts come from a table fed to one parametrised test, with
 * expected positions measured right and down from the group's corner. The grid test subclasses the
 * real grid to show that its two layout passes can be overridden.
 */
#include <cmath>
#include <vector>

#include "platform/ui/LayoutGroup.h"
#include "platform/ui/tests/UiFixture.h"

using namespace uitest;

namespace {

TEST_F(UiTest, ToggleNotifiesOnlyOnARealChange) {
  auto& canvas = MakeCanvas("Canvas");
  auto& toggle = Element<Image>("Sound", canvas, {0, 0}, {100, 100}).gameObject().AddComponent<Toggle>();
  std::vector<bool> heard;
  toggle.onValueChanged.AddListener([&](bool on) { heard.push_back(on); });

  toggle.SetIsOn(true);  // already on
  toggle.SetIsOn(false);
  toggle.SetIsOn(false);
  toggle.SetIsOnWithoutNotify(true);
  script->Tap(At({0, 0}));
  engine.RunFrames(2);
  EXPECT_FALSE(toggle.isOn());
  // A toggle starts on, so the first call changes nothing. The first switch to off is heard, the
  // repeat is not, and switching back on is silent. The tap then turns it off, which is the second
  // false.
  EXPECT_EQ(heard, (std::vector<bool>{false, false}));

  toggle.SetInteractable(false);
  script->Tap(At({0, 0}));
  engine.RunFrames(2);
  EXPECT_FALSE(toggle.isOn());
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(UiTest, ToggleGroupKeepsOneOnAndNotifiesBothSidesOfASwitch) {
  auto& canvas = MakeCanvas("Canvas");
  auto& group = canvas.AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::vector<bool>> heard(3);
  for (int i = 0; i < 3; ++i) {
    auto& t =
        Element<Image>("Tab" + std::to_string(i), canvas, {-300.0f + 300.0f * static_cast<float>(i), 0}, {100, 100})
            .gameObject()
            .AddComponent<Toggle>();
    // Toggles start on, so the second and third are turned off before they join the group. The
    // listener is added last and hears none of this setup.
    t.SetIsOnWithoutNotify(i == 0);
    t.SetGroup(&group);
    t.onValueChanged.AddListener([&heard, i](bool on) { heard[static_cast<size_t>(i)].push_back(on); });
    toggles.push_back(&t);
  }
  engine.Frame();

  script->Tap(At({300, 0}));  // the third tab
  engine.RunFrames(2);
  EXPECT_FALSE(toggles[0]->isOn());
  EXPECT_TRUE(toggles[2]->isOn());
  EXPECT_EQ(heard[0], (std::vector<bool>{false}));
  // The middle tab was already off, so being turned off again is no change and raises nothing.
  EXPECT_TRUE(heard[1].empty());
  EXPECT_EQ(heard[2], (std::vector<bool>{true}));

  script->Tap(At({300, 0}));  // the one that is on cannot be switched off
  engine.RunFrames(2);
  EXPECT_TRUE(toggles[2]->isOn());
  EXPECT_EQ(heard[2].size(), 1u);

  group.SetAllowSwitchOff(true);
  toggles[2]->SetIsOn(false);
  EXPECT_FALSE(group.AnyTogglesOn());
}

// Three 50 x 50 children in a 400 x 100 group with padding left 10, right 20, top 5, bottom 15 and
// spacing 10 (inner area 370 x 80). Positions are the children's top-left corners from the group's.
struct LayoutCase {
  const char* title;
  bool vertical;
  TextAnchor alignment;
  // Each flag is applied to both width and height.
  bool control, expand;
  std::vector<Vec2> corners;
  Vec2 size;
};

// GoogleTest finds this overload by the argument's type and prints the title in place of the raw
// bytes of the case.
void PrintTo(const LayoutCase& c, std::ostream* os) {
  *os << c.title;
}

class LayoutTest : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

// A child's top-left corner, measured right and down from its group's top-left corner.
Vec2 CornerInGroup(const RectTransform& child, const RectTransform& group) {
  Vec3 topLeft = child.GetWorldCorners()[1];
  Vec3 groupTopLeft = group.GetWorldCorners()[1];
  // World y grows upwards, so the vertical difference is taken the other way round to come out
  // positive for a child below the group's top edge.
  return {topLeft.x - groupTopLeft.x, groupTopLeft.y - topLeft.y};
}

TEST_P(LayoutTest, PlacesChildrenByTheGroupSettings) {
  const auto& c = GetParam();
  auto& canvas = MakeCanvas("Canvas");
  auto& row = GameObject::Create("Row", &canvas);
  auto& rowRt = row.AddComponent<RectTransform>();
  rowRt.SetSizeDelta({400, 100});
  // The group sits away from the canvas centre, so positions measured from the canvas instead of
  // the group would not match the table.
  rowRt.SetAnchoredPosition({-123, 45});
  HorizontalOrVerticalLayoutGroup* group =
      c.vertical ? static_cast<HorizontalOrVerticalLayoutGroup*>(&row.AddComponent<VerticalLayoutGroup>())
                 : &row.AddComponent<HorizontalLayoutGroup>();
  group->SetPadding({10, 20, 5, 15});
  group->SetSpacing(10);
  group->SetChildAlignment(c.alignment);
  group->SetChildControlWidth(c.control);
  group->SetChildControlHeight(c.control);
  group->SetChildForceExpandWidth(c.expand);
  group->SetChildForceExpandHeight(c.expand);
  std::vector<RectTransform*> children;
  for (int i = 0; i < 3; ++i) children.push_back(Element<Image>("Cell", row, {0, 0}, {50, 50}).rectTransform());
  auto& hidden = Element<Image>("Hidden", row, {0, 0}, {50, 50});
  hidden.gameObject().SetActive(false);  // inactive children take no place
  engine.Frame();

  for (size_t i = 0; i < children.size(); ++i) {
    Vec2 corner = CornerInGroup(*children[i], rowRt);
    EXPECT_NEAR(corner.x, c.corners[i].x, 0.01f) << "child " << i;
    EXPECT_NEAR(corner.y, c.corners[i].y, 0.01f) << "child " << i;
    EXPECT_NEAR(children[i]->rect().width(), c.size.x, 0.01f);
    EXPECT_NEAR(children[i]->rect().height(), c.size.y, 0.01f);
  }
}

// The inner width of 370 less three children of 50 and two gaps of 10 leaves 200.
constexpr float kThird = 200.0f / 3.0f;  // the spare width shared by three children
// A centred row is 3 x 50 + 2 x 10 = 170 wide, so it starts at 10 + (370 - 170) / 2 = 110 and,
// vertically, at 5 + (80 - 50) / 2 = 20. With expansion each slot is 50 + 66.67 wide, so the
// second starts at 10 + 116.67 + 10; centring in the slot adds half of 66.67. The column needs 170
// but has 80, so it starts at the top padding of 5 and runs past the bottom.
const LayoutCase kLayoutCases[] = {
    {"RowUpperLeft", false, TextAnchor::UpperLeft, false, false, {{10, 5}, {70, 5}, {130, 5}}, {50, 50}},
    {"RowMiddleCenter", false, TextAnchor::MiddleCenter, false, false, {{110, 20}, {170, 20}, {230, 20}}, {50, 50}},
    {"RowLowerRight", false, TextAnchor::LowerRight, false, false, {{210, 35}, {270, 35}, {330, 35}}, {50, 50}},
    {"RowExpandedSlots",
     false,
     TextAnchor::UpperLeft,
     false,
     true,
     {{10, 5}, {20 + 50 + kThird, 5}, {30 + 100 + 2 * kThird, 5}},
     {50, 50}},
    {"RowExpandedSlotsCentred",
     false,
     TextAnchor::MiddleCenter,
     false,
     true,
     {{10 + kThird / 2, 20}, {20 + 50 + kThird * 1.5f, 20}, {30 + 100 + kThird * 2.5f, 20}},
     {50, 50}},
    {"RowControlledAndExpanded",
     false,
     TextAnchor::UpperLeft,
     true,
     true,
     {{10, 5}, {20 + 50 + kThird, 5}, {30 + 100 + 2 * kThird, 5}},
     {50 + kThird, 80}},
    {"ColumnOverflowStartsAtThePadding",
     true,
     TextAnchor::MiddleCenter,
     false,
     false,
     {{170, 5}, {170, 65}, {170, 125}},
     {50, 50}},
};
INSTANTIATE_TEST_SUITE_P(Groups, LayoutTest, ::testing::ValuesIn(kLayoutCases));

// A grid that hooks its layout passes to size its square cells from its width and grow downwards.
class GrowingGrid : public GridLayoutGroup {
 public:
  // The fit is repeated before both base passes, so each places the children with a cell size
  // taken from the current width.
  void SetLayoutHorizontal() override {
    Fit();
    GridLayoutGroup::SetLayoutHorizontal();
  }
  void SetLayoutVertical() override {
    Fit();
    GridLayoutGroup::SetLayoutVertical();
  }

 private:
  // The width is only read and the height only written, so running this twice in one layout gives
  // the same result.
  void Fit() {
    SetConstraint(Constraint::FixedColumnCount);
    SetConstraintCount(3);
    RectTransform& rt = *rectTransform();
    // Three columns have two gaps: (330 - 0 - 2 x 15) / 3 = 100.
    float w = (rt.rect().width() - static_cast<float>(padding().horizontal()) - spacing().x * 2) / 3;
    SetCellSize({w, w});
    // Adding 2 before the integer division rounds up: 3 children give 1 row, 4 give 2.
    int rows = (static_cast<int>(rectChildren().size()) + 2) / 3;
    // Two rows of 100 and one gap of 15 make 215. An empty grid is left with its padding alone,
    // since rows - 1 would otherwise take away a gap.
    float height = static_cast<float>(padding().vertical()) +
                   (rows > 0 ? w * static_cast<float>(rows) + spacing().y * static_cast<float>(rows - 1) : 0.0f);
    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
  }
};

TEST_F(UiTest, GridPlacesCellsByColumnsAndItsPassesCanBeHooked) {
  auto& canvas = MakeCanvas("Canvas");
  auto& gridObject = GameObject::Create("Grid", &canvas);
  // The starting height of 40 is far from the expected 215, so the test passes only if the grid
  // resizes itself.
  gridObject.AddComponent<RectTransform>().SetSizeDelta({330, 40});
  auto& grid = gridObject.AddComponent<GrowingGrid>();
  grid.SetSpacing({15, 15});
  for (int i = 0; i < 4; ++i) Element<Image>("Item", gridObject, {0, 0}, {10, 10});
  engine.Frame();

  auto& rt = *grid.rectTransform();
  EXPECT_FLOAT_EQ(rt.rect().height(), 215.0f);
  // Cells repeat every 100 + 15 = 115 units, and the fourth wraps to the second row.
  const std::vector<Vec2> expected{{0, 0}, {115, 0}, {230, 0}, {0, 115}};
  for (size_t i = 0; i < expected.size(); ++i) {
    auto& child = dynamic_cast<RectTransform&>(gridObject.children()[i]->transform());
    Vec2 corner = CornerInGroup(child, rt);
    EXPECT_NEAR(corner.x, expected[i].x, 0.01f);
    EXPECT_NEAR(corner.y, expected[i].y, 0.01f);
    EXPECT_NEAR(child.rect().width(), 100.0f, 0.01f);
  }
}

TEST_F(UiTest, RectTransformsFollowAnchorsAndTheCanvasScaler) {
  auto& canvas = MakeCanvas("Canvas");
  auto& scaler = canvas.AddComponent<CanvasScaler>();
  scaler.uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {500, 500};
  scaler.matchWidthOrHeight = 0.5f;  // width x2, height x4: the log-space middle is x2.83
  engine.Frame();
  float scale = canvas.GetComponent<Canvas>()->scaleFactor();
  // Halfway between the logarithms of 2 and 4 is 2^((1 + 2) / 2) = 2^1.5, the square root of 8.
  EXPECT_NEAR(scale, std::sqrt(8.0f), 1e-4f);

  // Stretched over the canvas with 10-unit margins: its corners are the screen's, moved in by 10 x scale.
  auto& panel = GameObject::Create("Panel", &canvas);
  auto& rt = panel.AddComponent<RectTransform>();
  rt.SetAnchorMin({0, 0});
  rt.SetAnchorMax({1, 1});
  rt.SetOffsetMin({10, 10});
  rt.SetOffsetMax({-10, -10});
  // No frame runs after the offsets are set, so the corners must already reflect them when asked
  // for.
  auto corners = rt.GetWorldCorners();
  EXPECT_NEAR(corners[0].x, 10 * scale, 1e-3f);
  EXPECT_NEAR(corners[2].y, 2000 - 10 * scale, 1e-3f);

  // A rotated element is hit inside its turned rect only.
  auto& arrow = Element<Image>("Arrow", panel, {0, 0}, {200, 20});
  arrow.transform().SetLocalEulerAngles({0, 0, 90});
  auto& art = *arrow.rectTransform();
  // After the quarter turn the element reaches 100 units up but only 10 sideways, so 90 units up
  // is a hit and 90 to the right is a miss.
  EXPECT_TRUE(art.ContainsScreenPoint({500, 1000 + 90 * scale}));
  EXPECT_FALSE(art.ContainsScreenPoint({500 + 90 * scale, 1000}));

  // A new screen size refits the canvas; anchored children move with it.
  Screen::SetResolution(2000, 2000);
  engine.Frame();
  // The scale is read again because it has changed: 2000 / 500 is 4 on both axes, which puts the
  // corner at 2000 - 40 = 1960.
  EXPECT_NEAR(rt.GetWorldCorners()[2].x, 2000 - 10 * canvas.GetComponent<Canvas>()->scaleFactor(), 1e-3f);
}

}  // namespace
