#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "flow/LevelsOrder.h"
#include "tests/e2e/PlayRun.h"

namespace e2e {

// Where the game leaves the order on purpose, named so that any other road fails.
struct Detour {
  const char* from;  // the scene playing
  const char* to;    // the scene it goes on to
  const char* why;
};
// Scenes loaded by name, outside the order: they play under their caller's level number.
inline const Detour kByName[] = {
    {"ThirdScene", "ForthScene", "the talk at the table goes on in a second room"},
};
// Advances by two levels: the scene passes the next level by. Only where no rewarded ad could be shown.
inline const Detour kSkips[] = {
    {"BoyFriendOrHusband", "WhoDoITell", "\"no thanks\" to the bonus offer passes the bonus level (MomScene) by"},
    {"SmashCake", "PiggyBank", "\"no thanks\" to smashing the cake passes the cake game by"},
};
// A lost round that leaves its level without a level end: its fixed exit after the fail page (a retry, the
// same scene loaded again, is a lost round too).
inline const Detour kLostRoundExits[] = {
    {"BuyToys", "PackageOpening", "the fail page's timer goes on to the level's fixed scene"},
};
inline const char* const kBootScenes[] = {"PelkoLogoScene", "SplashScreen"};

template <size_t N>
bool IsDetour(const Detour (&table)[N], const std::string& from, const std::string& to) {
  return std::any_of(std::begin(table), std::end(table), [&](const Detour& d) { return from == d.from && to == d.to; });
}

// Walks a road from a cold start: every scene load is a boot scene, the next level's scene (by one, or by
// two where a skip is named and `skips` allows it), a retry of the scene playing, a scene reached by name
// from its caller, or a self-care round trip under one level. Every level start and end names the level
// and scene the road stands at. Returns the levels whose scene was played, in sequence (a wrap to level 1
// included).
inline std::vector<int> WalkRoad(const std::string& road, const std::vector<std::string>& order, bool skips) {
  const int last = static_cast<int>(order.size()) - 1;
  std::vector<int> played;
  int level = 0;
  std::string scene;
  for (const auto& line : RoadLines(road)) {
    if (line.kind == "scene") {
      const std::string& next = line.detail;
      const std::string place(kivo::SelfCarePlaceOf(next));
      const int following = level == last ? 1 : level + 1;
      if (level == 0 && std::find(std::begin(kBootScenes), std::end(kBootScenes), next) != std::end(kBootScenes)) {
        // still booting
      } else if (place == order[following]) {
        level = following;
        played.push_back(level);
      } else if (level > 0 && skips && following + 1 <= last && place == order[following + 1] &&
                 IsDetour(kSkips, scene, next)) {
        level = following + 1;
        played.push_back(level);
      } else if (level > 0 && (next == scene || IsDetour(kByName, scene, next) ||
                               (place == "SelfCare" && kivo::SelfCarePlaceOf(scene) == "SelfCare"))) {
        // under the caller's level
      } else {
        ADD_FAILURE() << "at " << line.at << "s: " << next << " after " << scene << " at level " << level;
        return played;
      }
      scene = next;
      continue;
    }
    if (line.kind != "level-start" && line.kind != "level-end") continue;
    const std::string expected = "level " + std::to_string(level) + " (" + scene + ")";
    EXPECT_EQ(line.detail.substr(0, expected.size()), expected) << "at " << line.at << "s, " << line.kind;
  }
  return played;
}

// A level start or end of the road: "level 3 (RazuDuvo), uniqueLevelID 2", "level 3 (RazuDuvo) won, ...".
struct LevelReport {
  double at = 0.0;
  bool end = false;
  int level = 0;
  std::string scene;
  bool won = false;
  int uniqueLevelId = 0;
};

inline std::optional<LevelReport> ReadLevelReport(const RoadLine& line) {
  if (line.kind != "level-start" && line.kind != "level-end") return std::nullopt;
  static const std::regex format(R"(^level (\d+) \((.+)\)( won)?, uniqueLevelID (\d+)$)");
  std::smatch m;
  if (!std::regex_match(line.detail, m, format)) {
    ADD_FAILURE() << "at " << line.at << "s: unreadable " << line.kind << " \"" << line.detail << "\"";
    return std::nullopt;
  }
  return LevelReport{line.at,      line.kind == "level-end", std::stoi(m[1].str()), m[2].str(),
                     m[3].matched, std::stoi(m[4].str())};
}

// Every playing of a level (a scene from its load to the next load) reports one start and then one end, won,
// with the start's level and unique id. A start without its end is a lost round: the scene is retried or
// left by a named exit (kLostRoundExits); anything else is a level end the analytics never got. Returns the
// levels of the lost rounds.
inline std::set<int> ExpectEveryPlayingReported(const std::string& road) {
  std::set<int> lost;
  std::string scene;
  std::optional<LevelReport> open;
  bool ended = false;
  for (const auto& line : RoadLines(road)) {
    if (line.kind == "scene") {
      if (open && line.detail != open->scene && !IsDetour(kLostRoundExits, open->scene, line.detail)) {
        ADD_FAILURE() << "level " << open->level << " (" << open->scene << ") started at " << open->at
                      << "s and never ended; the road went on to " << line.detail;
      } else if (open) {
        lost.insert(open->level);
      }
      open.reset();
      ended = false;
      scene = line.detail;
      continue;
    }
    const auto report = ReadLevelReport(line);
    if (!report) continue;
    const std::string what =
        "at " + std::to_string(report->at) + "s, level " + std::to_string(report->level) + " (" + report->scene + ")";
    EXPECT_EQ(report->scene, scene) << what;
    if (!report->end) {
      EXPECT_FALSE(open || ended) << what << ": a second level start in one playing";
      open = report;
      continue;
    }
    if (ended) ADD_FAILURE() << what << ": a second level end in one playing";
    if (!open) {
      if (!ended) ADD_FAILURE() << what << ": a level end without its start";
    } else {
      EXPECT_EQ(report->level, open->level) << what << ": the end names another level than its start";
      EXPECT_EQ(report->uniqueLevelId, open->uniqueLevelId) << what << ": the end names another unique id";
    }
    EXPECT_TRUE(report->won) << what;
    open.reset();
    ended = true;
  }
  return lost;
}

}  // namespace e2e
