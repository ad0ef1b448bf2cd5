#pragma once

namespace kivo {

// Registers the level controllers with the engine's type registry, each under its namespaced name
// ("RazuDuvo.GameManager").
void RegisterLevelTypes();

}  // namespace kivo
