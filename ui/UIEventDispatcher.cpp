/*
 * Publishes one preset UI event each time DispatchUIEvent runs. The event type and its strings
 * come from the bound fields, and the game root's UI manager delivers them to its subscribers.
 */
#include "ui/UIEventDispatcher.h"

#include "core/KivoGameManager.h"
#include "core/contracts/IUIManager.h"
#include "platform/engine/Log.h"

namespace kivo {

UIEventDispatcher::UIEventDispatcher() {
  Expose("DispatchUIEvent", &UIEventDispatcher::DispatchUIEvent);
}

void UIEventDispatcher::Bind(engine::Fields& f) {
  f.Field("eventType", eventType, kUIEventTypeNames);
  f("eventData", eventData);
}

void UIEventDispatcher::DispatchUIEvent() {
  // Root and UI manager are looked up on each call, not cached. Without either one, the event is
  // dropped with a warning, not queued.
  auto* root = KivoGameManager::Instance();
  auto ui = root ? root->UIManager() : nullptr;
  if (!ui) {
    engine::Log::Warning("[UI] No UI module: the button's UI event is not sent.");
    return;
  }
  ui->DispatchUIEvent(eventType, eventData);
}

}  // namespace kivo
