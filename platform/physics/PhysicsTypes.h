#pragma once

namespace engine {

// Registers the physics components by the names scene files use.
void RegisterPhysicsTypes();

}  // namespace engine
