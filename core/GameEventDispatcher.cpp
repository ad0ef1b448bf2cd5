/*
 * Passes the event type and texts set in the scene to the root's event module, which it looks up
 * at each dispatch.
 */
#include "core/GameEventDispatcher.h"

#include "core/IGameEventManager.h"
#include "core/KivoGameManager.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Log.h"

namespace kivo {

// Scene bindings find the method by this text, so it must stay the same if the method is renamed.
GameEventDispatcher::GameEventDispatcher() {
  Expose("DispatchGameEvent", &GameEventDispatcher::DispatchGameEvent);
}

void GameEventDispatcher::Bind(engine::Fields& f) {
  f.Field("eventType", eventType, kGameEventTypeNames);
  f("eventData", eventData);
}

void GameEventDispatcher::DispatchGameEvent() {
  auto* root = KivoGameManager::Instance();
  auto events = root ? root->GameEventManager() : nullptr;
  if (!events) {
    engine::Log::Warning("[Kivo Game Event] No game event module to publish " +
                         std::string(GameEventTypeName(eventType)));
    return;
  }
  events->DispatchGameEvent(eventType, eventData);
}

}  // namespace kivo
