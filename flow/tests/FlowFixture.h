/*
 * Shared set-up for the flow tests. The fixture resets process-wide state around each test, while
 * MakeOrder and RegisterEmptyScenes supply a level order and loadable scenes without asset files.
 * A test registers its scenes before the flow loads them.
 */
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "flow/FlowTypes.h"
#include "flow/LevelsOrder.h"
#include "flow/RewardPages.h"
#include "flow/StaticData.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/tests/TempFolder.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/RemoteSettingsClient.h"

namespace flowtest {

using engine::TempFolder;

// Keeps the names in the order given, duplicates included.
inline std::shared_ptr<kivo::LevelsOrderScriptable> MakeOrder(std::initializer_list<const char*> names) {
  auto order = std::make_shared<kivo::LevelsOrderScriptable>();
  for (const char* n : names) order->levelsOrder.scenesName.emplace_back(n);
  return order;
}

// A fresh engine on a 1/60 s clock, an empty in-memory preference store and a fresh process state.
class FlowTest : public ::testing::Test {
 protected:
  FlowTest() {
    engine.SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
    engine::PlayerPrefs::SetStore(nullptr);
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    // These values are static and outlive a test, so a level or click left by one would leak into
    // the next.
    kivo::StaticData::ResetRunTimeValues();
    kivo::WatchToNextScene::isRewardedClick = false;
    kivo::RetryOption::isRewardedClick = false;
    services::RemoteSettingsClient::Reset();
    kivo::RegisterFlowTypes();
  }
  ~FlowTest() override {
    // Put back because a test may switch the platform or the store.
    engine::PlayerPrefs::SetStore(nullptr);
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  }

  // Registers empty scenes by name (the registry of built-in scenes).
  void RegisterEmptyScenes(std::initializer_list<const char*> names) {
    // The builder adds no objects and returns true, so loading yields an empty scene.
    for (const char* n : names) engine.RegisterScene(n, [](engine::Scene&) { return true; });
  }

  engine::Engine engine;
  engine::LogCapture log;
};

}  // namespace flowtest
