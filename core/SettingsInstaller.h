#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ContextSelector.h"
#include "core/DiContainer.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Log.h"

namespace kivo {

class IContextAwareSettings {
 public:
  virtual ~IContextAwareSettings() = default;
  virtual const std::vector<std::string>& GetContextKeys() const = 0;
};

// A settings installer asset: binds its module's settings record when the context chosen for the
// module is one it serves.
class SettingsInstallerBase : public engine::Asset, public IInstaller, public IContextAwareSettings {
 public:
  const std::vector<std::string>& GetContextKeys() const override { return contextKeys; }
  const std::vector<std::string>& ContextKeys() const { return contextKeys; }

  std::vector<std::string> contextKeys;
};

// The common form: TSettings is bound as itself and as each of Interfaces. When several installers of
// one class match, the last one installed wins (the `installed` flag is shared by the class).
template <typename TSettings, typename... Interfaces>
class SettingsInstaller : public SettingsInstallerBase {
 public:
  void InstallBindings(DiContainer& container) override {
    auto* selector = ContextSelector::Instance();
    if (!selector) {
      engine::Log::Error("[INITIALIZER] No context selector: settings of " + std::string(ModuleKey()) + " not bound.");
      return;
    }
    const std::string context = selector->GetContextForModule(std::string(ModuleKey()));
    if (std::find(contextKeys.begin(), contextKeys.end(), context) == contextKeys.end()) return;
    auto settings = Settings();
    if (!settings) return;
    if (installed) container.UnbindAll<TSettings>();
    container.BindInstance<TSettings, Interfaces...>(std::move(settings));
    installed = true;
  }

  static bool Installed() { return installed; }
  static void ResetInstalled() { installed = false; }

 protected:
  SettingsInstaller() = default;
  virtual std::string_view ModuleKey() const = 0;
  virtual std::shared_ptr<TSettings> Settings() const = 0;

 private:
  static inline bool installed = false;
};

}  // namespace kivo
