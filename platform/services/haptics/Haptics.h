#pragma once

#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace engine {

enum class HapticType { LightImpact, MediumImpact, HeavyImpact, Warning };

const char* HapticName(HapticType type);

// The phone's haptics package as the system calls it.
class IHaptics {
 public:
  virtual ~IHaptics() = default;
  virtual void Play(HapticType type) = 0;
};

// The local stand-in: feels nothing, records every call (with the unscaled game time) and notes it on
// the road as "haptic".
class LocalHaptics final : public IHaptics {
 public:
  struct Call {
    HapticType type;
    double time;
  };
  void Play(HapticType type) override;
  std::vector<Call> calls() const;
  size_t Count(HapticType type) const;
  void Clear();

 private:
  mutable std::mutex _mutex;
  std::vector<Call> _calls;
};

// Static facade over one haptics instance: the local stand-in unless another was set.
class Haptics {
 public:
  static void LightImpact() { Play(HapticType::LightImpact); }
  static void MediumImpact() { Play(HapticType::MediumImpact); }
  static void HeavyImpact() { Play(HapticType::HeavyImpact); }
  static void Warning() { Play(HapticType::Warning); }
  static void Play(HapticType type);

  static void SetInstance(std::shared_ptr<IHaptics> haptics);
  // The local stand-in (what records when no other instance was set).
  static LocalHaptics& Local();
  // Back to a fresh local stand-in (tests).
  static void Reset();
};

}  // namespace engine
