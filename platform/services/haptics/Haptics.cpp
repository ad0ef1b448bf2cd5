/*
 * Sends each haptic call to one current instance, which is a local recorder until SetInstance
 * replaces it. The process-wide state keeps that recorder beside the current instance, so setting
 * a null instance falls back to the recorder and its earlier calls.
 */
#include "platform/services/haptics/Haptics.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Road.h"
#include "platform/engine/Time.h"

namespace engine {
namespace {

struct State {
  std::mutex mutex;
  std::shared_ptr<LocalHaptics> local = std::make_shared<LocalHaptics>();
  std::shared_ptr<IHaptics> current = local;
};

State& S() {
  static State state;
  return state;
}

}  // namespace

const char* HapticName(HapticType type) {
  switch (type) {
    case HapticType::LightImpact:
      return "LightImpact";
    case HapticType::MediumImpact:
      return "MediumImpact";
    case HapticType::HeavyImpact:
      return "HeavyImpact";
    case HapticType::Warning:
      return "Warning";
  }
  return "?";
}

void LocalHaptics::Play(HapticType type) {
  // Without an engine there is no game clock to read, so the call is recorded at 0.
  double time = Engine::HasCurrent() ? Time::unscaledTimeAsDouble() : 0.0;
  {
    std::lock_guard lock(_mutex);
    _calls.push_back({type, time});
  }
  // Noted after the lock is released, so a listener can read this recorder.
  Road::Note("haptic", HapticName(type));
}

std::vector<LocalHaptics::Call> LocalHaptics::calls() const {
  std::lock_guard lock(_mutex);
  return _calls;
}

size_t LocalHaptics::Count(HapticType type) const {
  std::lock_guard lock(_mutex);
  return static_cast<size_t>(
      std::count_if(_calls.begin(), _calls.end(), [type](const Call& c) { return c.type == type; }));
}

void LocalHaptics::Clear() {
  std::lock_guard lock(_mutex);
  _calls.clear();
}

void Haptics::Play(HapticType type) {
  std::shared_ptr<IHaptics> target;
  {
    std::lock_guard lock(S().mutex);
    // The copy keeps the instance alive through Play even if another thread replaces it meanwhile.
    target = S().current;
  }
  target->Play(type);
}

void Haptics::SetInstance(std::shared_ptr<IHaptics> haptics) {
  std::lock_guard lock(S().mutex);
  S().current = haptics ? std::move(haptics) : S().local;
}

LocalHaptics& Haptics::Local() {
  std::lock_guard lock(S().mutex);
  // The reference does not own the recorder: after Reset, fetch it again.
  return *S().local;
}

void Haptics::Reset() {
  std::lock_guard lock(S().mutex);
  S().local = std::make_shared<LocalHaptics>();
  S().current = S().local;
}

}  // namespace engine
