/*
 * Typed reads go through the virtual Find, which hands back a copy, and fall back to the caller's
 * default. PreferenceTable is the plain map underneath and takes no lock. MemoryPreferenceStore
 * holds its non-recursive mutex around each use of the table, so its methods call the table and
 * not one another.
 */
#include "platform/prefs/PreferenceStore.h"

#include <utility>

namespace engine {
namespace {

// T comes from the default and picks the alternative, with no conversion: a stored int 3 read with
// default 0.5f gives 0.5f.
template <typename T>
T ValueOr(const std::optional<PreferenceValue>& value, T defaultValue) {
  if (value) {
    if (const T* typed = std::get_if<T>(&*value)) return *typed;
  }
  return defaultValue;
}

}  // namespace

int32_t IPreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
  return ValueOr(Find(key), defaultValue);
}

float IPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
  return ValueOr(Find(key), defaultValue);
}

std::string IPreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  std::optional<PreferenceValue> value = Find(key);
  if (value) {
    // Moving is fine here, as the optional is this call's own copy.
    if (std::string* text = std::get_if<std::string>(&*value)) return std::move(*text);
  }
  return std::string(defaultValue);
}

// The pointer leads into the map and dies with its entry, so use it under the owner's lock.
const PreferenceValue* PreferenceTable::Find(std::string_view key) const {
  auto it = _values.find(key);
  return it == _values.end() ? nullptr : &it->second;
}

void PreferenceTable::Set(std::string_view key, PreferenceValue value) {
  // Looking up by view first means an overwrite builds no key string.
  if (auto it = _values.find(key); it != _values.end()) {
    it->second = std::move(value);
  } else {
    _values.emplace(std::string(key), std::move(value));
  }
}

bool PreferenceTable::Erase(std::string_view key) {
  auto it = _values.find(key);
  if (it == _values.end()) return false;
  _values.erase(it);
  return true;
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
  std::lock_guard lock(_mutex);
  return _table.Find(key) != nullptr;
}

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
  std::lock_guard lock(_mutex);
  _table.Erase(key);
}

void MemoryPreferenceStore::DeleteAll() {
  std::lock_guard lock(_mutex);
  _table.Clear();
}

std::optional<PreferenceValue> MemoryPreferenceStore::Find(std::string_view key) const {
  std::lock_guard lock(_mutex);
  const PreferenceValue* value = _table.Find(key);
  // Copied before the lock is released, since another thread may then erase the entry.
  return value ? std::optional<PreferenceValue>(*value) : std::nullopt;
}

void MemoryPreferenceStore::Put(std::string_view key, PreferenceValue value) {
  std::lock_guard lock(_mutex);
  _table.Set(key, std::move(value));
}

void MemoryPreferenceStore::PutAll(const PreferenceValues& values) {
  // One lock for the whole group, so no reader sees half of it.
  std::lock_guard lock(_mutex);
  for (const auto& [key, value] : values) _table.Set(key, value);
}

void MemoryPreferenceStore::Apply(const PreferenceChanges& changes) {
  std::lock_guard lock(_mutex);
  // For a repeated key the last change wins: a=1 then a=nullopt leaves no a.
  for (const auto& [key, value] : changes) {
    if (value) {
      _table.Set(key, *value);
    } else {
      _table.Erase(key);
    }
  }
}

}  // namespace engine
