#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "ui/devtools/CircleGesture.h"

namespace {

using engine::Vec2;

// The pointer frame by frame: each sample holds for one frame; when they run out the pointer is up.
class Pointer : public engine::InputSource {
 public:
  engine::InputSample Next() override {
    if (frames.empty()) return {false, last, {}, {}};
    auto sample = frames.front();
    frames.pop_front();
    last = sample.position;
    return sample;
  }
  void Stroke(const std::vector<Vec2>& points) {
    for (const auto& p : points) frames.push_back({true, p, {}, {}});
  }
  void Lift() { frames.push_back({false, last, {}, {}}); }

  std::deque<engine::InputSample> frames;
  Vec2 last{0.0f};
};

// `count` points on a circle of `radius` around the screen's centre, `stepDegrees` apart.
std::vector<Vec2> Arc(float radius, float stepDegrees, int count) {
  std::vector<Vec2> points;
  for (int k = 0; k < count; ++k) {
    const float a = stepDegrees * static_cast<float>(k) * 3.14159265f / 180.0f;
    points.push_back({540.0f + radius * std::cos(a), 960.0f + radius * std::sin(a)});
  }
  return points;
}

// On a 1080 x 1920 screen (w + h = 3000): a circle needs a stroke longer than 750 px that ends within
// 375 px of its start, over at least 10 sampled points.
class CircleGestureTest : public ::testing::TestWithParam<engine::RuntimePlatform> {
 protected:
  CircleGestureTest() {
    engine::Application::SetPlatform(GetParam());
    engine::InputSystem::Current().SetSource(pointer);
  }
  ~CircleGestureTest() override { engine::Application::SetPlatform(engine::RuntimePlatform::Android); }

  // Plays every queued frame, polling the detector once per frame as a caller would.
  std::vector<bool> Play() {
    std::vector<bool> results;
    while (!pointer->frames.empty()) {
      engine.Frame();
      results.push_back(gesture.IsDone(2));
      counts.push_back(gesture.count());
    }
    return results;
  }

  engine::Engine engine;
  std::shared_ptr<Pointer> pointer = std::make_shared<Pointer>();
  kivo::CircleGesture gesture;
  std::vector<int> counts;
};

TEST_P(CircleGestureTest, TheSecondCircleOfOneStrokeIsTheGestureAndEachFurtherOneToo) {
  // The first frame is the press (a finger's touch begins and is not sampled), then 10 degrees a frame.
  pointer->Stroke(Arc(200.0f, 10.0f, 80));
  const auto results = Play();
  std::vector<size_t> trues;
  for (size_t i = 0; i < results.size(); ++i)
    if (results[i]) trues.push_back(i);
  ASSERT_EQ(trues.size(), 2u);
  EXPECT_EQ(counts[trues[0]], 2);
  EXPECT_EQ(counts[trues[0] - 1], 1) << "the first circle alone is not enough";
  EXPECT_EQ(counts[trues[1]], 3);

  pointer->Lift();
  pointer->Lift();
  Play();
  EXPECT_EQ(gesture.count(), 0) << "lifting ends the stroke";
}

TEST_P(CircleGestureTest, StrokesThatAreNoCircleCountNothing) {
  struct Case {
    const char* what;
    std::vector<Vec2> points;
  };
  std::vector<Vec2> line, zigzag;
  for (int k = 0; k < 60; ++k) line.push_back({100.0f + 15.0f * static_cast<float>(k), 300.0f});
  for (int k = 0; k < 60; ++k) zigzag.push_back({300.0f + (k % 2 ? 300.0f : 0.0f), 300.0f + 40.0f * k});
  for (const auto& c :
       {Case{"a straight line never closes", line}, Case{"a stroke that turns back starts over each time", zigzag}}) {
    gesture = {};
    counts.clear();
    pointer->Stroke(c.points);
    pointer->Lift();
    Play();
    EXPECT_EQ(*std::max_element(counts.begin(), counts.end()), 0) << c.what;
  }
}

TEST_P(CircleGestureTest, TenSampledPointsAreNeededAndATurnBackResetsTheCount) {
  // A closed octagon of 300 px radius: 9 sampled points are not looked at, the 10th closes it.
  auto octagon = Arc(300.0f, 45.0f, 11);
  pointer->Stroke(octagon);
  Play();
  const size_t pressFrame = GetParam() == engine::RuntimePlatform::Android ? 1 : 0;  // a touch begins unsampled
  EXPECT_EQ(counts[8 + pressFrame], 0);
  EXPECT_EQ(counts[9 + pressFrame], 1);

  // Still down: a sharp turn back throws the counted circle away.
  const Vec2 end = octagon.back();
  pointer->Stroke({end + Vec2(0, 50), end + Vec2(0, 100), end + Vec2(0, 150), end + Vec2(0, 200), end + Vec2(0, 250),
                   end + Vec2(0, 300), end + Vec2(0, 350), end + Vec2(0, 400), end + Vec2(0, 450), end + Vec2(0, 500),
                   end + Vec2(0, 450), end + Vec2(0, 400)});
  Play();
  EXPECT_EQ(counts[counts.size() - 3], 1);
  EXPECT_EQ(gesture.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(TouchAndMouse, CircleGestureTest,
                         ::testing::Values(engine::RuntimePlatform::Android, engine::RuntimePlatform::LinuxPlayer));

}  // namespace
