#pragma once

#include <string>
#include <vector>

#include "ads/AdListeners.h"
#include "core/contracts/AdTypes.h"

namespace kivo {

// The listeners of one ad-provider event type. Adding and removing swap the list atomically, so they
// may race with a dispatch without loss.
class AdProviderEvent {
 public:
  AdProviderEvent& operator+=(const OnAdProviderEventSent& listener) {
    listener.AddTo(gameEventListeners);
    return *this;
  }
  AdProviderEvent& operator-=(const OnAdProviderEventSent& listener) {
    listener.RemoveFrom(gameEventListeners);
    return *this;
  }
  // Calls the listeners in the order they were added, when there is any.
  void Dispatch(const std::vector<std::string>& eventData) const {
    if (gameEventListeners.Empty()) return;
    RaiseAdEvent("AdProviderEvent", gameEventListeners, eventData);
  }

  engine::Multicast<const std::vector<std::string>&> gameEventListeners;
};

}  // namespace kivo
