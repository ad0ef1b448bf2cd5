/*
 * Holds the process-wide current platform behind a mutex; callers receive their own shared
 * pointer, so a platform that is replaced meanwhile lives until they drop it.
 */
#include "core/IKivoPlatform.h"

#include <mutex>

namespace kivo {
namespace {

// Created on first use, so it also works during static initialisation.
std::mutex& PlatformMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<IKivoPlatform>& PlatformSlot() {
  static std::shared_ptr<IKivoPlatform> current;
  return current;
}

}  // namespace

std::shared_ptr<IKivoPlatform> IKivoPlatform::Current() {
  std::lock_guard lock(PlatformMutex());
  return PlatformSlot();
}

void IKivoPlatform::SetCurrent(std::shared_ptr<IKivoPlatform> platform) {
  std::lock_guard lock(PlatformMutex());
  PlatformSlot() = std::move(platform);
}

}  // namespace kivo
