#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/PlayOptions.h"

namespace e2e {

namespace fs = std::filesystem;

// A whole headless run of `kivo-game play`, its road captured as text.
struct PlayRun {
  int code = -1;
  std::string road;
};

// Game time a whole run may take unless it names its own: the boot and a generous while per level it asks
// for. A run that never reaches its count stops there and fails with a message, instead of holding the
// test until the runner's time limit.
constexpr double kBootSeconds = 120.0;
constexpr double kSecondsPerLevel = 60.0;
inline double GameTimeBound(int levels) {
  return kBootSeconds + kSecondsPerLevel * (levels > 0 ? levels : 1);
}

inline int CountLevelEnds(const std::string& road) {
  int n = 0;
  for (size_t at = road.find("] level-end "); at != std::string::npos; at = road.find("] level-end ", at + 1)) ++n;
  return n;
}

inline std::string LastLines(const std::string& road, size_t count) {
  size_t at = road.size();
  for (size_t i = 0; i <= count; ++i) {
    at = at == 0 ? std::string::npos : road.rfind('\n', at - 1);
    if (at == std::string::npos) return road;
  }
  return road.substr(at + 1);
}

inline PlayRun Play(const fs::path& dataDir, const std::vector<std::string>& extra,
                    const app::FrameRunner& runFrame = {}) {
  std::vector<std::string> args = {"play", "--data-dir", dataDir.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  auto parsed = app::ParseCommandLine(args);
  EXPECT_TRUE(parsed.error.empty()) << parsed.error;
  const int levels = parsed.options.levels;
  if (parsed.options.seconds < 0) parsed.options.seconds = GameTimeBound(levels);
  std::FILE* out = std::tmpfile();
  PlayRun run;
  run.code = app::RunPlay(parsed.options, out, runFrame);
  std::rewind(out);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) run.road.append(buf, n);
  std::fclose(out);
  if (run.code == 0 && levels > 0 && CountLevelEnds(run.road) < levels) {
    ADD_FAILURE() << "the run stopped at its bound of " << parsed.options.seconds << " s of game time with "
                  << CountLevelEnds(run.road) << " of " << levels << " level ends; its road ends with:\n"
                  << LastLines(run.road, 12);
  }
  return run;
}

// One printed road line: "[   12.34s] kind         detail".
struct RoadLine {
  double at;
  std::string kind;
  std::string detail;
};

inline std::vector<RoadLine> RoadLines(const std::string& road) {
  std::vector<RoadLine> lines;
  size_t start = 0;
  while (start < road.size()) {
    size_t end = road.find('\n', start);
    if (end == std::string::npos) end = road.size();
    const std::string line = road.substr(start, end - start);
    start = end + 1;
    size_t close = line.find("s] ");
    if (line.empty() || line[0] != '[' || close == std::string::npos) continue;
    RoadLine parsed{std::stod(line.substr(1, close - 1)), "", ""};
    const std::string rest = line.substr(close + 3);
    const size_t gap = rest.find(' ');
    parsed.kind = rest.substr(0, gap);
    if (gap != std::string::npos) parsed.detail = rest.substr(rest.find_first_not_of(' ', gap));
    lines.push_back(std::move(parsed));
  }
  return lines;
}

}  // namespace e2e
