#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// A stored value keeps its type: reading it as another type gives the caller's default.
using PreferenceValue = std::variant<int32_t, float, std::string>;
// Values to set together, in order.
using PreferenceValues = std::vector<std::pair<std::string, PreferenceValue>>;
// Values to set and keys to delete (nullopt) together, in order.
using PreferenceChanges = std::vector<std::pair<std::string, std::optional<PreferenceValue>>>;

// The key-value preference store. Every operation is thread-safe.
class IPreferenceStore {
 public:
  virtual ~IPreferenceStore() = default;

  virtual bool HasKey(std::string_view key) const = 0;
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

  void SetInt(std::string_view key, int32_t value) { Put(key, PreferenceValue(value)); }
  void SetFloat(std::string_view key, float value) { Put(key, PreferenceValue(value)); }
  void SetString(std::string_view key, std::string_view value) { Put(key, PreferenceValue(std::string(value))); }
  // Every value in one commit: after a crash all of them are stored or none.
  void SetAll(const PreferenceValues& values) { PutAll(values); }

  virtual void DeleteKey(std::string_view key) = 0;
  // Every key in one commit, as SetAll.
  virtual void DeleteKeys(const std::vector<std::string>& keys) {
    for (const auto& key : keys) DeleteKey(key);
  }
  // Every change in one commit, as SetAll.
  virtual void Apply(const PreferenceChanges& changes) {
    for (const auto& [key, value] : changes) {
      if (value) {
        Put(key, *value);
      } else {
        DeleteKey(key);
      }
    }
  }
  virtual void DeleteAll() = 0;
  // True when every value set so far is stored.
  virtual bool Save() = 0;

 protected:
  virtual std::optional<PreferenceValue> Find(std::string_view key) const = 0;
  virtual void Put(std::string_view key, PreferenceValue value) = 0;
  // A store without commits of its own sets them one by one.
  virtual void PutAll(const PreferenceValues& values) {
    for (const auto& [key, value] : values) Put(key, value);
  }
};

// The values of a store by key. Not locked: each store guards its own.
class PreferenceTable {
 public:
  const PreferenceValue* Find(std::string_view key) const;
  void Set(std::string_view key, PreferenceValue value);
  bool Erase(std::string_view key);
  void Clear() { _values.clear(); }

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, PreferenceValue, Hash, std::equal_to<>> _values;
};

// Keeps values for the life of the process; for tests and as the default of `PlayerPrefs`.
class MemoryPreferenceStore final : public IPreferenceStore {
 public:
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  void Apply(const PreferenceChanges& changes) override;
  bool Save() override { return true; }

 protected:
  std::optional<PreferenceValue> Find(std::string_view key) const override;
  void Put(std::string_view key, PreferenceValue value) override;
  void PutAll(const PreferenceValues& values) override;

 private:
  mutable std::mutex _mutex;
  PreferenceTable _table;
};

}  // namespace engine
