/*
 * Reads the settings before touching the controller prefab, so a disabled package costs no prefab
 * load. A missing settings asset counts as disabled.
 */
#include "core/GameEconomicsInitializer.h"

#include "core/GameEconomicsData.h"
#include "platform/assets/Resources.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace kivo {

void GameEconomicsInitializer::Init() {
  auto data = engine::Resources::Load<GameEconomicsData>(kDataPath);
  if (!data || !data->EnableGameEconomics) {
    engine::Log::Info("[Kivo Game Economics] not enabled");
    return;
  }
  engine::GameObject* original = engine::Resources::LoadPrefab(kControllerPath);
  // A missing prefab ends the start quietly, with no log line.
  if (!original) return;
  if (engine::GameObject* copy = engine::Instantiate(*original)) copy->SetName(original->name());
}

}  // namespace kivo
