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

inline PlayRun Play(const fs::path& dataDir, const std::vector<std::string>& extra,
                    const app::FrameRunner& runFrame = {}) {
  std::vector<std::string> args = {"play", "--data-dir", dataDir.string()};
  args.insert(args.end(), extra.begin(), extra.end());
  auto parsed = app::ParseCommandLine(args);
  EXPECT_TRUE(parsed.error.empty()) << parsed.error;
  std::FILE* out = std::tmpfile();
  PlayRun run;
  run.code = app::RunPlay(parsed.options, out, runFrame);
  std::rewind(out);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) run.road.append(buf, n);
  std::fclose(out);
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
