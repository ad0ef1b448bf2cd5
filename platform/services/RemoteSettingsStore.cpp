/*
 * Keeps the process's current store behind one lock and each store's values behind its own, so
 * swapping the store and using its values can happen on different threads.
 */
#include "platform/services/RemoteSettingsStore.h"

namespace services {
namespace {
std::mutex g_mutex;
std::shared_ptr<RemoteSettingsStore> g_current;
}  // namespace

std::shared_ptr<RemoteSettingsStore> RemoteSettingsStore::Current() {
  std::lock_guard lock(g_mutex);
  if (!g_current) g_current = std::make_shared<RemoteSettingsStore>();
  return g_current;
}

void RemoteSettingsStore::SetCurrent(std::shared_ptr<RemoteSettingsStore> store) {
  std::lock_guard lock(g_mutex);
  // Null is accepted: the next Current() call then makes an empty store.
  g_current = std::move(store);
}

void RemoteSettingsStore::Set(const std::string& key, Value value) {
  std::lock_guard lock(_mutex);
  _values[key] = std::move(value);
}

void RemoteSettingsStore::Clear() {
  std::lock_guard lock(_mutex);
  _values.clear();
}

bool RemoteSettingsStore::HasKey(const std::string& key) const {
  std::lock_guard lock(_mutex);
  return _values.count(key) > 0;
}

}  // namespace services
