// What the level analytics are fed on whole runs: every playing of every level reports one start and one
// end, with its level and unique id, whatever the player's timing, the ads' fill or a lost round.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/tests/TempFolder.h"
#include "platform/services/MediationSdk.h"
#include "tests/e2e/PlayOrder.h"
#include "tests/e2e/PlayRun.h"
#include "tests/e2e/RoadChecks.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using services::MediationSdk;

Json ReadJson(const fs::path& file) {
  std::ifstream in(file);
  return Json::parse(in);
}
void WriteJson(const fs::path& file, const Json& doc) {
  std::ofstream(file, std::ios::trunc) << doc.dump(1);
}

// The game's content copied into a test's folder, to be changed there.
fs::path CopyOfTheAssets(const engine::TempFolder& folder) {
  const fs::path assets = folder.Path() / "assets";
  fs::copy(KIVO_ASSETS_DIR, assets, fs::copy_options::recursive);
  return assets;
}

// Every level of the order started, and ended unless its round was lost (or, with `skips`, passed by).
void ExpectEveryLevelReported(const std::string& road, const std::vector<std::string>& order, bool skips,
                              const std::set<int>& lost) {
  std::set<int> started, ended;
  for (const auto& line : e2e::RoadLines(road)) {
    const auto report = e2e::ReadLevelReport(line);
    if (report) (report->end ? ended : started).insert(report->level);
  }
  for (int level = 1; level < static_cast<int>(order.size()); ++level) {
    const bool skippable =
        skips && std::any_of(std::begin(e2e::kSkips), std::end(e2e::kSkips), [&](const auto& d) {
          return level + 1 < static_cast<int>(order.size()) && order[level + 1] == d.to && order[level - 1] == d.from;
        });
    if (skippable) continue;
    EXPECT_TRUE(started.count(level)) << "level " << level << " (" << order[level] << ") never started";
    EXPECT_TRUE(ended.count(level) || lost.count(level))
        << "level " << level << " (" << order[level] << ") never ended";
  }
}

// --- The whole order -------------------------------------------------------------------------------------

class WholeOrder : public ::testing::TestWithParam<int> {
 protected:
  engine::TempFolder folder{"kivo-e2e-order"};
};

TEST_P(WholeOrder, EveryPlayingReportsOneStartAndOneEndOfItsLevel) {
  const auto order = e2e::ReadOrder();
  ASSERT_GE(order.size(), 3u);
  const auto run =
      e2e::Play(folder.Path(), {"--levels", std::to_string(order.size()), "--seed", std::to_string(GetParam())});
  ASSERT_EQ(run.code, 0) << run.road;
  e2e::WalkRoad(run.road, order, false);
  ExpectEveryLevelReported(run.road, order, false, e2e::ExpectEveryPlayingReported(run.road));
  if (HasFailure()) ADD_FAILURE() << run.road;
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeOrder, ::testing::Values(3, 5, 11),
                         [](const auto& p) { return "Seed" + std::to_string(p.param); });

// No rewarded ad fills: every page goes on by its "no thanks" (the bonus level passed by), and a page that
// moves the saved level on before its level end still reports the level played.
TEST(WholeOrderWithoutRewardedAds, StillPlaysAndReportsEveryLevel) {
  engine::TempFolder folder("kivo-e2e-norewarded");
  auto sdk = std::make_shared<MediationSdk>();
  MediationSdk::FormatScript none;
  none.fillRate = 0.0;
  sdk->ScriptFormat(MediationSdk::AdKind::Rewarded, none);
  MediationSdk::SetCurrent(sdk);
  const auto order = e2e::ReadOrder();
  const auto run = e2e::Play(folder.Path(), {"--levels", std::to_string(order.size())});
  MediationSdk::Reset();
  ASSERT_EQ(run.code, 0) << run.road;
  EXPECT_EQ(run.road.find("ad           rewarded shown"), std::string::npos) << run.road;
  e2e::WalkRoad(run.road, order, true);
  ExpectEveryLevelReported(run.road, order, true, e2e::ExpectEveryPlayingReported(run.road));
  if (HasFailure()) ADD_FAILURE() << run.road;
}

// --- A lost round ----------------------------------------------------------------------------------------

// The balloon level with a play-through that presses too late while the overlay of the first entry shows,
// and in the window on the retry (which starts at once): the lost round reports no win, the won one its end.
TEST(ALosingRound, ReportsNoWinBeforeTheWinAndOneEndAfterIt) {
  engine::TempFolder folder("kivo-e2e-losing");
  const fs::path assets = CopyOfTheAssets(folder);
  const fs::path scene = assets / "scenes" / "BalloonPop.json";
  Json doc = ReadJson(scene);
  doc["autoplay"] = Json::parse(R"([
    {"tap": "Canvas/TapToPlay", "optional": true, "within": 0.5},
    {"wait": 0.95},
    {"tapAt": [540, 1500]},
    {"tap": "Canvas/ContinueButton", "within": 8}
  ])");
  WriteJson(scene, doc);
  const auto run =
      e2e::Play(folder.Path() / "data", {"--assets", assets.string(), "--scene", "BalloonPop", "--levels", "1"});
  ASSERT_EQ(run.code, 0) << run.road;
  std::vector<std::string> seen;  // the scene loads and level lines, in order
  for (const auto& line : e2e::RoadLines(run.road))
    if (line.kind == "scene" || line.kind == "level-start" || line.kind == "level-end") seen.push_back(line.kind);
  const std::vector<std::string> lostThenWon = {"scene", "scene",       "scene",    "level-start",
                                                "scene", "level-start", "level-end"};
  EXPECT_EQ(seen, lostThenWon) << "boot, the lost round, the retry that wins\n" << run.road;
  e2e::ExpectEveryPlayingReported(run.road);
}

