#pragma once

namespace kivo {

// Registers the UI module with the module registry, and its settings, installer, global configuration
// and scene component types by the names asset and scene files use.
void RegisterUiModuleTypes();

}  // namespace kivo
