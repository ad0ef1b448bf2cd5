/*
 * Copies a kind and a detail into an event and raises it on one process-wide multicast, created on
 * first use.
 */
#include "platform/engine/Road.h"

namespace engine {

Multicast<const RoadEvent&>& Road::noted() {
  static Multicast<const RoadEvent&> event;
  return event;
}

void Road::Note(std::string_view kind, std::string_view detail) {
  noted().Raise(RoadEvent{std::string(kind), std::string(detail)});
}

}  // namespace engine