// --- The continue button tapped the moment it shows ------------------------------------------------------

struct AloneCase {
  std::string scene;
  int levels = 1;     // level ends to play
  std::string bonus;  // the level played after it as its bonus
};

void PrintTo(const AloneCase& c, std::ostream* out) {
  *out << c.scene;
}

bool HasComponent(const Json& object, const std::string& type) {
  const auto components = object.value("components", Json::array());
  return std::any_of(components.begin(), components.end(), [&](const Json& c) { return c.value("type", "") == type; });
}

// Watchers that tap, as soon as it shows, every continue button that is (or sits on) a level-end object: the
// one a player can tap within the reporter's delay.
void TapEveryContinueAtOnce(const fs::path& assets) {
  Json watchers = ReadJson(assets / "autoplay.json");
  std::set<std::string> paths;
  for (const auto& file : fs::directory_iterator(assets / "scenes")) {
    if (file.path().extension() != ".json" || file.path().stem() == "build") continue;
    const Json scene = ReadJson(file.path());
    std::function<void(const Json&, const std::string&, bool)> walk = [&](const Json& objects, const std::string& under,
                                                                          bool ending) {
      for (const auto& o : objects) {
        const std::string path = under.empty() ? o.value("name", "") : under + "/" + o.value("name", "");
        const bool ends = ending || HasComponent(o, "LevelEnd");
        for (const auto& c : o.value("components", Json::array())) {
          if (!ends || c.value("type", "") != "Button" || !c.contains("fields")) continue;
          for (const auto& call : c["fields"].value("onClick", Json::array()))
            if (call.value("method", "").find("Continue") != std::string::npos) paths.insert(path);
        }
        walk(o.value("children", Json::array()), path, ends);
      }
    };
    walk(scene.value("objects", Json::array()), "", false);
  }
  for (const auto& path : paths) watchers["watch"].push_back({{"when", path}, {"tap", path}});
  WriteJson(assets / "autoplay.json", watchers);
}

// The face-mask level takes the nail level it offers, which is then played as its bonus.
void TakeTheSelfCareBonus(const fs::path& assets) {
  const fs::path scene = assets / "scenes" / "GetFaceMask.json";
  Json doc = ReadJson(scene);
  for (auto& step : doc["autoplay"])
    if (step.value("tap", "") == "Canvas/NextBonusScene/ButtonNoThanks")
      step = {{"tap", "Canvas/NextBonusScene/ButtonWatch"}, {"within", 8}};
  WriteJson(scene, doc);
}

class PlayedAlone : public ::testing::TestWithParam<AloneCase> {};

TEST_P(PlayedAlone, TheContinueTappedAsItShowsStillReportsTheLevelEndOnce) {
  engine::TempFolder folder("kivo-e2e-alone");
  const fs::path assets = CopyOfTheAssets(folder);
  TapEveryContinueAtOnce(assets);
  TakeTheSelfCareBonus(assets);
  const auto& c = GetParam();
  const auto run = e2e::Play(folder.Path() / "data",
                             {"--assets", assets.string(), "--scene", c.scene, "--levels", std::to_string(c.levels)});
  ASSERT_EQ(run.code, 0) << run.road;
  std::vector<e2e::LevelReport> ends;
  for (const auto& line : e2e::RoadLines(run.road))
    if (auto report = e2e::ReadLevelReport(line); report && report->end) ends.push_back(*report);
  ASSERT_EQ(ends.size(), static_cast<size_t>(c.levels)) << run.road;
  EXPECT_EQ(ends.front().scene, c.scene) << run.road;
  if (!c.bonus.empty()) {
    EXPECT_EQ(ends.back().scene, c.bonus) << run.road;
  }
  e2e::ExpectEveryPlayingReported(run.road);
}

std::vector<AloneCase> AloneCases() {
  std::vector<AloneCase> cases;
  const auto add = [&cases](AloneCase c) {
    if (std::none_of(cases.begin(), cases.end(), [&](const AloneCase& d) { return d.scene == c.scene; }))
      cases.push_back(std::move(c));
  };
  // The nail level played as the face-mask level's bonus; then every scene of the order, and the scenes its
  // levels reach by name or a build variant's playing order may hold.
  add({"GetFaceMask", 2, "DoNail"});
  for (const auto& scene : e2e::ReadOrder()) add({scene, 1, ""});
  for (const char* scene : {"DoNail", "ForthScene", "SimpleBabyGame", "SortingItems", "Emoji Sorting Scene"})
    add({scene, 1, ""});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Scenes, PlayedAlone, ::testing::ValuesIn(AloneCases()), [](const auto& p) {
  std::string name = p.param.scene;
  name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
  return name;
});

}  // namespace
