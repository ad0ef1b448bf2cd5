// The A/B module: declared keys and defaults, the remote-configuration adapter, completion order.
#include "core/ABTestingManager.h"
#include "core/FirebaseABTestingInitializationStep.h"
#include "core/KivoConfigValue.h"
#include "core/tests/CoreDataFixture.h"
#include "platform/engine/JsonFields.h"
#include "platform/services/RemoteSettingsStore.h"

namespace {

using coredata::CoreDataFixture;

// V is named by the caller and T is deduced from the value, so the 64-bit and text callers spell
// out int64_t or std::string. The value is then assigned to the field and converts to its type.
template <typename V, typename T>
V Variant(const std::string& key, T value) {
  V v;
  v._variantKey = key;
  v._defaultValue = value;
  return v;
}

// An adapter that answers a fixed value and counts the questions.
class CountingAdapter final : public kivo::ABTestingAdapter {
 public:
  // Just the int and string questions are overridden. Bool, float and long questions go to the
  // base adapter and leave the counter alone.
  int32_t GetInt(const std::string&, int32_t) override {
    ++asked;
    return 99;
  }
  std::string GetString(const std::string&, const std::string&) override {
    ++asked;
    return "remote";
  }
  int asked = 0;
};

// The constructor fills the settings before Boot() is called, so a test can still swap the adapter
// or edit a variant list in between. Changes to the lists belong before Boot(), where the module
// starts from them.
class ABTestingTest : public CoreDataFixture {
 protected:
  ABTestingTest() {
    // Keys are spread over a default list and a second list for the same type, so the look-ups
    // below have to cover both lists.
    abSettings->_defaultIntVariants = {Variant<kivo::ABVariantInt>("interstitialAdFrequency", 3)};
    abSettings->_intVariants = {Variant<kivo::ABVariantInt>("NoThanksDelay", 2)};
    abSettings->_defaultBoolVariants = {Variant<kivo::ABVariantBool>("useMLConfigs", false)};
    abSettings->_boolVariants = {Variant<kivo::ABVariantBool>("BabyBoyFirst", true)};
    abSettings->_defaultFloatVariants = {Variant<kivo::ABVariantFloat>("ratio", 0.25f)};
    // 5000000000 does not fit into 32 bits, so a long that passed through an int32_t on its way
    // would come back as a different number.
    abSettings->_defaultLongVariants = {Variant<kivo::ABVariantLong>("cooldown", int64_t{5000000000})};
    // The positions count: the override test edits entry 1 (mlAdToleratorTrue) and entry 2
    // (mlAdToleratorFalse) by index. Both start as an empty JSON object, which parses, so an
    // ordinary boot logs no override error.
    abSettings->_defaultStringVariants = {Variant<kivo::ABVariantString>("levelSequence", std::string("1,2")),
                                          Variant<kivo::ABVariantString>("mlAdToleratorTrue", std::string("{}")),
                                          Variant<kivo::ABVariantString>("mlAdToleratorFalse", std::string("{}"))};
  }
};

TEST_F(ABTestingTest, WithABTestingOffEveryDeclaredKeyAnswersItsDefault) {
  // The adapter is installed although A/B testing stays off. Its count must still be zero after
  // the look-ups, which shows that the defaults were answered without it.
  auto adapter = std::make_shared<CountingAdapter>();
  abSettings->abtestingAdapter = adapter;
  Boot();
  EXPECT_EQ(ab->GetInt("interstitialAdFrequency"), 3);
  EXPECT_EQ(ab->GetInt("NoThanksDelay"), 2);
  EXPECT_TRUE(ab->GetBool("BabyBoyFirst"));
  EXPECT_FLOAT_EQ(ab->GetFloat("ratio"), 0.25f);
  EXPECT_EQ(ab->GetLong("cooldown"), 5000000000);
  EXPECT_EQ(ab->GetString("levelSequence"), "1,2");
  EXPECT_EQ(adapter->asked, 0);
  EXPECT_TRUE(ab->HasBool("useMLConfigs"));
  EXPECT_TRUE(ab->HasBool("BabyBoyFirst"));
  // Look-ups are kept apart by type: "ratio" is declared, but as a float, so the int question is
  // answered with false.
  EXPECT_FALSE(ab->HasInt("ratio"));
  // This must stand before the deliberate misses below, because the log keeps what was written
  // earlier and their warnings would make the check fail.
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "[AB TESTING]"));

  // The key exists as an int with default 3, yet asking for it as a float counts as a miss. The
  // answer is the zero value plus a warning that names the type asked for, not a converted 3.0.
  EXPECT_FLOAT_EQ(ab->GetFloat("interstitialAdFrequency"), 0.0f);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "[AB TESTING] Float variant key not found for AB Testing: interstitialAdFrequency"));
  EXPECT_EQ(ab->GetString("nothing"), "");
  EXPECT_TRUE(log.Contains("[AB TESTING] String variant key not found for AB Testing: nothing"));
}

