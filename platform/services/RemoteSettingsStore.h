#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

namespace services {

// Stand-in of the engine's own remote-settings store: typed values by key, each read with a fallback
// default. Values are set by the run's settings or a test; a key of another type reads as the default.
class RemoteSettingsStore {
 public:
  using Value = std::variant<int32_t, float, bool, std::string, int64_t>;

  static std::shared_ptr<RemoteSettingsStore> Current();
  static void SetCurrent(std::shared_ptr<RemoteSettingsStore> store);

  void Set(const std::string& key, Value value);
  void Clear();
  bool HasKey(const std::string& key) const;

  int32_t GetInt(const std::string& key, int32_t defaultValue) const { return Get(key, defaultValue); }
  float GetFloat(const std::string& key, float defaultValue) const { return Get(key, defaultValue); }
  bool GetBool(const std::string& key, bool defaultValue) const { return Get(key, defaultValue); }
  std::string GetString(const std::string& key, const std::string& defaultValue) const {
    return Get(key, defaultValue);
  }
  int64_t GetLong(const std::string& key, int64_t defaultValue) const { return Get(key, defaultValue); }

 private:
  template <typename T>
  T Get(const std::string& key, T defaultValue) const {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
  }

  mutable std::mutex _mutex;
  std::map<std::string, Value> _values;
};

}  // namespace services
