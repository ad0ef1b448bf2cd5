#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "core/platform/KivoPlatform.h"
#include "core/platform/KivoPlatformClient.h"
#include "core/platform/KivoPlatformSettings.h"
#include "platform/crypto/KeyStore.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"
#include "tools/backend/BackendServer.h"

namespace kivo::test {

inline std::shared_ptr<KivoPlatformSettings> TestSettings() {
  auto s = KivoPlatformSettings::LoadFile(std::filesystem::path(KIVO_TEST_DATA_DIR) /
                                          "data/resources/KivoPlatformSettings.json");
  EXPECT_TRUE(s);
  return s;
}

inline backend::BackendSettings ServerSettings(const KivoPlatformSettings& s) {
  backend::BackendSettings b;
  b.apiKeys = {s.ApiKeyAndroid(), s.ApiKeyIOS()};
  b.batchSize = 10;
  return b;
}

// Waits for something the worker threads do, without frames. The bound only ends a failing test: a
// loaded machine (the sanitized build under a parallel ctest) can take seconds for a round trip.
inline bool WaitFor(const std::function<bool()>& done, double seconds = 30.0) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

// One engine, an in-memory preference store, an in-memory key store and a fresh stand-in per test; the
// wrapper and the client start from process start.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KivoPlatform::ResetForTests();
    prefs = std::make_shared<engine::MemoryPreferenceStore>();
    engine::PlayerPrefs::SetStore(prefs);
    keys = std::make_shared<engine::MemoryKeyStore>();
    KivoPlatform::SetKeyStore(keys);
    KivoPlatform::SetOffline(false);
    KivoPlatform::SetAdvertisingIdSource(nullptr);
    settings = TestSettings();
    server = std::make_unique<backend::BackendServer>(ServerSettings(*settings), ":memory:");
    ASSERT_TRUE(server->Start());
    KivoPlatformClient::SetEndpointOverride(server->Url());
  }

  void TearDown() override {
    KivoPlatform::ResetForTests();
    server.reset();
    KivoPlatform::SetKeyStore(nullptr);
    KivoPlatform::SetAdvertisingIdSource(nullptr);
    engine::PlayerPrefs::SetStore(nullptr);
  }

  // Starts the wrapper as the start-up step does, with this test's settings.
  void StartPlatform(SessionPropertyDelegate source = {}) {
    AppProperties app;
    app.KivoSDKVersion = "2.0.3";
    app.BuildNumber = 7;
    app.InstallTime = 1700000000000;
    KivoPlatform::Initialize(app, std::move(source), settings);
    KivoPlatformClient::SetEndpointOverride(server->Url());
  }

  // A new run in the same process: the wrapper forgets everything in memory, the stores stay.
  void Restart(SessionPropertyDelegate source = {}) {
    KivoPlatform::ResetForTests();
    KivoPlatformClient::SetEndpointOverride(server->Url());
    StartPlatform(std::move(source));
  }

  // Runs frames (1/60 s each) until `done` holds or `seconds` of wall time pass.
  bool Pump(const std::function<bool()>& done, double seconds = 10.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      engine.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }

  // Consent starts the first login; true once the wrapper announced it.
  bool LogIn(bool adConsent = true, bool analyticsConsent = true) {
    bool initialized = false;
    auto key = KivoPlatform::KivoPlatformInitialized.Add([&initialized] { initialized = true; });
    KivoPlatform::UpdateUserConsent(adConsent, analyticsConsent);
    bool done = Pump([&] { return initialized; });
    KivoPlatform::KivoPlatformInitialized.Remove(key);
    return done;
  }

  std::string Stored(const std::string& key) { return engine::PlayerPrefs::GetString(key, ""); }

  engine::Engine engine;
  std::shared_ptr<engine::MemoryPreferenceStore> prefs;
  std::shared_ptr<engine::MemoryKeyStore> keys;
  std::shared_ptr<KivoPlatformSettings> settings;
  std::unique_ptr<backend::BackendServer> server;
};

}  // namespace kivo::test
