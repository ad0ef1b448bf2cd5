/*
 * Checks how a context is chosen for a module key and how that choice decides which settings get
 * bound. The table-driven half builds a selector from three option lists and a platform, then asks
 * the shared instance for one module's context. The other half runs settings installers, by hand
 * against a bare container and then through a scene context that fills a root. Installers reach
 * the selector through its shared instance, so a selector must be active before they can bind
 * anything.
 */
#include "core/ContextSelector.h"
#include "core/KivoGameInstaller.h"
#include "core/SceneContext.h"
#include "core/tests/CoreTestSupport.h"

using namespace coretest;
using kivo::ContextSelector;
using kivo::ModuleContextOption;

namespace {

using Options = std::vector<ModuleContextOption>;

// One row of the selection table. An empty expected string means that the module gets no context,
// which is also the answer for an unknown module key.
struct SelectCase {
  const char* title;
  engine::RuntimePlatform platform;
  Options defaults, possible, debug;
  std::string moduleKey;
  std::string expected;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the title in failure
// messages instead of the raw bytes of the row, so it has to stay in the same namespace as
// SelectCase.
void PrintTo(const SelectCase& c, std::ostream* os) {
  *os << c.title;
}

const auto kAndroid = engine::RuntimePlatform::Android;
const auto kIPhone = engine::RuntimePlatform::IPhonePlayer;

// The rows pin the precedence of debug over possible over default. On Android a possible
// "Galaxy_S10" is skipped because it is not current and "AndroidDefault" stays, yet the same
// "Galaxy_S10" in the debug list wins because a forced option only has to be valid.
const SelectCase kSelectCases[] = {
    {"ValidDefaultStaysEvenWhenNotCurrent",
     kAndroid,
     {{"advertisement-module", "IOS"}},
     {},
     {},
     "advertisement-module",
     "IOS"},
    {"CurrentPossibleOverridesTheDefault",
     kAndroid,
     {{"advertisement-module", "IOS"}},
     {{"advertisement-module", "Android"}},
     {},
     "advertisement-module",
     "Android"},
    {"PossibleThatIsNotCurrentIsSkipped",
     kAndroid,
     {{"ui-module", "AndroidDefault"}},
     {{"ui-module", "Galaxy_S10"}},
     {},
     "ui-module",
     "AndroidDefault"},
    {"ForcedOptionNeedsOnlyBeValid",
     kAndroid,
     {{"ui-module", "AndroidDefault"}},
     {{"ui-module", "AndroidDefault"}},
     {{"ui-module", "Galaxy_S10"}},
     "ui-module",
     "Galaxy_S10"},
    {"OnAnIPhoneTheIOSContextIsCurrent",
     kIPhone,
     {{"consent-module", "Android"}},
     {{"consent-module", "IOS"}},
     {},
     "consent-module",
     "IOS"},
    {"UnknownModuleKeyIsIgnored", kAndroid, {{"sound-module", "Base"}}, {}, {}, "sound-module", ""},
    {"ContextDifferingOnlyInCaseIsNotValid",
     kAndroid,
     {{"game-state-module", "base"}},
     {},
     {},
     "game-state-module",
     ""},
    {"LastMatchingOptionOfAListWins",
     kAndroid,
     {{"advertisement-module", "Android"}, {"advertisement-module", "IOS"}},
     {},
     {},
     "advertisement-module",
     "IOS"},
    {"ModuleWithoutAValidOptionGetsNoContext", kAndroid, {{"data-module", "Android"}}, {}, {}, "data-module", ""},
};

// CoreFixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ContextSelection : public CoreFixture, public ::testing::WithParamInterface<SelectCase> {};

ContextSelector& MakeSelector(engine::Engine& e, Options defaults, Options possible = {}, Options debug = {}) {
  auto& o = e.CreateObject("ContextSelector");
  // The object stays inactive while the lists are filled, so the selector is first activated with
  // its options in place.
  o.SetActive(false);
  auto& s = o.AddComponent<ContextSelector>();
  s.defaultContextOptions = std::move(defaults);
  s.possibleContextOptions = std::move(possible);
  s.debugContextOptions = std::move(debug);
  o.SetActive(true);
  return s;
}

TEST_P(ContextSelection, ChoosesOneContextPerModule) {
  const SelectCase& c = GetParam();
  engine.application().platform = c.platform;
  MakeSelector(engine, c.defaults, c.possible, c.debug);
  ASSERT_NE(ContextSelector::Instance(), nullptr);
  EXPECT_EQ(ContextSelector::Instance()->GetContextForModule(c.moduleKey), c.expected);
}

// The titles become part of the test names, so each must be unique and made of letters and digits
// without spaces.
INSTANTIATE_TEST_SUITE_P(Cases, ContextSelection, ::testing::ValuesIn(kSelectCases),
                         [](const auto& testCase) { return std::string(testCase.param.title); });

class SettingsInstallers : public CoreFixture {
 protected:
  std::shared_ptr<kivo::GameStateSettingsInstaller> StateInstaller(std::vector<std::string> keys) {
    auto i = std::make_shared<kivo::GameStateSettingsInstaller>();
    i->contextKeys = std::move(keys);
    return i;
  }
};

TEST_F(SettingsInstallers, TheLastMatchingInstallerOfAModuleWins) {
  MakeSelector(engine, {{"game-state-module", "Base"}, {"game-event-module", "Base"}});
  auto first = StateInstaller({"Base"});
  // Only one of the keys has to match: the selected context is "Base", which is the second entry
  // here.
  auto second = StateInstaller({"Debug", "Base"});
  auto iosOnly = std::make_shared<kivo::GameEventSettingsInstaller>();
  // The event module's selected context is "Base", so this installer matches nothing and must
  // leave both the container and its own Installed flag untouched.
  iosOnly->contextKeys = {"IOS"};
  kivo::DiContainer c;
  first->InstallBindings(c);
  second->InstallBindings(c);
  iosOnly->InstallBindings(c);
  // The interface and the class must resolve to the same object, the one from the second
  // installer, which shows that the later binding replaced the earlier one under both types.
  EXPECT_EQ(c.Resolve<kivo::IGameStateSettings>().get(), second->gameStateSettings.get());
  EXPECT_EQ(c.Resolve<kivo::GameStateSettings>(), second->gameStateSettings);
  EXPECT_EQ(c.BindingCount(), 2u);  // the settings class and its interface, once
  EXPECT_FALSE(c.HasBinding<kivo::IGameEventSettings>());
  EXPECT_TRUE(kivo::GameStateSettingsInstaller::Installed());
  EXPECT_FALSE(kivo::GameEventSettingsInstaller::Installed());
}

TEST_F(SettingsInstallers, WithoutASelectorNothingIsBound) {
  kivo::DiContainer c;
  StateInstaller({"Base"})->InstallBindings(c);
  EXPECT_EQ(c.BindingCount(), 0u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "No context selector"));
}

TEST_F(SettingsInstallers, SecondSelectorRemovesItselfAndTheFirstKeepsItsChoice) {
  auto& first = MakeSelector(engine, {{"ui-module", "AndroidDefault"}});
  MakeSelector(engine, {{"ui-module", "IOS_X"}});
  // The surplus selector is counted only after a frame has run; the first one must still be the
  // shared instance with its own options.
  engine.Frame();
  EXPECT_EQ(ContextSelector::Instance(), &first);
  EXPECT_EQ(first.GetContextForModule("ui-module"), "AndroidDefault");
  EXPECT_EQ(engine.FindObjectsOfType<ContextSelector>().size(), 1u);
}

TEST_F(SettingsInstallers, SceneContextRunsItsInstallersAndInjectsTheRoot) {
  MakeSelector(engine, {{"game-state-module", "Base"}, {"game-event-module", "Base"}});
  // No container is passed, so the root starts without modules and whatever it holds later was
  // injected by the scene context.
  auto& root = MakeRoot(nullptr);
  auto& contextObject = engine.CreateObject("SceneContext");
  contextObject.SetActive(false);
  contextObject.AddComponent<kivo::KivoGameInstaller>();
  auto& context = contextObject.AddComponent<kivo::SceneContext>();
  // Only the event and state modules get settings here, which is why the ad module is expected to
  // be null and reported in the log.
  context.settingsInstallers = {std::make_shared<kivo::GameEventSettingsInstaller>(), StateInstaller({"Base"})};
  contextObject.SetActive(true);
  engine.Frame();
  ASSERT_NE(root.GameEventManager(), nullptr);
  ASSERT_NE(root.GameStateManager(), nullptr);
  EXPECT_EQ(root.GameEventManager(), context.Container().Resolve<kivo::IGameEventManager>());
  EXPECT_TRUE(root.GameEventManager()->IsInitCompleted());
  EXPECT_EQ(root.AdManager(), nullptr);  // no ad module registered yet
  EXPECT_TRUE(log.Contains("[INITIALIZER] No module is bound for advertisement-module"));
}

}  // namespace
