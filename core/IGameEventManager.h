#pragma once

#include "core/Delegate.h"
#include "core/GameEventType.h"
#include "core/IModule.h"
#include "core/IntegrationEvents.h"

namespace kivo {

// Listener of a game event: takes the payload (possibly absent).
using OnGameEventSent = Delegate<const GameEventData&>;

class IGameEventSettings {
 public:
  virtual ~IGameEventSettings() = default;
};

// Synchronous publish and subscribe of game events by type: a dispatch calls the type's listeners at
// once, on the caller's thread, in subscription order.
class IGameEventManager : public IModule, public IConfigurable<IGameEventSettings> {
 public:
  // The same callback subscribed twice is called twice.
  virtual void SubscribeGameEvent(GameEventType eventType, const OnGameEventSent& callback) = 0;
  // Removes the last occurrence; a callback not in the list changes nothing.
  virtual void UnsubscribeGameEvent(GameEventType eventType, const OnGameEventSent& callback) = 0;
  // A listener that throws ends the dispatch and the exception goes back to the publisher.
  virtual void DispatchGameEvent(GameEventType eventType, const GameEventData& eventData) = 0;
  virtual kivo::IntegrationEvents& IntegrationEvents() = 0;
};

}  // namespace kivo
