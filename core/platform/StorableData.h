#pragma once

#include <optional>
#include <string>

#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kivo {

// One stored record of the backend wrapper, as JSON text under "kivo_platform_" + the record's type name.
// The holder never makes a default record; the wrapper's getters do.
template <typename T>
class StorableData {
 public:
  std::optional<T> Data;

  static std::string StorageKey() { return "kivo_platform_" + std::string(T::kTypeName); }

  // Writes `Data` now (nothing when absent).
  void Save() const {
    if (Data) engine::PlayerPrefs::SetString(StorageKey(), Data->ToStoredText());
  }

  // Reads the stored text into a new record. Empty or missing text leaves `Data` absent without a word;
  // unreadable text leaves it absent with an error line (the stored text itself is kept as it was).
  void Load() {
    Data.reset();
    std::string text = engine::PlayerPrefs::GetString(StorageKey(), "");
    if (text.empty()) return;
    bool needsResave = false;
    Data = T::FromStoredText(text, needsResave);
    if (!Data) {
      engine::Log::Error("Json Data is corrupted or invalid");
      return;
    }
    if (needsResave) Save();
  }
};

}  // namespace kivo
