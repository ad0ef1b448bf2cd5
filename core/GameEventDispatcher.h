#pragma once

#include <string>
#include <vector>

#include "core/GameEventType.h"
#include "platform/engine/Component.h"

namespace kivo {

// Publishes a game event set in the scene; bound to buttons and animation events by method name.
class GameEventDispatcher : public engine::Component {
 public:
  GameEventDispatcher();
  void Bind(engine::Fields& f) override;
  void DispatchGameEvent();

  GameEventType eventType = GameEventType::None;
  std::vector<std::string> eventData;
};

}  // namespace kivo
