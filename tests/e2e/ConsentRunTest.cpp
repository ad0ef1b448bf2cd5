// What tells each outside service who the player is, by the player's answer to the consent popup of a
// fresh install: the whole game, its popup answered (or not) by the autoplayer's watcher.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/services/AppAnalyticsService.h"
#include "platform/services/AttributionSdk.h"
#include "platform/services/GameAnalyticsService.h"
#include "platform/services/MediationSdk.h"
#include "platform/services/SocialSdk.h"
#include "tests/e2e/PlayRun.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPopup = "NewConsentCanvas/NewConsentPopUp";

// The stand-ins of one run, taken while it plays (each launch makes them anew).
struct Services {
  std::shared_ptr<services::AppAnalyticsService> app;
  std::shared_ptr<services::GameAnalyticsService> game;
  std::shared_ptr<services::SocialSdk> social;
  std::shared_ptr<services::AttributionSdk> attribution;
  std::shared_ptr<services::MediationSdk> mediation;
};

// How many of `calls` begin with `prefix`.
size_t Count(const std::vector<std::string>& calls, const std::string& prefix) {
  size_t n = 0;
  for (const auto& c : calls)
    if (c.rfind(prefix, 0) == 0) ++n;
  return n;
}

}  // namespace

TEST(ConsentRuns, NoOutsideServiceLearnsWhoThePlayerIsWithoutTheirConsent) {
  struct Answer {
    const char* name;
    const char* tap;  // the popup's button the watcher taps; none: the popup stays open
    bool allowed;
  };
  const Answer answers[] = {
      {"accepted", "NewConsentCanvas/NewConsentPopUp/Panel/ButtonYes", true},
      {"refused", "NewConsentCanvas/NewConsentPopUp/Panel/ButtonNo", false},
      {"not yet answered", nullptr, false},
  };
  // Each call that hands a service the player's identity or profile, by the stand-in that records it.
  const std::vector<std::pair<std::string, std::string>> identifiers = {
      {"app analytics", "SetUserId("},
      {"app analytics", "CrashReporter.SetUserId("},
      {"app analytics", "SetUserProperty("},
      {"game analytics", "SetCustomId("},
      {"social", "ActivateApp"},
      {"attribution", "Start("},
      {"mediation", "SetUserId("},
  };

  const fs::path base = fs::temp_directory_path() / ("kivo-consent-" + std::to_string(::getpid()));
  for (const auto& answer : answers) {
    SCOPED_TRACE(answer.name);
    fs::remove_all(base);
    fs::create_directories(base);
    // The game's content, with a watcher that answers the popup as this player does.
    fs::copy(KIVO_ASSETS_DIR, base / "assets", fs::copy_options::recursive);
    std::ofstream(base / "assets" / "autoplay.json", std::ios::trunc)
        << (answer.tap ? std::string(R"({"watch": [{"when": ")") + kPopup + R"(", "tap": ")" + answer.tap + R"("}]})"
                       : std::string(R"({"watch": []})"));
    Services seen;
    const auto run = e2e::Play(base / "data", {"--assets", (base / "assets").string(), "--seconds", "40"},
                               [&seen](engine::Engine& engine) {
                                 if (!seen.app) {
                                   seen = {services::AppAnalyticsService::Current(),
                                           services::GameAnalyticsService::Current(), services::SocialSdk::Current(),
                                           services::AttributionSdk::Current(), services::MediationSdk::Current()};
                                 }
                                 engine.Frame();
                               });
    ASSERT_EQ(run.code, 0) << run.road;
    ASSERT_TRUE(seen.app);
    // The run got past the start-up whenever the player answered.
    EXPECT_EQ(run.road.find("level-start") != std::string::npos, answer.tap != nullptr) << run.road;
    const std::map<std::string, std::vector<std::string>> calls = {
        {"app analytics", seen.app->Calls()},   {"game analytics", seen.game->Calls()},
        {"social", seen.social->Calls()},       {"attribution", seen.attribution->Calls()},
        {"mediation", seen.mediation->Calls()},
    };
    for (const auto& [service, call] : identifiers)
      EXPECT_EQ(Count(calls.at(service), call) > 0, answer.allowed) << service << ": " << call;
  }
  fs::remove_all(base);
}
