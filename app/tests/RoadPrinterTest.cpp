/*
 * Sends a fixed series of road notes through a printer into a temporary file, then reads the file
 * back and compares its lines without their times. Both tests play the same notes, once with
 * vibrations summed and once with each on its own line. The printer sits in an inner block because
 * the last scene's sum has no later note to close it, so the file is complete only after the
 * printer is destroyed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/RoadPrinter.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Road.h"

namespace {

using engine::Road;

// The printed lines without their game time: "kind detail".
std::vector<std::string> Printed(std::FILE* out) {
  std::rewind(out);
  std::vector<std::string> lines;
  char buf[512];
  while (std::fgets(buf, sizeof buf, out)) {
    std::string line(buf);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    const size_t close = line.find("s] ");
    std::string rest = close == std::string::npos ? line : line.substr(close + 3);
    const size_t gap = rest.find(' ');
    // Closes up the padding between the columns: "coins   +10" has its gap at 5 and its detail at
    // 8, giving "coins +10". A line with no space leaves both at npos and is kept as the kind
    // alone.
    const size_t detail = rest.find_first_not_of(' ', gap);
    lines.push_back(rest.substr(0, gap) + (detail == std::string::npos ? "" : " " + rest.substr(detail)));
  }
  return lines;
}

// One level's vibrations and a scene without a level end between them: what a person watching would read.
void PlayTwoScenes() {
  Road::Note("scene", "Kitchen");
  Road::Note("level-start", "level 1 (Kitchen)");
  Road::Note("haptic", "HeavyImpact");
  Road::Note("haptic", "LightImpact");
  Road::Note("coins", "+10");
  Road::Note("haptic", "HeavyImpact");
  Road::Note("level-end", "level 1 (Kitchen) won");
  Road::Note("haptic", "Warning");
  Road::Note("scene", "Garden");
  Road::Note("haptic", "HeavyImpact");
}

TEST(RoadPrinter, SumsTheVibrationsOfALevelOrSceneOnOneLine) {
  engine::Engine engine;
  std::FILE* out = std::tmpfile();
  {
    app::RoadPrinter printer(out);
    PlayTwoScenes();
    EXPECT_EQ(printer.levelEnds(), 1);
  }
  // The level's three vibrations come out just before its end, on one line. The Warning after the
  // end starts a new sum, which the next scene closes.
  EXPECT_EQ(Printed(out), (std::vector<std::string>{
                              "scene Kitchen",
                              "level-start level 1 (Kitchen)",
                              "coins +10",
                              "haptic 3 vibrations (HeavyImpact 2, LightImpact 1)",
                              "level-end level 1 (Kitchen) won",
                              "haptic 1 vibration (Warning 1)",
                              "scene Garden",
                              "haptic 1 vibration (HeavyImpact 1)",
                          }));
  std::fclose(out);
}

TEST(RoadPrinter, PrintsEachVibrationWhenAskedTo) {
  engine::Engine engine;
  std::FILE* out = std::tmpfile();
  {
    app::RoadPrinter printer(out, true);
    PlayTwoScenes();
  }
  const auto lines = Printed(out);
  // Ten notes give ten lines: no sum is added when each vibration is printed.
  EXPECT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[2], "haptic HeavyImpact");
  EXPECT_EQ(lines[3], "haptic LightImpact");
  std::fclose(out);
}

}  // namespace
