#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace kivo {

// What an adaptor does with an event now.
enum class Delivery {
  Send,  // ready, and the player allowed analytics in this run
  Hold,  // keep it: not ready yet, or no consent answer yet
  Drop,  // the player did not allow analytics
};

inline Delivery DeliveryFor(bool consentApplied, bool consentGranted, bool ready) {
  if (consentApplied && !consentGranted) return Delivery::Drop;
  return consentApplied && ready ? Delivery::Send : Delivery::Hold;
}

// Hands the event to `send` now, keeps it in `queue` or drops it, as `delivery` says.
template <typename T, typename SendFn>
void SendOrQueue(Delivery delivery, T evnt, std::vector<T>& queue, SendFn&& send) {
  switch (delivery) {
    case Delivery::Send:
      send(evnt);
      return;
    case Delivery::Hold:
      queue.push_back(std::move(evnt));
      return;
    case Delivery::Drop:
      return;
  }
}

// Sends what waits in `queue` through `send`, in order, or drops it, or keeps it, as `delivery` says. A
// failure stops the flush; what was already handed over leaves the queue, so nothing is sent twice.
template <typename T, typename SendFn>
void FlushQueue(Delivery delivery, std::vector<T>& queue, SendFn&& send) {
  switch (delivery) {
    case Delivery::Hold:
      return;
    case Delivery::Drop:
      queue.clear();
      return;
    case Delivery::Send:
      break;
  }
  size_t sent = 0;
  try {
    for (; sent < queue.size(); ++sent) send(queue[sent]);
  } catch (...) {
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(sent));
    throw;
  }
  queue.clear();
}

}  // namespace kivo
