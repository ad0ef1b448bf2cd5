#pragma once

#include <mutex>
#include <optional>

#include "platform/assets/Resources.h"

namespace services {

// The settings a stand-in starts with: those set in code, else the `values` of the asset TAsset bundled
// with the app under TAsset::kResourcePath (read once, kept). Absent, with the loader's error line, when
// there are none.
template <typename TAsset, typename TValues>
std::optional<TValues> SettingsOrBundled(std::mutex& mutex, std::optional<TValues>& settings) {
  {
    std::lock_guard lock(mutex);
    if (settings) return settings;
  }
  auto bundled = engine::Resources::Load<TAsset>(TAsset::kResourcePath);
  std::lock_guard lock(mutex);
  if (bundled && !settings) settings = bundled->values;
  return settings;
}

}  // namespace services
