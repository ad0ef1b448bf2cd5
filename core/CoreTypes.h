#pragma once

namespace kivo {

// Registers the framework core's component and asset types by their scene-file names, and the core's
// own module classes with the module registry.
void RegisterCoreTypes();

}  // namespace kivo
