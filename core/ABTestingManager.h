/*
 * Declares the A/B settings, the module that answers typed lookups from them, and the installer
 * that supplies them. The settings hold a default and a custom list for each type plus the
 * adapter; the module copies the lists into one cache per type and consults the adapter at lookup
 * time. Initialize has to come before lookups, since the caches are empty until then. ML override
 * sets sit on top of the adapter's answers and take effect only after the start-up step has
 * completed.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ABTestingAdapter.h"
#include "core/IABTestingManager.h"
#include "core/KivoConfigValue.h"
#include "core/ModuleBase.h"
#include "core/SettingsInstaller.h"

namespace kivo {

// The declared A/B keys (within one type a key is declared once over both lists) and the adapter.
class ABTestingSettings : public ModuleSettings, public IABTestingSettings {
 public:
  void Bind(engine::Fields& f) override;

  // May be null; the module then answers with declared defaults.
  std::shared_ptr<ABTestingAdapter> ABtestingAdapter() const override { return abtestingAdapter; }
  const std::vector<ABVariantBool>& BoolVariants() const override { return _boolVariants; }
  const std::vector<ABVariantFloat>& FloatVariants() const override { return _floatVariants; }
  const std::vector<ABVariantInt>& IntVariants() const override { return _intVariants; }
  const std::vector<ABVariantString>& StringVariants() const override { return _stringVariants; }
  const std::vector<ABVariantLong>& LongVariants() const override { return _longVariants; }
  const std::vector<ABVariantBool>& DefaultBoolVariants() const override { return _defaultBoolVariants; }
  const std::vector<ABVariantFloat>& DefaultFloatVariants() const override { return _defaultFloatVariants; }
  const std::vector<ABVariantInt>& DefaultIntVariants() const override { return _defaultIntVariants; }
  const std::vector<ABVariantString>& DefaultStringVariants() const override { return _defaultStringVariants; }
  const std::vector<ABVariantLong>& DefaultLongVariants() const override { return _defaultLongVariants; }
  // These three build a new map on each call, so changing the result does not touch the settings.
  std::map<std::string, ABBoxedValue> GetAllDefaultValues() const override;
  std::map<std::string, ABBoxedValue> GetAllCustomValues() const override;
  std::map<std::string, ABBoxedValue> GetAllValues() const override;
  // Every declared default, in bool, float, int, long, string order.
  AllVariantsJsonWrapper GetDefaultVariantsWrapper() const;

  std::shared_ptr<ABTestingAdapter> abtestingAdapter;
  // Each pair holds the `_default` list and the custom list of one type. On a shared key the
  // `_default` list wins in the module.
  std::vector<ABVariantBool> _defaultBoolVariants, _boolVariants;
  std::vector<ABVariantFloat> _defaultFloatVariants, _floatVariants;
  std::vector<ABVariantInt> _defaultIntVariants, _intVariants;
  std::vector<ABVariantString> _defaultStringVariants, _stringVariants;
  std::vector<ABVariantLong> _defaultLongVariants, _longVariants;
};

// The A/B testing module. It answers at once from its Initialize on (declared defaults, or the adapter's
// current values) and completes when its start-up step (the remote-configuration fetch) completes.
class ABTestingManager : public ModuleBase<IABTestingManager, IABTestingSettings, ModuleKeys::ABTesting> {
 public:
  using MLConfigKeys = kivo::MLConfigKeys;
  static std::string_view MLConfigKeyName(MLConfigKeys key);

  ABTestingManager();
  ~ABTestingManager() override;

  // IABTestingManager
  engine::Multicast<>& RemoteConfigsFetched() override { return _remoteConfigsFetched; }
  // The getters are not const and do more than read a cache: they may call the adapter, and they
  // log undeclared keys and applied overrides.
  std::string GetString(const std::string& key) override;
  int32_t GetInt(const std::string& key) override;
  float GetFloat(const std::string& key) override;
  bool GetBool(const std::string& key) override;
  int64_t GetLong(const std::string& key) override;
  // The Has methods look only at keys declared for that one type. They log nothing and do not ask
  // the adapter, so a key known only to the service answers false.
  bool HasString(const std::string& key) const override { return stringCache.contains(key); }
  bool HasInt(const std::string& key) const override { return intCache.contains(key); }
  bool HasFloat(const std::string& key) const override { return floatCache.contains(key); }
  bool HasBool(const std::string& key) const override { return boolCache.contains(key); }
  bool HasLong(const std::string& key) const override { return longCache.contains(key); }
  // Can be called before the remote values arrive; the chosen set is then filled in when the step
  // completes.
  bool SetMLOverrides(MLConfigKeys key) override;
  std::string GetRemoteConfigJSON() override;

  void Initialize(std::shared_ptr<IABTestingSettings> settings) override;

  void OnAppPause(bool pause) override;

  // Stays false until the start-up step completes, then holds the value of the "useMLConfigs" key.
  bool UseMLConfigs() const { return _useMLConfigs; }

 private:
  using OverrideSet = std::map<std::string, KivoConfigValue>;
  void OnStepCompleted();
  // Const and free of side effects on the module apart from logging; the caller stores the result.
  OverrideSet ParseOverrideSet(const std::string& text) const;
  const KivoConfigValue* Override(const std::string& key) const;
  std::shared_ptr<ABTestingAdapter> Adapter() const;

  engine::Multicast<> _remoteConfigsFetched;

  // One cache per type, so the same key may exist in several with unrelated defaults.
  std::unordered_map<std::string, ABVariantBool> boolCache;
  std::unordered_map<std::string, ABVariantFloat> floatCache;
  std::unordered_map<std::string, ABVariantInt> intCache;
  std::unordered_map<std::string, ABVariantLong> longCache;
  std::unordered_map<std::string, ABVariantString> stringCache;

  // A std::map keeps its nodes in place on insertion, which `_overrideDictionary` depends on. A
  // container that moves its elements would leave that pointer dangling.
  std::map<MLConfigKeys, OverrideSet> _possibleOverrideSets;
  // Points into `_possibleOverrideSets` and owns nothing; null only until the first
  // SetMLOverrides. Entries may be reassigned but must not be erased while active.
  const OverrideSet* _overrideDictionary = nullptr;
  MLConfigKeys _currentMLConfigOverride = MLConfigKeys::Default;
  bool _useMLConfigs = false;
  // Set only while the module is subscribed to the step, so non-null means there is a handler to
  // detach.
  std::shared_ptr<SDKInitializationStep> _waitingOn;
};

// Owns the settings object and hands it to the installer base under the A/B module's key.
class ABTestingSettingsInstaller : public SettingsInstaller<ABTestingSettings, IABTestingSettings> {
 public:
  // A starting value only; Bind passes the same member to the fields, which can replace it.
  ABTestingSettingsInstaller() { contextKeys = {"Base"}; }
  void Bind(engine::Fields& f) override;
  const std::shared_ptr<kivo::ABTestingSettings>& ABTestingSettings() const { return abTestingSettings; }

  // Created up front because Bind dereferences it without a null check.
  std::shared_ptr<kivo::ABTestingSettings> abTestingSettings = std::make_shared<kivo::ABTestingSettings>();

 protected:
  std::string_view ModuleKey() const override { return ModuleKeys::ABTesting; }
  std::shared_ptr<kivo::ABTestingSettings> Settings() const override { return abTestingSettings; }
};

}  // namespace kivo
