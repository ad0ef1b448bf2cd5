#pragma once

namespace kivo {

// Registers the gameplay kit's scene components with the engine's type registry.
void RegisterKitTypes();

}  // namespace kivo