TEST_F(ABTestingTest, WithABTestingOnTheAdapterAnswersWithTheDeclaredDefaultAsFallback) {
  config->abTestingEnabled = true;
  auto adapter = std::make_shared<CountingAdapter>();
  abSettings->abtestingAdapter = adapter;
  Boot();
  // The count is read after Boot() so that questions put to the adapter during start-up do not
  // disturb the difference checked below.
  const int before = adapter->asked;
  // The declared default is 2, so 99 can only have come from the adapter.
  EXPECT_EQ(ab->GetInt("NoThanksDelay"), 99);
  EXPECT_EQ(ab->GetString("levelSequence"), "remote");
  // One question for the int and one for the string: a look-up asks the adapter once.
  EXPECT_EQ(adapter->asked, before + 2);
  EXPECT_TRUE(ab->GetBool("BabyBoyFirst"));  // the base adapter answers the default it is given
}

TEST_F(ABTestingTest, RemoteValuesComeThroughTheFetchedRemoteConfiguration) {
  config->abTestingEnabled = true;
  abSettings->abtestingAdapter = std::make_shared<kivo::FirebaseABTestingAdapter>();
  // The step factory is replaced before Boot(), because this step fetches the server's values and
  // hands the declared defaults to the service that the adapter reads.
  abStepKind = [] { return std::make_shared<kivo::FirebaseABTestingInitializationStep>(); };
  auto service = services::RemoteConfigService::Current();
  // Server values are set as text and parsed on reading. "7" becomes the int 7, while "not a
  // number" fails as a float and leads back to the declared 0.25.
  service->SetServerValue("interstitialAdFrequency", "7");
  service->SetServerValue("ratio", "not a number");
  Boot();
  EXPECT_TRUE(ab->IsInitCompleted());
  EXPECT_EQ(ab->GetInt("interstitialAdFrequency"), 7);
  EXPECT_EQ(ab->GetLong("cooldown"), 5000000000);  // the in-app default the step handed over
  // The same failing read is made twice on purpose. The count of two messages below shows that a
  // failed parse is reported on each read and not just the first time.
  EXPECT_FLOAT_EQ(ab->GetFloat("ratio"), 0.25f);
  EXPECT_FLOAT_EQ(ab->GetFloat("ratio"), 0.25f);
  EXPECT_EQ(log.Count("[Firebase AB Testing Adapter] float \"ratio\" is not found or can not be parsed."), 2u);
  // The JSON keeps fetched and default values in separate objects, and the fetched 7 is still the
  // text "7" there.
  auto json = kivo::Json::parse(ab->GetRemoteConfigJSON());
  EXPECT_EQ(json["fetched"]["interstitialAdFrequency"], "7");
  EXPECT_EQ(json["default"]["levelSequence"], "1,2");
}

TEST_F(ABTestingTest, RemoteConfigsFetchedComesBeforeInitCompleted) {
  std::vector<std::string> order;
  // Both handlers are added before Boot(), which raises the events. Each records the completion
  // state at the moment it runs, so the list checks the flag as well as the order: still false
  // when the configuration is fetched, already true when completion is announced.
  ab->RemoteConfigsFetched().Add([&] { order.push_back(ab->IsInitCompleted() ? "fetched:done" : "fetched:pending"); });
  ab->InitCompleted().Add([&] { order.push_back(ab->IsInitCompleted() ? "completed:done" : "completed:pending"); });
  Boot();
  EXPECT_EQ(order, (std::vector<std::string>{"fetched:pending", "completed:done"}));
  EXPECT_TRUE(log.Contains("Override sets are ready."));
  EXPECT_FALSE(log.Contains("Could not parse the override set"));
  // Straight after Boot() a request for Default answers false, whereas the switch to
  // AdToleratorTrue answers true and logs the change.
  EXPECT_FALSE(ab->SetMLOverrides(kivo::MLConfigKeys::Default));
  EXPECT_TRUE(ab->SetMLOverrides(kivo::MLConfigKeys::AdToleratorTrue));
  EXPECT_TRUE(log.Contains("[AB Testing Manager] Changed ML overrides to AdToleratorTrue"));
}

