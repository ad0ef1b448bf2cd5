/*
 * Numbers threads from a shared atomic counter, each thread drawing once.
 */
#include "core/ThreadNumber.h"

#include <atomic>

namespace kivo {

int ThreadNumber() {
  static std::atomic<int> next{1};
  thread_local const int number = next.fetch_add(1, std::memory_order_relaxed);
  return number;
}

}  // namespace kivo
