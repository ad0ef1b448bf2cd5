/*
 * Keeps game event listeners in lists separated by event type, so that a dispatch concerns just
 * the subscribers of its own type. The lists live in one array that Initialize makes, so the
 * manager has to be initialized before it has any list to work on. The installer carries the
 * settings object and reports it under the module's key.
 */
#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "core/IGameEventManager.h"
#include "core/ModuleBase.h"
#include "core/SettingsInstaller.h"

namespace kivo {

// The listener list of one game event type.
class GameEvent {
 public:
  // The delegate adds itself to the multicast, so this type needs no knowledge of how a callback
  // is stored or matched. Returning *this lets several additions be chained.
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

class GameEventManager : public ModuleBase<IGameEventManager, IGameEventSettings, ModuleKeys::GameEvent> {
 public:
  // IGameEventManager
  void SubscribeGameEvent(GameEventType eventType, const OnGameEventSent& callback) override;
  void UnsubscribeGameEvent(GameEventType eventType, const OnGameEventSent& callback) override;
  void DispatchGameEvent(GameEventType eventType, const GameEventData& eventData) override;
  kivo::IntegrationEvents& IntegrationEvents() override { return _integrationEvents; }

  void Initialize(std::shared_ptr<IGameEventSettings> settings) override;

 private:
  GameEvent* Find(GameEventType eventType);

  // One list per type, made at Initialize; absent before.
  std::unique_ptr<std::array<GameEvent, kGameEventTypeCount>> gameEventCache;
  kivo::IntegrationEvents _integrationEvents;
};

class GameEventSettingsInstaller : public SettingsInstaller<GameEventSettings, IGameEventSettings> {
 public:
  GameEventSettingsInstaller() { contextKeys = {"Base"}; }
  void Bind(engine::Fields& f) override;

  // Made together with the installer, so Settings() has an object to return even when Bind has not
  // run.
  std::shared_ptr<GameEventSettings> gameEventSettings = std::make_shared<GameEventSettings>();

 protected:
  std::string_view ModuleKey() const override { return ModuleKeys::GameEvent; }
  std::shared_ptr<GameEventSettings> Settings() const override { return gameEventSettings; }
};

}  // namespace kivo
