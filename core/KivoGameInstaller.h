#pragma once

#include "core/DiContainer.h"
#include "platform/engine/Component.h"

namespace kivo {

// The scene's installer of the container: binds each module interface, in the framework's order, to
// one shared instance of the class registered for it (ModuleRegistry). An interface with no class yet
// stays unbound and the root goes on without that module.
class KivoGameInstaller : public engine::Component, public IInstaller {
 public:
  void InstallBindings(DiContainer& container) override;
};

}  // namespace kivo
