#pragma once

#include <memory>
#include <string_view>

#include "core/IGameStateManager.h"
#include "core/ModuleFactory.h"
#include "core/SettingsInstaller.h"

namespace kivo {

class GameStateSettings : public ModuleSettings, public IGameStateSettings {};

class GameStateManager : public IGameStateManager {
 public:
  static constexpr std::string_view ModuleKey = ModuleKeys::GameState;
  static bool IsValidContext(std::string_view contextKey) {
    return ModuleFactory::IsValidContext(ModuleKey, contextKey);
  }
  static bool IsCurrentContext(std::string_view contextKey) {
    return ModuleFactory::IsCurrentContext(ModuleKey, contextKey);
  }

  GameState GetCurrentState() const override { return currentState; }
  void SetCurrentState(GameState state) override;
  void SubscribeStateChange(const OnStateChanged& callback) override { callback.AddTo(gameStateChangeListeners); }
  void UnsubscribeStateChange(const OnStateChanged& callback) override {
    callback.RemoveFrom(gameStateChangeListeners);
  }

  void Initialize(std::shared_ptr<IGameStateSettings> settings) override;
  std::shared_ptr<IGameStateSettings> GetSettings() const override { return settings; }

  engine::Multicast<>& InitCompleted() override { return _initCompleted; }
  // Both answer the completed flag.
  bool IsInitRequested() const override { return initCompleted; }
  bool IsInitCompleted() const override { return initCompleted; }
  void Dispose() override {}
  void Update(float) override {}
  void OnAppPause(bool) override {}
  void OnAppQuit() override {}
  std::shared_ptr<SDKInitializationStep> GetInitializationStep() const override;

 private:
  GameState currentState = GameState::Start;
  engine::Multicast<GameState> gameStateChangeListeners;
  std::shared_ptr<IGameStateSettings> settings;
  bool initCompleted = false;
  engine::Multicast<> _initCompleted;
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
