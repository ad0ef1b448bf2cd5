#include "platform/ui/Gui.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/tests/UiFixture.h"

namespace uitest {
namespace {

// A 400 x 300 window at the centre over a list 1000 high, its top at the window's top.
class ScrollTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto& canvas = MakeCanvas("Canvas");
    auto& view = Element<Image>("Log", canvas, {0, 0}, {400, 300});
    scroll = &view.gameObject().AddComponent<ScrollRect>();
    auto& content = GameObject::Create("Content", &view.gameObject());
    list = &content.AddComponent<RectTransform>();
    list->SetAnchorMin({0.5f, 1.0f});
    list->SetAnchorMax({0.5f, 1.0f});
    list->SetPivot({0.5f, 1.0f});
    list->SetSizeDelta({400, 1000});
    for (int i = 0; i < 10; ++i) {
      auto& row = Element<Image>("Row", content, {0, -50.0f - 100.0f * static_cast<float>(i)}, {400, 100});
      auto& rt = *row.rectTransform();
      rt.SetAnchorMin({0.5f, 1.0f});
      rt.SetAnchorMax({0.5f, 1.0f});
      rt.SetAnchoredPosition({0, -50.0f - 100.0f * static_cast<float>(i)});
      rows.push_back(&rt);
    }
    scroll->SetContent(list);
    scroll->SetHorizontal(false);
    scroll->SetMovementType(ScrollRect::MovementType::Clamped);
    scroll->onValueChanged.AddListener([this] { ++changes; });
  }
  ScrollRect* scroll = nullptr;
  RectTransform* list = nullptr;
  std::vector<RectTransform*> rows;
  int changes = 0;
};

TEST_F(ScrollTest, ADragScrollsTheListWithinItsEdgesAndTheWindowShowsWhatIsInIt) {
  engine.Frame();
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f) << "at the top";
  EXPECT_TRUE(scroll->IsVisible(*rows[0]));
  EXPECT_TRUE(scroll->IsVisible(*rows[2]));
  EXPECT_FALSE(scroll->IsVisible(*rows[4]));

  // Up by 350 px: rows 3 to 6 show.
  script->Drag({At({0, -100}), At({0, 250})}, 10).Release();
  engine.RunFrames(13);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 350.0f / 700.0f, 1e-3f);
  EXPECT_FALSE(scroll->IsVisible(*rows[2]));
  EXPECT_TRUE(scroll->IsVisible(*rows[5]));
  EXPECT_GT(changes, 0);

  // Far past the bottom: it stops with the last row at the window's bottom.
  script->Drag({At({0, -100}), At({0, 900})}, 10).Release();
  engine.RunFrames(13);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-4f);
  EXPECT_TRUE(scroll->IsVisible(*rows[9]));
  EXPECT_NEAR(scroll->visibleWindow()[0].y, At({0, -150}).y, 1e-3f);

  scroll->SetVerticalNormalizedPosition(1.0f);
  EXPECT_TRUE(scroll->IsVisible(*rows[0]));
  // A list shorter than its window rests at the top.
  list->SetSizeDelta({400, 100});
  engine.Frame();
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
  EXPECT_NEAR(list->GetWorldCorners()[1].y, At({0, 150}).y, 1e-3f);
}

// A frame counter drawing with the immediate-mode GUI, and a button on it.
struct Hud : Component {
  void OnGUI() override {
    GUI::Label({{10, 10}, {200, 40}}, "FPS: 60");
    if (GUI::Button({{10, 60}, {100, 50}}, "Next")) ++clicks;
  }
  int clicks = 0;
};

TEST_F(UiTest, TheGuiPassLeavesWhatItDrewAndButtonsAnswerATap) {
  auto& hud = GameObject::Create("Hud").AddComponent<Hud>();
  engine.Frame();
  ASSERT_EQ(GUI::items().size(), 2u);
  EXPECT_EQ(GUI::items()[0].text, "FPS: 60");
  // GUI space runs down from the top: (50, 80) there is (50, 1920) on the screen.
  script->Tap({50, 1920}).Tap({500, 500});
  engine.RunFrames(5);
  EXPECT_EQ(hud.clicks, 1);
}

}  // namespace
}  // namespace uitest
