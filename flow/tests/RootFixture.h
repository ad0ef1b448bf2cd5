/*
 * Extends the flow fixture with a live framework root whose modules are fakes, except for the game
 * event module. A derived test adjusts the fakes, calls MakeRoot() to inject and start them, and
 * from then on finds the level events as plain strings in levelEvents. Without that call there is
 * no root, which some tests use on purpose. Road lines are recorded from construction on.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/DiContainer.h"
#include "core/GameEventManager.h"
#include "core/KivoGameManager.h"
#include "core/KivoMainThreadHost.h"
#include "flow/tests/FakeFramework.h"
#include "flow/tests/FlowFixture.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/engine/Road.h"
#include "platform/ui/UiTypes.h"

namespace flowtest {

// A flow test with the framework root alive: the real game event module, fakes for the A/B, consent,
// catalog and ad modules. Level events and road lines are recorded.
class RootedFlowTest : public FlowTest {
 protected:
  RootedFlowTest() {
    // The root is static state, so it is cleared before and after each test; otherwise a test
    // could see the root of the one before it.
    kivo::KivoGameManager::ResetStatics();
    engine::RegisterUiTypes();
    engine::AssetDatabase::Current().SetRoot(KIVO_ASSETS_DIR);
    _roadKey =
        engine::Road::noted().Add([this](const engine::RoadEvent& e) { road.push_back(e.kind + ": " + e.detail); });
  }
  ~RootedFlowTest() override {
    // The listener captures this fixture and writes into road, so it has to go before the members
    // are destroyed.
    engine::Road::noted().Remove(_roadKey);
    kivo::KivoGameManager::ResetStatics();
  }

  // Builds the root and runs its first frame, so every module has been handed its settings.
  kivo::KivoGameManager& MakeRoot() {
    kivo::DiContainer c;
    c.BindInstance<kivo::GameEventManager, kivo::IGameEventManager>(events);
    c.BindInstance<FakeABTesting, kivo::IABTestingManager>(ab);
    c.BindInstance<FakeConsent, kivo::IConsentManager>(consent);
    c.BindInstance<FakeCatalog, kivo::IGameModManager>(catalog);
    c.BindInstance<FakeAdManager, kivo::IAdManager>(ads);
    auto& rootObject = engine.CreateObject("KivoGameManager");
    // Kept inactive while host and modules are attached. If the root woke earlier, it would start
    // without them.
    rootObject.SetActive(false);
    auto& root = rootObject.AddComponent<kivo::KivoGameManager>();
    auto& host = rootObject.AddComponent<kivo::KivoMainThreadHost>();
    root.SetMainThreadHost(&host);
    root.Inject(c);
    rootObject.SetActive(true);
    engine.Frame();
    // Subscribed after the first frame, so events sent during start-up are not recorded, and only
    // these three types are.
    for (auto type : {kivo::GameEventType::OnLevelStarted, kivo::GameEventType::OnLevelProgress,
                      kivo::GameEventType::OnLevelPassed}) {
      events->SubscribeGameEvent(type, kivo::OnGameEventSent([this, type](const kivo::GameEventData& data) {
                                   std::string line(kivo::GameEventTypeName(type));
                                   if (data)
                                     for (const auto& t : *data) line += " " + t;
                                   levelEvents.push_back(line);
                                 }));
    }
    return root;
  }

  // Shared with the container, so a test can change a fake before or after MakeRoot() and the root
  // sees the same object.
  std::shared_ptr<kivo::GameEventManager> events = std::make_shared<kivo::GameEventManager>();
  std::shared_ptr<FakeABTesting> ab = std::make_shared<FakeABTesting>();
  std::shared_ptr<FakeConsent> consent = std::make_shared<FakeConsent>();
  std::shared_ptr<FakeCatalog> catalog = std::make_shared<FakeCatalog>();
  std::shared_ptr<FakeAdManager> ads = std::make_shared<FakeAdManager>();
  std::vector<std::string> levelEvents;
  std::vector<std::string> road;

 private:
  engine::ListenerKey _roadKey;
};

}  // namespace flowtest
