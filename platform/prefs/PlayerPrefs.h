#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/prefs/PreferenceStore.h"

namespace engine {

// The static preference API over one current store. The app sets the SQLite store at boot; until a store
// is set (and after SetStore(nullptr)) a fresh in-memory store is used, so tests start clean.
class PlayerPrefs {
 public:
  static void SetStore(std::shared_ptr<IPreferenceStore> store);
  static std::shared_ptr<IPreferenceStore> Store();

  static bool HasKey(std::string_view key) { return Store()->HasKey(key); }
  static int32_t GetInt(std::string_view key, int32_t defaultValue = 0) { return Store()->GetInt(key, defaultValue); }
  static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
    return Store()->GetFloat(key, defaultValue);
  }
  static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
    return Store()->GetString(key, defaultValue);
  }
  static void SetInt(std::string_view key, int32_t value) { Store()->SetInt(key, value); }
  static void SetFloat(std::string_view key, float value) { Store()->SetFloat(key, value); }
  static void SetString(std::string_view key, std::string_view value) { Store()->SetString(key, value); }
  // Every value in one commit of the store.
  static void SetAll(const PreferenceValues& values) { Store()->SetAll(values); }
  static void DeleteKey(std::string_view key) { Store()->DeleteKey(key); }
  static void DeleteKeys(const std::vector<std::string>& keys) { Store()->DeleteKeys(keys); }
  static void Apply(const PreferenceChanges& changes) { Store()->Apply(changes); }
  static void DeleteAll() { Store()->DeleteAll(); }
  static bool Save() { return Store()->Save(); }
};

}  // namespace engine
