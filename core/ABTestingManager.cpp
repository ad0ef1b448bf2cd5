/*
 * Builds a typed cache of declared A/B keys from the settings and answers each getter from three
 * layers: the declared default, the adapter's value, then an ML override. Initialize selects an
 * override set, fills the caches, starts the adapter when A/B testing is on, and subscribes to the
 * start-up step. OnStepCompleted then reads the ML keys through the module's own getters, so the
 * caches must be filled before it runs. The settings half of the file flattens the same
 * declarations into maps and a JSON wrapper.
 */
#include "core/ABTestingManager.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/KivoGameManager.h"
#include "platform/engine/Log.h"

namespace kivo {
namespace {

// Pairs with `this` to identify the module's subscription on the step; Add and Remove must use the
// same pair or the handler stays attached.
constexpr std::uintptr_t kStepHandler = 1;

// A missing game manager or global config counts as off, so a getter called that early falls back
// to the declared default.
bool ABTestingEnabled() {
  auto* root = KivoGameManager::Instance();
  auto config = root ? root->KivoGlobalConfig() : nullptr;
  return config && config->abTestingEnabled;
}

// Adds each variant under its key; the first declaration of a key holds.
template <typename V>
void Fill(std::unordered_map<std::string, V>& cache, const std::vector<V>& list, std::string_view type) {
  // emplace leaves an existing entry alone, so whichever list is passed first wins. The caller
  // relies on this to rank one list above another.
  for (const V& variant : list) {
    if (!cache.emplace(variant.VariantKey(), variant).second)
      engine::Log::Error("[AB TESTING] " + std::string(type) + " variant key declared twice: " + variant.VariantKey() +
                         "; the first declaration is used.");
  }
}

// Within one list kind the first declaration of a key holds; a later type's key overwrites.
template <typename V>
void Box(std::map<std::string, ABBoxedValue>& out, const std::vector<V>& list) {
  // `seen` lives for one call only. It tells a repeat within this list, which is skipped, from a
  // key an earlier call left in `out`, which is overwritten.
  std::map<std::string, bool> seen;
  for (const V& variant : list) {
    if (!seen.emplace(variant.VariantKey(), true).second) continue;
    out[variant.VariantKey()] = ABBoxedValue(variant.DefaultValue());
  }
}

// Both lists of a type, with the declaration the module's caches use.
template <typename V>
void BoxBoth(std::map<std::string, ABBoxedValue>& out, const std::vector<V>& custom, const std::vector<V>& defaults) {
  // Defaults go first so they win in Box, matching the order of the Fill calls in Initialize. With
  // a default int "k" = 3 and a custom int "k" = 7, the result holds 3.
  std::vector<V> both = defaults;
  both.insert(both.end(), custom.begin(), custom.end());
  Box(out, both);
}

}  // namespace

// --- Settings ---------------------------------------------------------------------------------------

void ABTestingSettings::Bind(engine::Fields& f) {
  ModuleSettings::Bind(f);
  f("abtestingAdapter", abtestingAdapter);
  f("_defaultBoolVariants", _defaultBoolVariants);
  f("_defaultFloatVariants", _defaultFloatVariants);
  f("_defaultIntVariants", _defaultIntVariants);
  f("_defaultStringVariants", _defaultStringVariants);
  f("_defaultLongVariants", _defaultLongVariants);
  f("_boolVariants", _boolVariants);
  f("_floatVariants", _floatVariants);
  f("_intVariants", _intVariants);
  f("_stringVariants", _stringVariants);
  f("_longVariants", _longVariants);
}

// A key declared under several types ends up with the last type boxed here: one declared as both
// bool and long comes out as the long. Changing the order of the calls changes that result.
std::map<std::string, ABBoxedValue> ABTestingSettings::GetAllDefaultValues() const {
  std::map<std::string, ABBoxedValue> out;
  Box(out, _defaultBoolVariants);
  Box(out, _defaultFloatVariants);
  Box(out, _defaultIntVariants);
  Box(out, _defaultStringVariants);
  Box(out, _defaultLongVariants);
  return out;
}

std::map<std::string, ABBoxedValue> ABTestingSettings::GetAllCustomValues() const {
  std::map<std::string, ABBoxedValue> out;
  Box(out, _boolVariants);
  Box(out, _floatVariants);
  Box(out, _intVariants);
  Box(out, _stringVariants);
  Box(out, _longVariants);
  return out;
}

// A default beats a custom declaration only within one type. Across types the later call wins, so
// a custom long replaces a default bool of the same key.
std::map<std::string, ABBoxedValue> ABTestingSettings::GetAllValues() const {
  std::map<std::string, ABBoxedValue> out;
  BoxBoth(out, _boolVariants, _defaultBoolVariants);
  BoxBoth(out, _floatVariants, _defaultFloatVariants);
  BoxBoth(out, _intVariants, _defaultIntVariants);
  BoxBoth(out, _stringVariants, _defaultStringVariants);
  BoxBoth(out, _longVariants, _defaultLongVariants);
  return out;
}

// When BeginObject answers false, the settings object is left as it was, and EndObject is called
// only for an object that was begun.
void ABTestingSettingsInstaller::Bind(engine::Fields& f) {
  f("contextKeys", contextKeys);
  if (f.BeginObject("abTestingSettings")) {
    abTestingSettings->Bind(f);
    f.EndObject();
  }
}

// --- Module -----------------------------------------------------------------------------------------

std::string_view ABTestingManager::MLConfigKeyName(MLConfigKeys key) {
  // The switch has no default case, so a compiler can warn when an enumerator is added without a
  // name. The return below covers values outside the enumerators.
  switch (key) {
    case MLConfigKeys::Default:
      return "Default";
    case MLConfigKeys::AdToleratorTrue:
      return "AdToleratorTrue";
    case MLConfigKeys::AdToleratorFalse:
      return "AdToleratorFalse";
  }
  return "";
}

// The Default set is empty and no code here fills it, so selecting it means no key is overridden.
ABTestingManager::ABTestingManager() {
  _possibleOverrideSets[MLConfigKeys::Default] = {};
}

// The step's handler captures `this`, so it has to be detached before the module goes away. After
// completion `_waitingOn` is already null and nothing is left to remove.
ABTestingManager::~ABTestingManager() {
  if (_waitingOn) _waitingOn->Initialized().Remove({this, kStepHandler});
}

std::shared_ptr<ABTestingAdapter> ABTestingManager::Adapter() const {
  return settings ? settings->ABtestingAdapter() : nullptr;
}

// Works with null settings too: the caches stay empty, there is no adapter, and every getter
// answers its zero value with a warning.
void ABTestingManager::Initialize(std::shared_ptr<IABTestingSettings> s) {
  initRequested = true;
  engine::Log::Info("[AB TESTING] AB Testing Manager Initialize");
  settings = std::move(s);
  SetMLOverrides(MLConfigKeys::Default);
  // Emptied first because Fill never replaces an entry; keys from earlier settings would otherwise
  // survive and win.
  boolCache.clear(), floatCache.clear(), intCache.clear(), longCache.clear(), stringCache.clear();
  if (settings) {
    // For each type the default list is filled before the custom one, so a key present in both
    // keeps its default-list declaration and logs an error.
    Fill(boolCache, settings->DefaultBoolVariants(), "Bool");
    Fill(boolCache, settings->BoolVariants(), "Bool");
    Fill(floatCache, settings->DefaultFloatVariants(), "Float");
    Fill(floatCache, settings->FloatVariants(), "Float");
    Fill(intCache, settings->DefaultIntVariants(), "Int");
    Fill(intCache, settings->IntVariants(), "Int");
    Fill(longCache, settings->DefaultLongVariants(), "Long");
    Fill(longCache, settings->LongVariants(), "Long");
    Fill(stringCache, settings->DefaultStringVariants(), "String");
    Fill(stringCache, settings->StringVariants(), "String");
  }
  if (ABTestingEnabled()) {
    if (auto adapter = Adapter()) adapter->Initialize();
  }
  auto step = GetInitializationStep();
  if (!step) {
    engine::Log::Warning("[AB TESTING] The A/B settings name no start-up step; the module completes now.");
    // With no step to wait for, completion runs inside Initialize, so RemoteConfigsFetched is
    // raised before Initialize returns.
    OnStepCompleted();
    return;
  }
  // Stored before subscribing, so that OnStepCompleted finds the step it must detach from whenever
  // it is called.
  _waitingOn = step;
  step->Initialized().Add({this, kStepHandler}, [this] { OnStepCompleted(); });
}

// Runs either as the step's handler or directly from Initialize. Detaching comes before the reset
// because the pointer is needed to reach the step.
void ABTestingManager::OnStepCompleted() {
  if (_waitingOn) {
    _waitingOn->Initialized().Remove({this, kStepHandler});
    _waitingOn.reset();
  }
  // Until this line first sets the flag, Override answers null, so this first read of
  // "useMLConfigs" cannot itself be overridden.
  _useMLConfigs = GetBool("useMLConfigs");
  // Assigning replaces the contents of the map's entry in place, so a set chosen earlier through
  // SetMLOverrides takes on the parsed values without being selected again.
  _possibleOverrideSets[MLConfigKeys::AdToleratorTrue] = ParseOverrideSet(GetString("mlAdToleratorTrue"));
  _possibleOverrideSets[MLConfigKeys::AdToleratorFalse] = ParseOverrideSet(GetString("mlAdToleratorFalse"));
  // The map's nodes stay put; the active set pointer is still good.
  engine::Log::Info("Override sets are ready.");
  // Listeners are told after the override sets are in place, so getters they call already see
  // them, and before CompleteInit runs.
  _remoteConfigsFetched.Raise();
  CompleteInit();
}

// Turns a JSON object into key and value text. Text that does not parse, or parses to something
// other than an object, logs an error and gives an empty set, which overrides nothing.
ABTestingManager::OverrideSet ABTestingManager::ParseOverrideSet(const std::string& text) const {
  OverrideSet set;
  // The false argument turns exceptions off: bad input comes back as a discarded value, tested
  // below.
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    const std::string reason = json.is_discarded() ? "not a JSON text" : "not a JSON object";
    engine::Log::Error("[AB Testing Manager] Could not parse the override set: " + text + ".\n Exception: " + reason);
    return set;
  }
  // Strings are taken raw, since dump would keep their quotes; other values are stored as JSON
  // text. {"a": 5, "b": "x", "c": true} gives 5, x and true.
  for (const auto& [name, value] : json.items())
    set.emplace(name, KivoConfigValue(value.is_string() ? value.get<std::string>() : value.dump()));
  return set;
}

