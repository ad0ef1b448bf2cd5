/*
 * Keeps one listener list per event type in an array indexed by the enum's value. Subscribing,
 * unsubscribing and dispatching all go through Find, and do nothing when it gives null.
 */
#include "core/GameEventManager.h"

#include "platform/engine/Log.h"

namespace kivo {

GameEvent* GameEventManager::Find(GameEventType eventType) {
  auto i = static_cast<int>(eventType);
  if (!gameEventCache) {
    // The lists exist from Initialize on; only code running before the root's start meets this.
    engine::Log::Error("[Kivo Game Event] Game event module used before its Initialize; call of type " +
                       std::to_string(i) + " ignored.");
    return nullptr;
  }
  // Valid indexes run from 0 to kGameEventTypeCount - 1; a value outside them is ignored without a
  // log line.
  if (i < 0 || i >= kGameEventTypeCount) return nullptr;
  return &(*gameEventCache)[static_cast<size_t>(i)];
}

void GameEventManager::SubscribeGameEvent(GameEventType eventType, const OnGameEventSent& callback) {
  if (auto* e = Find(eventType)) *e += callback;
}

void GameEventManager::UnsubscribeGameEvent(GameEventType eventType, const OnGameEventSent& callback) {
  if (auto* e = Find(eventType)) *e -= callback;
}

void GameEventManager::DispatchGameEvent(GameEventType eventType, const GameEventData& eventData) {
  if (auto* e = Find(eventType)) e->gameEventListeners.Raise(eventData);
}

// The lists are created before the integration events start, so those can already use them, and
// completion is reported last. Calling this again replaces the array and drops the listeners
// subscribed so far.
void GameEventManager::Initialize(std::shared_ptr<IGameEventSettings> s) {
  initRequested = true;
  settings = std::move(s);
  gameEventCache = std::make_unique<std::array<GameEvent, kGameEventTypeCount>>();
  _integrationEvents.Init();
  CompleteInit();
}

void GameEventSettingsInstaller::Bind(engine::Fields& f) {
  f("contextKeys", contextKeys);
  if (f.BeginObject("gameEventSettings")) {
    gameEventSettings->Bind(f);
    f.EndObject();
  }
}

}  // namespace kivo
