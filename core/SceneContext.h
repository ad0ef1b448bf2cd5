#pragma once

#include <memory>
#include <vector>

#include "core/DiContainer.h"
#include "core/SettingsInstaller.h"
#include "platform/engine/Component.h"

namespace kivo {

// The container of a scene. When it is created it runs the installers (the installer components on
// its own object, in order, then the settings installer assets, in list order) and then injects
// every injectable component (each takes its references once), so the root has its references before it starts. The
// context selector must be created before it.
class SceneContext : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Awake() override;

  DiContainer& Container() { return *_container; }
  // Runs the installers and the injection; Awake calls it.
  void Install();

  std::vector<std::shared_ptr<SettingsInstallerBase>> settingsInstallers;

 private:
  std::shared_ptr<DiContainer> _container = std::make_shared<DiContainer>();
  bool _installed = false;
};

}  // namespace kivo
