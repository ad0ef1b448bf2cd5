#include "core/SceneContext.h"

#include "platform/engine/Engine.h"

namespace kivo {

void SceneContext::Bind(engine::Fields& f) {
  f("settingsInstallers", settingsInstallers);
}

void SceneContext::Awake() {
  Install();
}

void SceneContext::Install() {
  if (_installed) return;
  _installed = true;
  for (const auto& c : gameObject().components())
    if (auto* installer = dynamic_cast<IInstaller*>(c.get())) installer->InstallBindings(*_container);
  for (const auto& installer : settingsInstallers)
    if (installer) installer->InstallBindings(*_container);

  // Also reaches objects already kept across loads; an injectable takes its references only once.
  for (auto* injectable : engine::FindObjectsOfType<IInjectable>(true)) injectable->Inject(*_container);
}

}  // namespace kivo