TEST_F(ABTestingTest, OverridesApplyOnlyWhenSwitchedOnAndSelected) {
  config->abTestingEnabled = true;
  abSettings->abtestingAdapter = std::make_shared<kivo::ABTestingAdapter>();
  // The fixture declares useMLConfigs as false. Overrides need this switch as well as a selected
  // set, so the list is replaced here with true.
  abSettings->_defaultBoolVariants = {Variant<kivo::ABVariantBool>("useMLConfigs", true)};
  abSettings->_defaultStringVariants[1]._defaultValue = R"({"NoThanksDelay": 9, "levelSequence": "4"})";
  // One set is broken and the other is valid. The error is logged during Boot(), start-up still
  // completes, and the valid set can be selected afterwards.
  abSettings->_defaultStringVariants[2]._defaultValue = "not json";
  Boot();
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "[AB Testing Manager] Could not parse the override set: not json."));
  EXPECT_EQ(ab->GetInt("NoThanksDelay"), 2);  // the default set is empty
  ab->SetMLOverrides(kivo::MLConfigKeys::AdToleratorTrue);
  // The selected set replaces the declared 2 with 9, and the level sequence "1,2" with "4". The
  // base adapter would have returned the declared defaults.
  EXPECT_EQ(ab->GetInt("NoThanksDelay"), 9);
  EXPECT_EQ(ab->GetString("levelSequence"), "4");
  EXPECT_TRUE(log.Contains("[AB Testing Manager] Using ML override for NoThanksDelay : 9"));
}

TEST_F(ABTestingTest, AKeyDeclaredTwiceKeepsItsFirstDeclaration) {
  // The first declaration, with 3, sits in the default list, and this one adds 8 to the second
  // list. The default list wins, and the clash is logged as an error.
  abSettings->_intVariants.push_back(Variant<kivo::ABVariantInt>("interstitialAdFrequency", 8));
  Boot();
  EXPECT_EQ(ab->GetInt("interstitialAdFrequency"), 3);
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Error, "[AB TESTING] Int variant key declared twice: interstitialAdFrequency"));
  // The merged map must agree with the look-up. std::get also checks the stored type, since it
  // throws if the variant holds anything but an int32_t.
  EXPECT_EQ(std::get<int32_t>(abSettings->GetAllValues().at("interstitialAdFrequency")), 3);
}

TEST(RemoteSettingsAdapterTest, AnswersTheStoresValueOrTheGivenDefault) {
  auto store = std::make_shared<services::RemoteSettingsStore>();
  // The adapter has no store passed to it and finds the current one, which is global state. It is
  // reset to null at the end so that later tests do not inherit these values.
  services::RemoteSettingsStore::SetCurrent(store);
  store->Set("NoThanksDelay", int32_t{5});
  store->Set("ratio", 0.25f);
  store->Set("levelSequence", std::string("1,2"));
  kivo::RemoteSettingsABTestingAdapter adapter;
  EXPECT_EQ(adapter.GetInt("NoThanksDelay", 3), 5);
  EXPECT_EQ(adapter.GetFloat("ratio", 1.0f), 0.25f);
  EXPECT_EQ(adapter.GetString("levelSequence", ""), "1,2");
  EXPECT_EQ(adapter.GetBool("missing", true), true);
  EXPECT_EQ(adapter.GetLong("NoThanksDelay", 7), 7);  // stored as another type: the default
  // Having a store with values in it does not make this adapter ready, and it offers no key
  // listing: the text is empty.
  EXPECT_FALSE(adapter.IsAdapterReady());
  EXPECT_EQ(adapter.GetKeysJSON(), "");
  services::RemoteSettingsStore::SetCurrent(nullptr);
}

