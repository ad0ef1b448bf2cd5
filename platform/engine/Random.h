#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The engine's random source: one seedable generator, so a test or an autoplay run repeats exactly.
class Random {
 public:
  static void InitState(uint64_t seed);
  // Integer in [minInclusive, maxExclusive); answers minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [min, max].
  static float Range(float min, float max);
  static float value();  // 0..1
  static std::mt19937_64& Generator();
};

}  // namespace engine
