/*
 * Tells whether a settings context name belongs to a module and whether it is the one in use, both
 * from a single static table of module rows. Each question finds the row by module key first, and
 * an unknown key answers false. Validity is a search in the row's names, while being current
 * follows the row's rule, which may ask the engine for the running platform.
 */
#include "core/ModuleFactory.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "platform/engine/Application.h"

namespace kivo {
namespace {

// Base and AndroidDefaultOnly each accept one fixed name on every platform; only ByPlatform looks
// at where the app runs.
enum class Current { Base, ByPlatform, AndroidDefaultOnly };

struct ModuleContexts {
  std::string_view moduleKey;
  std::vector<std::string_view> contexts;  // the module's context list, in value order
  Current current;
};

// Built on the first call and never changed, so the row pointers that Find returns stay valid. A
// module without a row here fails both tests for every name.
const std::vector<ModuleContexts>& Table() {
  static const std::vector<ModuleContexts> table = {
      {ModuleKeys::GameEvent, {"Base"}, Current::Base},
      {ModuleKeys::Data, {"Base"}, Current::Base},
      {ModuleKeys::GameMod, {"Base"}, Current::Base},
      {ModuleKeys::ABTesting, {"Base"}, Current::Base},
      {ModuleKeys::GameState, {"Base"}, Current::Base},
      {ModuleKeys::Analytics, {"Base"}, Current::Base},
      {ModuleKeys::Attribution, {"Base"}, Current::Base},
      {ModuleKeys::GameEconomics, {"Base"}, Current::Base},
      {ModuleKeys::Advertisement, {"Android", "IOS"}, Current::ByPlatform},
      {ModuleKeys::Consent, {"Android", "IOS"}, Current::ByPlatform},
      {ModuleKeys::UI, {"AndroidDefault", "Galaxy_S10", "IOSDefault", "IOS_X"}, Current::AndroidDefaultOnly},
  };
  return table;
}

const ModuleContexts* Find(std::string_view moduleKey) {
  for (const auto& m : Table())
    if (m.moduleKey == moduleKey) return &m;
  return nullptr;
}

}  // namespace

bool ModuleFactory::IsValidContext(std::string_view moduleKey, std::string_view contextKey) {
  const ModuleContexts* m = Find(moduleKey);
  return m && std::find(m->contexts.begin(), m->contexts.end(), contextKey) != m->contexts.end();
}

bool ModuleFactory::IsCurrentContext(std::string_view moduleKey, std::string_view contextKey) {
  const ModuleContexts* m = Find(moduleKey);
  if (!m) return false;
  switch (m->current) {
    case Current::Base:
      return contextKey == "Base";
    // The other names in the UI row, such as "Galaxy_S10", are valid but never current.
    case Current::AndroidDefaultOnly:
      return contextKey == "AndroidDefault";
    // On a platform that is neither of the two, both names are valid and neither is current.
    case Current::ByPlatform: {
      auto platform = engine::Application::platform();
      return (contextKey == "Android" && platform == engine::RuntimePlatform::Android) ||
             (contextKey == "IOS" && platform == engine::RuntimePlatform::IPhonePlayer);
    }
  }
  return false;
}

}  // namespace kivo
