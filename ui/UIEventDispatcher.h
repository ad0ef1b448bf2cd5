#pragma once

#include <string>
#include <vector>

#include "core/contracts/UIEventType.h"
#include "platform/engine/Component.h"

namespace kivo {

// A scene button's publisher on the UI event bus: its click calls DispatchUIEvent.
class UIEventDispatcher : public engine::Component {
 public:
  UIEventDispatcher();
  void Bind(engine::Fields& f) override;
  void DispatchUIEvent();

  UIEventType eventType = UIEventType::None;
  std::vector<std::string> eventData;
};

}  // namespace kivo
