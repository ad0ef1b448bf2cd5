#include "platform/prefs/PlayerPrefs.h"

#include <mutex>
#include <utility>

namespace engine {
namespace {

std::mutex g_mutex;
std::shared_ptr<IPreferenceStore> g_store;

}  // namespace

void PlayerPrefs::SetStore(std::shared_ptr<IPreferenceStore> store) {
  std::shared_ptr<IPreferenceStore> previous;
  {
    std::lock_guard lock(g_mutex);
    previous = std::exchange(g_store, std::move(store));
  }
  // The old store may close a database here; not under the lock.
}

// Each call takes its own reference, so a store swapped mid-call lives until the call is done.
std::shared_ptr<IPreferenceStore> PlayerPrefs::Store() {
  std::lock_guard lock(g_mutex);
  if (!g_store) g_store = std::make_shared<MemoryPreferenceStore>();
  return g_store;
}

}  // namespace engine
