/*
 * Runs the scene-wired calls of the entries whose event type matches, in list order, when one of
 * the pointer handlers fires.
 */
#include "platform/ui/EventTrigger.h"

namespace engine {
namespace {
// Names stand in the order of EventType: position 4, PointerClick, is enumerator 4.
constexpr std::string_view kEventTypes[] = {"PointerEnter", "PointerExit", "PointerDown", "PointerUp",
                                            "PointerClick", "BeginDrag",   "Drag",        "EndDrag"};
}  // namespace

void EventTrigger::Entry::Bind(Fields& f) {
  f.Field("eventID", eventID, kEventTypes);
  f("callback", callback);
}

void EventTrigger::Bind(Fields& f) {
  f("triggers", triggers);
}

void EventTrigger::Run(EventType type) {
  auto entries = triggers;  // a call may rewire the trigger
  for (const auto& e : entries) {
    if (e.eventID != type) continue;
    for (const auto& call : e.callback) call.Invoke({}, "EventTrigger");
  }
}

}  // namespace engine
