#pragma once

namespace kivo {

// Registers the data, catalog and A/B modules with the module registry, and their settings, adapter
// and content-detail types by their file names.
void RegisterCoreDataTypes();

}  // namespace kivo
