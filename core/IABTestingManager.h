#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/ABVariant.h"
#include "core/IModule.h"
#include "platform/engine/Multicast.h"

namespace kivo {

class ABTestingAdapter;

// A declared default of an A/B key, boxed.
using ABBoxedValue = std::variant<bool, float, int32_t, std::string, int64_t>;

// The declared A/B keys with their types and defaults, and the remote-configuration adapter.
class IABTestingSettings {
 public:
  virtual ~IABTestingSettings() = default;
  virtual std::shared_ptr<ABTestingAdapter> ABtestingAdapter() const = 0;
  virtual const std::vector<ABVariantBool>& BoolVariants() const = 0;
  virtual const std::vector<ABVariantFloat>& FloatVariants() const = 0;
  virtual const std::vector<ABVariantInt>& IntVariants() const = 0;
  virtual const std::vector<ABVariantString>& StringVariants() const = 0;
  virtual const std::vector<ABVariantLong>& LongVariants() const = 0;
  virtual const std::vector<ABVariantBool>& DefaultBoolVariants() const = 0;
  virtual const std::vector<ABVariantFloat>& DefaultFloatVariants() const = 0;
  virtual const std::vector<ABVariantInt>& DefaultIntVariants() const = 0;
  virtual const std::vector<ABVariantString>& DefaultStringVariants() const = 0;
  virtual const std::vector<ABVariantLong>& DefaultLongVariants() const = 0;
  // Key -> boxed default of every variant of the default lists (bool, float, int, string, long order;
  // a later duplicate overwrites).
  virtual std::map<std::string, ABBoxedValue> GetAllDefaultValues() const = 0;
  virtual std::map<std::string, ABBoxedValue> GetAllCustomValues() const = 0;
  // Every declared variant, custom list then default list of each type.
  virtual std::map<std::string, ABBoxedValue> GetAllValues() const = 0;
};

enum class MLConfigKeys { Default = 0, AdToleratorTrue = 1, AdToleratorFalse = 2 };

// Typed configuration values by declared key: the declared default when A/B testing is off, else the
// remote-configuration adapter's answer with the declared default as its fallback.
class IABTestingManager : public IModule, public IConfigurable<IABTestingSettings> {
 public:
  // Raised once at completion, just before InitCompleted.
  virtual engine::Multicast<>& RemoteConfigsFetched() = 0;
  virtual std::string GetString(const std::string& key) = 0;
  virtual int32_t GetInt(const std::string& key) = 0;
  virtual float GetFloat(const std::string& key) = 0;
  virtual bool GetBool(const std::string& key) = 0;
  virtual int64_t GetLong(const std::string& key) = 0;
  virtual bool HasString(const std::string& key) const = 0;
  virtual bool HasInt(const std::string& key) const = 0;
  virtual bool HasFloat(const std::string& key) const = 0;
  virtual bool HasBool(const std::string& key) const = 0;
  virtual bool HasLong(const std::string& key) const = 0;
  virtual bool SetMLOverrides(MLConfigKeys key) = 0;
  virtual std::string GetRemoteConfigJSON() = 0;
};

}  // namespace kivo
