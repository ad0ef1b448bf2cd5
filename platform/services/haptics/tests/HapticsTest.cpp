/*
 * Checks which instance receives haptic calls and what the local recorder keeps of them. Both
 * tests call Reset before playing, because the recorder is shared by the process and would
 * otherwise carry calls over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Road.h"
#include "platform/services/haptics/Haptics.h"

using namespace engine;

namespace {

TEST(Haptics, EveryImpactIsRecordedWithItsTimeAndNotedOnTheRoad) {
  Engine engine;
  Haptics::Reset();
  std::vector<std::string> road;
  auto key = Road::noted().Add([&](const RoadEvent& e) { road.push_back(e.kind + ":" + e.detail); });
  Haptics::LightImpact();
  engine.RunFrames(6);
  Haptics::HeavyImpact();
  Haptics::Warning();
  // The listener holds a reference to the local `road`, so it must go before the test ends.
  Road::noted().Remove(key);

  auto calls = Haptics::Local().calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].type, HapticType::LightImpact);
  // Six frames bring the clock to 0.1 s, so a frame lasts 1/60 s.
  EXPECT_NEAR(calls[1].time, 0.1, 1e-9);
  EXPECT_EQ(Haptics::Local().Count(HapticType::HeavyImpact), 1u);
  EXPECT_EQ(road, (std::vector<std::string>{"haptic:LightImpact", "haptic:HeavyImpact", "haptic:Warning"}));
}

TEST(Haptics, AnotherInstanceTakesTheCallsUntilReset) {
  struct Counting : IHaptics {
    void Play(HapticType) override { ++n; }
    int n = 0;
  };
  Haptics::Reset();
  auto counting = std::make_shared<Counting>();
  Haptics::SetInstance(counting);
  Haptics::MediumImpact();
  EXPECT_EQ(counting->n, 1);
  EXPECT_TRUE(Haptics::Local().calls().empty());
  Haptics::Reset();
  // Reset made a new recorder, so this is its first call.
  Haptics::MediumImpact();
  EXPECT_EQ(counting->n, 1);
  EXPECT_EQ(Haptics::Local().Count(HapticType::MediumImpact), 1u);
}

}  // namespace
