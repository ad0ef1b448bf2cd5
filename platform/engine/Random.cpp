/*
 * Draws random numbers from one process-wide generator that starts from a fixed seed. InitState
 * and both Range overloads share a mutex, and value goes through the float Range.
 */
#include "platform/engine/Random.h"

#include <mutex>

namespace engine {
namespace {
std::mutex g_mutex;
std::mt19937_64 g_generator{0x6b69766fULL};
}  // namespace

void Random::InitState(uint64_t seed) {
  std::lock_guard lock(g_mutex);
  g_generator.seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  std::lock_guard lock(g_mutex);
  // This distribution includes its upper bound, hence the minus 1: Range(0, 3) draws 0, 1 or 2.
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(g_generator);
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  std::lock_guard lock(g_mutex);
  std::uniform_real_distribution<float> d(min, max);
  return d(g_generator);
}

float Random::value() { return Range(0.0f, 1.0f); }

std::mt19937_64& Random::Generator() { return g_generator; }

}  // namespace engine