// Answers true only when the active set changes. A key without a set gets an empty one, so the
// pointer is never left null.
bool ABTestingManager::SetMLOverrides(MLConfigKeys key) {
  // The pointer test matters on the first call: the current key already starts as Default, and
  // without the test no set would ever be selected for it.
  if (_overrideDictionary && key == _currentMLConfigOverride) return false;
  auto it = _possibleOverrideSets.find(key);
  if (it == _possibleOverrideSets.end()) it = _possibleOverrideSets.emplace(key, OverrideSet{}).first;
  _overrideDictionary = &it->second;
  _currentMLConfigOverride = key;
  engine::Log::Info("[AB Testing Manager] Changed ML overrides to " + std::string(MLConfigKeyName(key)));
  return true;
}

// Null means no override applies. The pointer leads into the active set, so callers use it at once
// and do not keep it.
const KivoConfigValue* ABTestingManager::Override(const std::string& key) const {
  if (!_useMLConfigs || !_overrideDictionary) return nullptr;
  auto it = _overrideDictionary->find(key);
  if (it == _overrideDictionary->end()) return nullptr;
  engine::Log::Info("[AB Testing Manager] Using ML override for " + key + " : " + it->second.StringValue());
  return &it->second;
}

namespace {

void WarnUndeclared(std::string_view type, const std::string& key) {
  engine::Log::Warning("[AB TESTING] " + std::string(type) + " variant key not found for AB Testing: " + key);
}

// An override whose text does not read as the type leaves the adapter's answer.
template <typename T, typename Read>
T Overridden(const KivoConfigValue* value, T answer, Read read) {
  if (!value) return answer;
  try {
    return read(*value);
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("[AB Testing Manager] ML override ignored: ") + e.what());
    return answer;
  }
}

}  // namespace

