/*
 * Turns three bound option lists into one map from module key to context key. The lists must be
 * bound before Awake runs, because the map is built there. SetupContext may run again later: it
 * overwrites entries but removes none.
 */
#include "core/ContextSelector.h"

#include "core/ModuleFactory.h"
#include "platform/engine/Engine.h"

namespace kivo {

void ContextSelector::Bind(engine::Fields& f) {
  f("defaultContextOptions", defaultContextOptions);
  f("possibleContextOptions", possibleContextOptions);
  f("debugContextOptions", debugContextOptions);
}

void ContextSelector::Awake() {
  // A duplicate returns before it builds a map, so the first selector's choices stay in force.
  if (instance) {
    engine::Destroy(&gameObject());
    return;
  }
  instance = this;
  engine::Engine::Current().DontDestroyOnLoad(gameObject());
  moduleContextMap.clear();
  for (const auto& option : defaultContextOptions)
    if (ModuleFactory::IsValidContext(option.moduleKey, option.contextKey))
      moduleContextMap[option.moduleKey] = option.contextKey;
  SetupContext(debugContextOptions);
}

void ContextSelector::SetupContext(const std::vector<ModuleContextOption>& forceOptions) {
  for (const auto& option : possibleContextOptions)
    if (ModuleFactory::IsCurrentContext(option.moduleKey, option.contextKey))
      moduleContextMap[option.moduleKey] = option.contextKey;
  // If the default for a module is "a", a current possible option "b" replaces it, and a valid
  // forced "c" replaces that.
  for (const auto& option : forceOptions)
    if (ModuleFactory::IsValidContext(option.moduleKey, option.contextKey))
      moduleContextMap[option.moduleKey] = option.contextKey;
}

std::string ContextSelector::GetContextForModule(const std::string& moduleKey) const {
  auto it = moduleContextMap.find(moduleKey);
  return it == moduleContextMap.end() ? std::string() : it->second;
}

}  // namespace kivo
