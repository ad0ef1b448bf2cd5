#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "core/IGameEventManager.h"
#include "core/ModuleFactory.h"
#include "core/SettingsInstaller.h"

namespace kivo {

// The listener list of one game event type.
class GameEvent {
 public:
  GameEvent& operator+=(const OnGameEventSent& listener) {
    listener.AddTo(gameEventListeners);
    return *this;
  }
  GameEvent& operator-=(const OnGameEventSent& listener) {
    listener.RemoveFrom(gameEventListeners);
    return *this;
  }
  engine::Multicast<const GameEventData&> gameEventListeners;
};

class GameEventSettings : public ModuleSettings, public IGameEventSettings {};

class GameEventManager : public IGameEventManager {
 public:
  static constexpr std::string_view ModuleKey = ModuleKeys::GameEvent;
  static bool IsValidContext(std::string_view contextKey) {
    return ModuleFactory::IsValidContext(ModuleKey, contextKey);
  }
  static bool IsCurrentContext(std::string_view contextKey) {
    return ModuleFactory::IsCurrentContext(ModuleKey, contextKey);
  }

  // IGameEventManager
  void SubscribeGameEvent(GameEventType eventType, const OnGameEventSent& callback) override;
  void UnsubscribeGameEvent(GameEventType eventType, const OnGameEventSent& callback) override;
  void DispatchGameEvent(GameEventType eventType, const GameEventData& eventData) override;
  kivo::IntegrationEvents& IntegrationEvents() override { return _integrationEvents; }

  // IConfigurable
  void Initialize(std::shared_ptr<IGameEventSettings> settings) override;
  std::shared_ptr<IGameEventSettings> GetSettings() const override { return settings; }

  // IModule
  engine::Multicast<>& InitCompleted() override { return _initCompleted; }
  bool IsInitRequested() const override { return initRequested; }
  bool IsInitCompleted() const override { return initCompleted; }
  void Dispose() override {}
  void Update(float) override {}
  void OnAppPause(bool) override {}
  void OnAppQuit() override {}
  std::shared_ptr<SDKInitializationStep> GetInitializationStep() const override;

 private:
  GameEvent* Find(GameEventType eventType);

  // One list per type, made at Initialize; absent before.
  std::unique_ptr<std::array<GameEvent, kGameEventTypeCount>> gameEventCache;
  std::shared_ptr<IGameEventSettings> settings;
  bool initRequested = false;
  bool initCompleted = false;
  engine::Multicast<> _initCompleted;
  kivo::IntegrationEvents _integrationEvents;
};

class GameEventSettingsInstaller : public SettingsInstaller<GameEventSettings, IGameEventSettings> {
 public:
  GameEventSettingsInstaller() { contextKeys = {"Base"}; }
  void Bind(engine::Fields& f) override;

  std::shared_ptr<GameEventSettings> gameEventSettings = std::make_shared<GameEventSettings>();

 protected:
  std::string_view ModuleKey() const override { return ModuleKeys::GameEvent; }
  std::shared_ptr<GameEventSettings> Settings() const override { return gameEventSettings; }
};

}  // namespace kivo