TEST(ABVariantsWrapperTest, ListsTheDefaultsByTypeOrderAsInvariantText) {
  kivo::ABTestingSettings settings;
  // The lists are filled in the order string, int, bool, float, while the expected result runs
  // bool, float, int, string. The wrapper's order therefore comes from the type and not from the
  // assignments.
  settings._defaultStringVariants = {Variant<kivo::ABVariantString>("levelSequence", std::string("1,2"))};
  settings._defaultIntVariants = {Variant<kivo::ABVariantInt>("NoThanksDelay", 3)};
  settings._defaultBoolVariants = {Variant<kivo::ABVariantBool>("BabyBoyFirst", true)};
  settings._defaultFloatVariants = {Variant<kivo::ABVariantFloat>("ratio", 0.5f)};
  auto wrapper = settings.GetDefaultVariantsWrapper();
  std::vector<std::string> seen;
  for (const auto& w : wrapper._allVariants) seen.push_back(w._variant._variantKey + "=" + w._defaultValue);
  // Values become text independent of locale: true is written "True" with a capital, and 0.5 uses
  // a point.
  EXPECT_EQ(seen, (std::vector<std::string>{"BabyBoyFirst=True", "ratio=0.5", "NoThanksDelay=3", "levelSequence=1,2"}));
  engine::Json out;
  engine::JsonFieldWriter writer(out, nullptr);
  wrapper.Bind(writer);
  // Index 1 is the "ratio" entry of the list above, so its written type has to be "Float".
  EXPECT_EQ(out["_allVariants"][1]["_variantType"], "Float");
}

TEST(KivoConfigValueTest, BooleansNumbersAndTheirFormatErrors) {
  // An empty optional marks a text that must be refused with an exception instead of giving true
  // or false.
  struct Case {
    std::string text;
    std::optional<bool> boolean;
  };
  const Case cases[] = {{"Yes", true},
                        {"ON", true},
                        {"1", true},
                        {"t", true},
                        {"", false},
                        {"Off", false},
                        {"n", false},
                        {"0", false},
                        {"maybe", std::nullopt},
                        {"true ", std::nullopt}};
  // Letter case is ignored, as "ON" and "Off" show, and empty text counts as false. Blanks are not
  // trimmed: "true " with a trailing space is refused just like "maybe".
  for (const auto& c : cases) {
    kivo::KivoConfigValue value(c.text);
    if (c.boolean) {
      EXPECT_EQ(value.BooleanValue(), *c.boolean) << c.text;
    } else {
      try {
        value.BooleanValue();
        ADD_FAILURE() << c.text;
      } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()), "ConfigValue '" + c.text + "' is not a boolean value");
      }
    }
  }
  EXPECT_EQ(kivo::KivoConfigValue("-42").LongValue(), -42);
  EXPECT_DOUBLE_EQ(kivo::KivoConfigValue("2.5").DoubleValue(), 2.5);
  // A fraction is refused as a long and not cut down to 2, although the same text is a valid
  // double.
  EXPECT_THROW(kivo::KivoConfigValue("2.5").LongValue(), std::invalid_argument);
}

TEST(ABVariantTest, DefaultsConvertToEveryType) {
  auto no = Variant<kivo::ABVariantBool>("k", false);
  // False converts to -1 and not to 0, for int and float alike. In the other direction an int 0
  // does convert to false, as the last check shows.
  EXPECT_EQ(no.ToIntVariant(), -1);
  EXPECT_EQ(no.ToStringVariant(), "False");
  EXPECT_FLOAT_EQ(no.ToFloatVariant(), -1.0f);
  auto f = Variant<kivo::ABVariantFloat>("k", 2.1f);
  // Fractions are rounded up, so 2.1 becomes 3 as an int and as a long; truncation or rounding to
  // nearest would give 2.
  EXPECT_EQ(f.ToIntVariant(), 3);
  EXPECT_EQ(f.ToLongVariant(), 3);
  EXPECT_EQ(f.ToStringVariant(), "2.1");
  // 0x100000005 is 2^32 + 5. The conversion to int keeps the low 32 bits, which leaves 5, and does
  // not clamp to the largest int.
  auto l = Variant<kivo::ABVariantLong>("k", int64_t{0x100000005});
  EXPECT_EQ(l.ToIntVariant(), 5);
  auto s = Variant<kivo::ABVariantString>("k", std::string("TRUE"));
  EXPECT_TRUE(s.ToBooleanVariant());
  // Text that is not a number converts to 0 without an error, while " 12 " below still gives 12
  // because surrounding blanks are accepted.
  EXPECT_EQ(s.ToIntVariant(), 0);
  EXPECT_EQ(Variant<kivo::ABVariantString>("k", std::string(" 12 ")).ToIntVariant(), 12);
  EXPECT_FALSE(Variant<kivo::ABVariantInt>("k", 0).ToBooleanVariant());
}

}  // namespace