// An undeclared key answers false without asking the adapter, even if the service has a value for
// it. With A/B testing off, both the adapter and the ML overrides are bypassed.
bool ABTestingManager::GetBool(const std::string& key) {
  auto it = boolCache.find(key);
  if (it == boolCache.end()) {
    WarnUndeclared("Bool", key);
    return false;
  }
  const bool declared = it->second.DefaultValue();
  if (!ABTestingEnabled()) return declared;
  auto adapter = Adapter();
  bool answer = adapter ? adapter->GetBool(key, declared) : declared;
  return Overridden(Override(key), answer, [](const KivoConfigValue& v) { return v.BooleanValue(); });
}

int32_t ABTestingManager::GetInt(const std::string& key) {
  auto it = intCache.find(key);
  if (it == intCache.end()) {
    WarnUndeclared("Int", key);
    return 0;
  }
  const int32_t declared = it->second.DefaultValue();
  if (!ABTestingEnabled()) return declared;
  auto adapter = Adapter();
  int32_t answer = adapter ? adapter->GetInt(key, declared) : declared;
  // The override is read as 64 bits and cut to the low 32, so 4294967301 becomes 5 instead of
  // being rejected.
  return Overridden(Override(key), answer, [](const KivoConfigValue& v) {
    return static_cast<int32_t>(static_cast<uint64_t>(v.LongValue()));
  });
}

