#pragma once

#include <string>
#include <vector>

#include "core/contracts/IUIManager.h"
#include "platform/engine/Multicast.h"

namespace kivo {

// One UI event's listeners. The list is replaced whole on every change, so a dispatch under way keeps
// the list it began with.
class UIEvent {
 public:
  UIEvent& operator+(const OnEventSent& listener) {
    listener.AddTo(uiEventListeners);
    return *this;
  }
  UIEvent& operator-(const OnEventSent& listener) {
    listener.RemoveFrom(uiEventListeners);
    return *this;
  }
  // Each listener in subscription order, with the same array.
  void Invoke(const std::vector<std::string>& eventData) const { uiEventListeners.Raise(eventData); }
  size_t ListenerCount() const { return uiEventListeners.Count(); }

  engine::Multicast<const std::vector<std::string>&> uiEventListeners;
};

}  // namespace kivo
