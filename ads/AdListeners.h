#pragma once

#include <exception>
#include <string>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Multicast.h"

namespace kivo {

// Calls every listener of an ad event; one that throws is logged and the ones after it still run
// (an exception escaping a listener would otherwise end the process).
template <typename... Args, typename... Values>
void RaiseAdEvent(const char* eventName, const engine::Multicast<Args...>& event, Values&&... values) {
  event.RaiseGuarded(
      [eventName](auto&& call) {
        try {
          call();
        } catch (const std::exception& e) {
          engine::Log::Error(std::string("[AD MANAGEMENT] A listener of ") + eventName + " failed: " + e.what());
        } catch (...) {
          engine::Log::Error(std::string("[AD MANAGEMENT] A listener of ") + eventName + " failed: unknown exception");
        }
      },
      std::forward<Values>(values)...);
}

}  // namespace kivo
