#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "platform/engine/Engine.h"

namespace engine {

// Runs frames until `done` holds, for states that wait on work of other threads (SDK stand-ins, the
// backend client): the bound is wall time, not a frame count, and each frame leaves the other threads a
// moment, so a busy machine cannot make a frame count run out first.
inline bool PumpUntil(Engine& engine, const std::function<bool()>& done, double wallSeconds = 10.0) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  while (std::chrono::steady_clock::now() < end && !engine.quit()) {
    if (done()) return true;
    engine.Frame();
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return done();
}

}  // namespace engine
