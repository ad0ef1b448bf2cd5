/*
 * Checks the ad module's small contracts without starting its SDK: how an event calls its
 * listeners, which context names are accepted, what the settings installer binds and whether
 * adapters are shared. The installer cases first select a context through a real ContextSelector,
 * then bind into an empty container and look at what it holds.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "ads/AdProviderEvent.h"
#include "ads/AdSettings.h"
#include "core/ContextSelector.h"
#include "core/KivoGameManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {

using kivo::AdProviderEvent;
using kivo::OnAdProviderEventSent;

TEST(AdProviderEventTest, DispatchCallsListenersInOrderAndSurvivesOneThatThrows) {
  engine::LogCapture log;
  AdProviderEvent event;
  // A dispatch with no listener must pass quietly.
  event.Dispatch({"nobody listens"});

  std::vector<std::string> heard;
  OnAdProviderEventSent first([&](const std::vector<std::string>& d) { heard.push_back("first " + d[0]); });
  // Added between the two recording listeners, so hearing "second" proves that the exception
  // stopped neither the loop nor the caller.
  OnAdProviderEventSent thrower([](const std::vector<std::string>&) { throw std::runtime_error("listener broke"); });
  OnAdProviderEventSent second([&](const std::vector<std::string>& d) { heard.push_back("second " + d[0]); });
  event += first;
  event += thrower;
  event += second;
  event.Dispatch({"adjust-id"});
  EXPECT_EQ(heard, (std::vector<std::string>{"first adjust-id", "second adjust-id"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "listener broke"));

  // The delegates have names because removal takes the same object that was added.
  event -= first;
  event -= thrower;
  heard.clear();
  event.Dispatch({"again"});
  EXPECT_EQ(heard, (std::vector<std::string>{"second again"}));
}

TEST(AdContextTest, ContextNamesCompareExactlyAndFollowThePlatform) {
  // Validity is asked before an engine exists: it depends on the name alone, while the current
  // context also depends on the platform.
  EXPECT_TRUE(kivo::AdManager::IsValidContext("Android"));
  EXPECT_TRUE(kivo::AdManager::IsValidContext("IOS"));
  EXPECT_FALSE(kivo::AdManager::IsValidContext("android"));
  EXPECT_FALSE(kivo::AdManager::IsValidContext("Base"));

  engine::Engine engine;
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  EXPECT_TRUE(kivo::AdManager::IsCurrentContext("Android"));
  EXPECT_FALSE(kivo::AdManager::IsCurrentContext("IOS"));
  engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
  EXPECT_TRUE(kivo::AdManager::IsCurrentContext("IOS"));
  EXPECT_FALSE(kivo::AdManager::IsCurrentContext("Android"));
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
}

// What the installer remembers is static and outlives a case, so it is cleared on both sides of
// each one.
class AdSettingsInstallerTest : public ::testing::Test {
 protected:
  AdSettingsInstallerTest() { kivo::AdSettingsInstaller::ResetInstalled(); }
  ~AdSettingsInstallerTest() override { kivo::AdSettingsInstaller::ResetInstalled(); }

  void SelectContext(const std::string& context) {
    // The selector decides in Awake: give it its options before its object wakes.
    auto& object = engine.CreateObject("ContextSelector");
    object.SetActive(false);
    auto& selector = object.AddComponent<kivo::ContextSelector>();
    selector.defaultContextOptions = {{"advertisement-module", context}};
    object.SetActive(true);
    ASSERT_EQ(selector.GetContextForModule("advertisement-module"), context);
  }

  engine::Engine engine;
};

TEST_F(AdSettingsInstallerTest, BindsNothingWhenTheChosenContextIsNotOneOfItsKeys) {
  SelectContext("IOS");
  kivo::AdSettingsInstaller installer;  // default keys: "Android"
  installer.adSettings = std::make_shared<kivo::AdSettings>();
  kivo::DiContainer container;
  installer.InstallBindings(container);
  // Both the concrete type and the interface are checked, since a matching installer binds the
  // two.
  EXPECT_FALSE(container.HasBinding<kivo::AdSettings>());
  EXPECT_FALSE(container.HasBinding<kivo::IAdSettings>());
}

TEST_F(AdSettingsInstallerTest, ASecondMatchingInstallerReplacesTheFirstBinding) {
  SelectContext("Android");
  kivo::AdSettingsInstaller first, second;
  first.adSettings = std::make_shared<kivo::AdSettings>();
  second.adSettings = std::make_shared<kivo::AdSettings>();
  kivo::DiContainer container;
  first.InstallBindings(container);
  second.InstallBindings(container);
  EXPECT_EQ(container.Resolve<kivo::AdSettings>(), second.adSettings);
  EXPECT_EQ(container.Resolve<kivo::IAdSettings>(), std::static_pointer_cast<kivo::IAdSettings>(second.adSettings));
  // Two installers with two types each leave two bindings, not four: the second replaced the
  // first's instead of adding to them.
  EXPECT_EQ(container.BindingCount(), 2u);
}

TEST(AdSettingsTest, EveryCallMakesANewAdapter) {
  kivo::AdSettings settings;
  auto a = settings.GetAdapter();
  auto b = settings.GetAdapter();
  ASSERT_TRUE(a && b);
  // Both adapters are still alive here, so different addresses really mean different objects.
  EXPECT_NE(a, b);
}

}  // namespace
