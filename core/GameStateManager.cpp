/*
 * Carries out state changes and the module's set-up.
 */
#include "core/GameStateManager.h"

#include "platform/engine/Log.h"

namespace kivo {

void GameStateManager::SetCurrentState(GameState state) {
  engine::Log::Warning("STATE CHANGED TO: " + std::string(GameStateName(state)));
  // Stored before the listeners are called, so one that asks for the current state already gets
  // the new one.
  currentState = state;
  gameStateChangeListeners.Raise(currentState);
}

void GameStateManager::Initialize(std::shared_ptr<IGameStateSettings> s) {
  settings = std::move(s);
  CompleteInit();
}

void GameStateSettingsInstaller::Bind(engine::Fields& f) {
  f("contextKeys", contextKeys);
  if (f.BeginObject("gameStateSettings")) {
    gameStateSettings->Bind(f);
    f.EndObject();
  }
}

}  // namespace kivo
