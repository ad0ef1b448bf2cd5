#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/MediationSdk.h"
#include "tests/e2e/PlayRun.h"

namespace {

namespace fs = std::filesystem;
using services::MediationSdk;

struct AdCase {
  std::string scene;
  std::string context;  // the rewarded request's context
  bool fills;
};

// A whole run from the ad-gated scene to its level end, with the ad SDK stand-in filling every request or
// none: the road shows the rewarded ad and its reward, or that none was ready.
class AdGatedPlay : public ::testing::TestWithParam<AdCase> {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kivo-e2e-ads-" + std::to_string(::getpid()) + "-" + GetParam().scene +
                                       (GetParam().fills ? "-fill" : "-nofill"));
    fs::remove_all(dir);
    auto sdk = std::make_shared<MediationSdk>();
    // With no fill at all: the ad module would otherwise stand an interstitial in for the rewarded ad.
    MediationSdk::FormatScript script;
    script.fillRate = GetParam().fills ? 1.0 : 0.0;
    for (auto kind : {MediationSdk::AdKind::Rewarded, MediationSdk::AdKind::Interstitial})
      sdk->ScriptFormat(kind, script);
    MediationSdk::SetCurrent(sdk);
  }
  void TearDown() override {
    MediationSdk::Reset();
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_P(AdGatedPlay, ShowsTheRewardOrThatNoAdWasReady) {
  const AdCase& c = GetParam();
  e2e::PlayRun run = e2e::Play(dir, {"--scene", c.scene, "--levels", "1"});
  ASSERT_EQ(run.code, 0) << run.road;
  bool shown = false, rewarded = false, none = false, ended = false;
  // The ad module reports the context as a cleaned identifier.
  std::string shownAs = c.context;
  std::erase(shownAs, '-');
  for (const auto& line : e2e::RoadLines(run.road)) {
    if (line.kind == "error") ADD_FAILURE() << line.detail;
    if (line.kind == "ad" && line.detail == "rewarded shown (" + shownAs + ")") shown = true;
    if (line.kind == "reward" && line.detail.find(c.scene) != std::string::npos) rewarded = shown;
    if (line.kind == "ad" && line.detail == "no rewarded ad ready (" + c.context + ")") none = true;
    if (line.kind == "level-end" && line.detail.find("(" + c.scene + ")") != std::string::npos) ended = true;
  }
  EXPECT_EQ(shown && rewarded, c.fills) << run.road;
  EXPECT_EQ(none, !c.fills) << run.road;
  EXPECT_TRUE(ended) << run.road;
}

std::vector<AdCase> Cases() {
  std::vector<AdCase> out;
  for (const auto& [scene, context] :
       std::vector<std::pair<std::string, std::string>>{{"PuppyAtDoor", "BonusScene-PuppyAtDoor"},
                                                        {"SmashCake", "BonusScene-SmashCake"},
                                                        {"NieceNeedsAdvice", "PhoneCallNieceNeedsAdvice"}})
    for (bool fills : {true, false}) out.push_back({scene, context, fills});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Scenes, AdGatedPlay, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<AdCase>& p) {
                           return p.param.scene + (p.param.fills ? "_Fills" : "_NoFill");
                         });

}  // namespace
