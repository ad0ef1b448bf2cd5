/*
 * Passes prefab requests to the current engine's database and copies the shared template it
 * returns, keeping no state here.
 */
#include "platform/assets/Resources.h"

#include "platform/engine/Log.h"
#include "platform/engine/TypeRegistry.h"

namespace engine {

GameObject* Resources::LoadPrefab(std::string_view path) {
  return AssetDatabase::Current().LoadPrefab(path);
}

GameObject* Resources::Instantiate(std::string_view path, GameObject* parent) {
  GameObject* prefab = LoadPrefab(path);
  // A failed load has already logged its error, so null just passes through.
  return prefab ? Engine::Current().Instantiate(*prefab, parent) : nullptr;
}

void Resources::ReportWrongType(std::string_view path, const Asset& asset) {
  // Callers' paths lack folder and extension: "settings/GameSettings" is reported as
  // "resources/settings/GameSettings.json".
  Log::Error("[ASSETS] resources/" + std::string(path) + ".json: is a '" + TypeRegistry::NameOf(asset) +
             "', not of the type asked for");
}

}  // namespace engine
