/*
 * Paints rows and touches markers against a ColoringHelper and checks what the counter makes of
 * them: a ratio, a bar fill, progress events, a completion message and forwarded steps. The
 * fixture loads an empty scene and holds a painter, a brush and one shared row list. MakeCounter
 * builds the level object and must run before the painting that it is to count. PaintRows then
 * drives the painter, while Level tallies what reaches the level controller.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/GameSettings.h"
#include "flow/tests/RootFixture.h"
#include "kit/ColoringHelper.h"
#include "kit/KitTypes.h"
#include "kit/paint/DBW_Brush.h"
#include "kit/paint/DBW_Painter.h"
#include "platform/physics/Collider.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Graphic.h"

namespace {

using engine::GameObject;
using kivo::ColoringHelper;

// What the level controller hears: the completion message and the per-step forwarding.
class Level : public engine::Component, public kivo::IEachHitColoring {
 public:
  Level() { Expose("IsColoringCompleted", &Level::IsColoringCompleted); }
  void IsColoringCompleted() { ++completions; }
  void EachHitColoring() override { ++hits; }
  int completions = 0;
  int hits = 0;
};

class ColoringTest : public flowtest::RootedFlowTest {
 protected:
  ColoringTest() {
    kivo::RegisterKitTypes();
    RegisterEmptyScenes({"ColoringWall"});
    engine.LoadSceneNow("ColoringWall");
    // The canvas has 400 rows, so the highest row painted here, 259, still lies on it.
    painter.SetCanvas(std::make_shared<engine::Texture2D>(4, 400), {1, 1}, {0, 0});
  }
  // The counter hook is static and outlives the fixture, so it is cleared here; otherwise the next
  // test would start with this test's counter.
  ~ColoringTest() override { kivo::DBW_Painter::coverageCounter.reset(); }

  // The counter on the level controller's object, as the painting levels have it.
  ColoringHelper& MakeCounter(float total) {
    auto& object = GameObject::Create("GameManager");
    // The object stays inactive until the total, the settings and the bar are set, so whatever
    // runs on activation finds the counter wired.
    object.SetActive(false);
    level = &object.AddComponent<Level>();
    auto& c = object.AddComponent<ColoringHelper>();
    c.totalXValues = total;
    c.gameSettings = std::make_shared<kivo::GameSettings>();
    bar = &GameObject::Create("Bar").AddComponent<engine::Image>();
    c.fillBar = bar;
    object.SetActive(true);
    return c;
  }
  void PaintRows(int from, int to) {
    // The end is exclusive: PaintRows(0, 140) paints rows 0 to 139, which is 140 rows.
    for (int y = from; y < to; ++y) painter.PaintXy(&brush, 1.0f, static_cast<float>(y), rows);
  }
  std::string LastProgress() const {
    // Searching from the back finds the latest report; an empty string means that none was sent.
    for (auto it = levelEvents.rbegin(); it != levelEvents.rend(); ++it)
      if (it->rfind("OnLevelProgress", 0) == 0) return *it;
    return {};
  }

  kivo::DBW_Painter painter;
  kivo::DBW_Brush brush;
  kivo::DBW_RowList rows = std::make_shared<std::vector<int32_t>>();
  Level* level = nullptr;
  engine::Image* bar = nullptr;
};

TEST_F(ColoringTest, PaintedRowsFillTheBarReportProgressAndCompleteAboveTheThreshold) {
  MakeRoot();
  ColoringHelper& counter = MakeCounter(200);
  engine.Frame();  // Start: the unique level id
  ASSERT_EQ(ColoringHelper::instance.get(), &counter);
  EXPECT_EQ(engine::Application::targetFrameRate(), 60);

  // 140 of 200 rows give 0.7, which must not complete yet; one more row gives 141 / 200 = 0.705
  // and does.
  PaintRows(0, 140);
  EXPECT_FLOAT_EQ(counter.currentTotalXValues, 0.7f);
  EXPECT_EQ(level->completions, 0) << "exactly 0.7 is not above the threshold";
  PaintRows(140, 141);
  EXPECT_FLOAT_EQ(counter.currentTotalXValues, 0.705f);
  EXPECT_EQ(level->completions, 1);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.705f);
  EXPECT_EQ(counter.xval.get(), rows.get()) << "the counter holds the surface's own list";
  EXPECT_EQ(LastProgress(), "OnLevelProgress 1 0.705 uniqueLevelID 1");

  // Past a full fill rows still count; the bar and the progress stay at 1; completion came once.
  PaintRows(141, 260);
  // 260 of 200 rows: the ratio itself is not clamped, but the bar and the reported progress are.
  EXPECT_FLOAT_EQ(counter.currentTotalXValues, 1.3f);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
  EXPECT_EQ(LastProgress(), "OnLevelProgress 1 1 uniqueLevelID 1");
  EXPECT_EQ(level->completions, 1);
  EXPECT_EQ(level->hits, 0) << "forwarding is off";
}

TEST_F(ColoringTest, MarkersCountInMarkerModeAndPaintedRowsDoNot) {
  ColoringHelper& counter = MakeCounter(10);
  counter.useCollider = true;
  PaintRows(0, 50);
  EXPECT_EQ(counter.currentTotalXValues, 0.0f);
  // Marker mode keeps rows out of the list altogether, not just out of the ratio.
  EXPECT_TRUE(rows->empty());

  // The applicator switches off each "Counter" it touches and counts it.
  auto& roller = GameObject::Create("Roller").AddComponent<kivo::ColorTrigger>();
  for (int i = 0; i < 7; ++i) {
    auto& marker = GameObject::Create("Counter").AddComponent<engine::SphereCollider>();
    roller.OnTriggerEnter(&marker);
    EXPECT_FALSE(marker.gameObject().activeSelf());
  }
  roller.OnTriggerEnter(&GameObject::Create("Wall").AddComponent<engine::SphereCollider>());
  // Seven markers of a total of 10 give 0.7; the wall has another name and adds nothing.
  EXPECT_EQ(counter.hitVal, 7.0f);
  EXPECT_FLOAT_EQ(counter.currentTotalXValues, 0.7f);
  EXPECT_EQ(level->completions, 1) << "markers complete at the threshold itself";
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.7f);
  EXPECT_TRUE(levelEvents.empty()) << "marker mode sends no progress";
}

TEST_F(ColoringTest, ResetZeroesTheKeysButKeepsTheirCount) {
  ColoringHelper& counter = MakeCounter(100);
  PaintRows(5, 6);
  PaintRows(9, 10);
  PaintRows(12, 13);
  // The keys 5, 9 and 12 are overwritten with 0 in place, so the list keeps its length of 3.
  counter.gameObject().SendMessage("ResetToZeroVal");
  EXPECT_EQ(*rows, (std::vector<int32_t>{0, 0, 0}));
  PaintRows(0, 1);  // row 0 is now in the list
  EXPECT_EQ(rows->size(), 3u);
  // 3 keys of 100 fill the bar to 0.03 although each is 0: the number of keys matters, not their
  // values.
  counter.UpdateBar();
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.03f);
}

TEST_F(ColoringTest, RowsCountOnlyWhileTheApplicatorIsInsideItsBand) {
  ColoringHelper& counter = MakeCounter(100);
  auto& applicator = GameObject::Create("Brush");
  counter.obj = &applicator;
  counter.boundaryVal = {-1, 1, 0};
  // Only z differs between the two positions: 2 is outside the band from -1 to 1, while 1, the
  // upper limit itself, still counts.
  applicator.transform().SetPosition({0, 0, 2});
  PaintRows(0, 10);
  EXPECT_TRUE(rows->empty());
  applicator.transform().SetPosition({0, 0, 1});
  PaintRows(0, 10);
  EXPECT_EQ(rows->size(), 10u);
}

TEST_F(ColoringTest, EveryStepGoesToTheNailControllerElseTheCleaningOneAndADisabledCounterIgnoresAll) {
  ColoringHelper& counter = MakeCounter(100);
  auto& cleaning = GameObject::Create("Cleaning").AddComponent<Level>();
  counter.eachHit = true;
  counter.cleanerSGm = cleaning;
  // With gm unset the cleaning controller gets one hit per painted row.
  PaintRows(0, 2);
  EXPECT_EQ(cleaning.hits, 2);
  counter.gm = *level;
  PaintRows(2, 3);
  // Row 2 and HitPlus are one step each, so gm gets 2 hits and the cleaning controller stays at
  // its earlier 2.
  counter.HitPlus();
  EXPECT_EQ(level->hits, 2);
  EXPECT_EQ(cleaning.hits, 2);

  counter.SetEnabled(false);
  const float ratio = counter.currentTotalXValues;
  counter.HitPlus();
  counter.CarpetDirtRemoved();
  EXPECT_EQ(counter.currentTotalXValues, ratio);
  EXPECT_EQ(level->hits, 2);
}

}  // namespace
