#pragma once

namespace kivo {

// Registers the skill levels' components with the engine's type registry, each under its namespaced
// name ("IceCream.GameManager").
void RegisterSkillTypes();

}  // namespace kivo
