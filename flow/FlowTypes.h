#pragma once

namespace kivo {

// Registers the game flow's component and asset types with the engine's type registry.
void RegisterFlowTypes();

}  // namespace kivo
