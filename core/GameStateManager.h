/*
 * Holds the current game state and the listeners told about changes to it. A state set through the
 * manager is stored and passed on to the multicast; reading it back is a plain field access. The
 * installer owns the settings object and supplies it under the GameState key.
 */
#pragma once

#include <memory>
#include <string_view>

#include "core/IGameStateManager.h"
#include "core/ModuleBase.h"
#include "core/SettingsInstaller.h"

namespace kivo {

class GameStateSettings : public ModuleSettings, public IGameStateSettings {};

class GameStateManager : public ModuleBase<IGameStateManager, IGameStateSettings, ModuleKeys::GameState> {
 public:
  GameState GetCurrentState() const override { return currentState; }
  void SetCurrentState(GameState state) override;
  // Does not call the new listener with the present state; a subscriber that needs it reads
  // GetCurrentState itself.
  void SubscribeStateChange(const OnStateChanged& callback) override { callback.AddTo(gameStateChangeListeners); }
  void UnsubscribeStateChange(const OnStateChanged& callback) override {
    callback.RemoveFrom(gameStateChangeListeners);
  }

  void Initialize(std::shared_ptr<IGameStateSettings> settings) override;
  // Answers the completed flag: the module's set-up is complete as soon as it is requested.
  bool IsInitRequested() const override { return initCompleted; }

 private:
  // The state before the first SetCurrentState; no listener is notified of it.
  GameState currentState = GameState::Start;
  engine::Multicast<GameState> gameStateChangeListeners;
};

class GameStateSettingsInstaller : public SettingsInstaller<GameStateSettings, IGameStateSettings> {
 public:
  GameStateSettingsInstaller() { contextKeys = {"Base"}; }
  void Bind(engine::Fields& f) override;

  std::shared_ptr<GameStateSettings> gameStateSettings = std::make_shared<GameStateSettings>();

 protected:
  std::string_view ModuleKey() const override { return ModuleKeys::GameState; }
  std::shared_ptr<GameStateSettings> Settings() const override { return gameStateSettings; }
};

}  // namespace kivo