int64_t ABTestingManager::GetLong(const std::string& key) {
  auto it = longCache.find(key);
  if (it == longCache.end()) {
    WarnUndeclared("Long", key);
    return 0;
  }
  const int64_t declared = it->second.DefaultValue();
  if (!ABTestingEnabled()) return declared;
  auto adapter = Adapter();
  int64_t answer = adapter ? adapter->GetLong(key, declared) : declared;
  return Overridden(Override(key), answer, [](const KivoConfigValue& v) { return v.LongValue(); });
}

float ABTestingManager::GetFloat(const std::string& key) {
  auto it = floatCache.find(key);
  if (it == floatCache.end()) {
    WarnUndeclared("Float", key);
    return 0.0f;
  }
  const float declared = it->second.DefaultValue();
  if (!ABTestingEnabled()) return declared;
  auto adapter = Adapter();
  float answer = adapter ? adapter->GetFloat(key, declared) : declared;
  return Overridden(Override(key), answer,
                    [](const KivoConfigValue& v) { return static_cast<float>(v.DoubleValue()); });
}

// Follows the other getters, except that an override needs no conversion and so replaces the
// answer directly, without Overridden's fallback.
std::string ABTestingManager::GetString(const std::string& key) {
  auto it = stringCache.find(key);
  if (it == stringCache.end()) {
    WarnUndeclared("String", key);
    return "";
  }
  const std::string& declared = it->second.DefaultValue();
  if (!ABTestingEnabled()) return declared;
  auto adapter = Adapter();
  std::string answer = adapter ? adapter->GetString(key, declared) : declared;
  if (const KivoConfigValue* value = Override(key)) return value->StringValue();
  return answer;
}

// Unlike the getters, this does not check whether A/B testing is enabled; it needs only an
// adapter.
std::string ABTestingManager::GetRemoteConfigJSON() {
  auto adapter = Adapter();
  return adapter ? adapter->GetKeysJSON() : "";
}

// Both pausing and resuming are forwarded, told apart by the flag, but only once settings exist
// and A/B testing is on.
void ABTestingManager::OnAppPause(bool pause) {
  if (!settings || !ABTestingEnabled()) return;
  engine::Log::Info("[AB TESTING] AB Testing Manager Paused");
  if (auto adapter = Adapter()) adapter->OnAppPause(pause);
}

namespace {
template <typename V>
void Wrap(AllVariantsJsonWrapper& out, const std::vector<V>& variants, ABVariantType type) {
  // Only the id and key are copied into the wrapper's base-class object; the typed default travels
  // as text, so one list can hold all five types.
  for (const auto& v : variants) {
    ABVariantObjectWrapper w;
    w._variant._variantID = v._variantID;
    w._variant._variantKey = v._variantKey;
    w._variantType = type;
    w._defaultValue = v.ToStringVariant();
    out._allVariants.push_back(std::move(w));
  }
}
}  // namespace

AllVariantsJsonWrapper ABTestingSettings::GetDefaultVariantsWrapper() const {
  AllVariantsJsonWrapper out;
  Wrap(out, _defaultBoolVariants, ABVariantType::Bool);
  Wrap(out, _defaultFloatVariants, ABVariantType::Float);
  Wrap(out, _defaultIntVariants, ABVariantType::Integer);
  Wrap(out, _defaultLongVariants, ABVariantType::Long);
  Wrap(out, _defaultStringVariants, ABVariantType::String);
  return out;
}

}  // namespace kivo
