#pragma once

namespace kivo {

// Registers the analytics and consent modules with the module registry, and their settings, installer,
// start-up step, adaptor and popup component types by the names asset and scene files use.
void RegisterMeasurementTypes();

}  // namespace kivo
