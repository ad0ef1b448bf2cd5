/*
 * Starts the platform backend with the app's build number, its install time and a source of
 * session properties, and finishes the step when the platform raises its initialized event. The
 * install time and session id come from functions handed to SetTrackingReadout, which are held in
 * one static slot behind a mutex. InternalStep subscribes before it calls Initialize, so an event
 * raised during that call still completes the step.
 */
#include "core/KivoSDKInitializationStep.h"

#include <charconv>
#include <mutex>

#include "core/IKivoPlatform.h"
#include "core/KivoGameManager.h"
#include "platform/engine/Log.h"

namespace kivo {
namespace {

constexpr std::uintptr_t kPlatformInitializedHandler = 1;

std::mutex& ReadoutMutex() {
  static std::mutex m;
  return m;
}
KivoSDKInitializationStep::TrackingReadout& Readout() {
  static KivoSDKInitializationStep::TrackingReadout readout;
  return readout;
}

// Copies the chosen function under the lock and calls it after the lock is released, so a slow
// readout, or one that sets the readout itself, can't block on this mutex.
int64_t Read(std::function<int64_t()> KivoSDKInitializationStep::TrackingReadout::*which) {
  std::function<int64_t()> fn;
  {
    std::lock_guard lock(ReadoutMutex());
    fn = Readout().*which;
  }
  return fn ? fn() : 0;
}

}  // namespace

void KivoSDKInitializationStep::SetTrackingReadout(TrackingReadout readout) {
  std::lock_guard lock(ReadoutMutex());
  Readout() = std::move(readout);
}

int32_t KivoSDKInitializationStep::GetBuildNumber() {
  auto* root = KivoGameManager::Instance();
  const auto& config = root ? root->KivoGlobalConfig() : nullptr;
  if (config) {
    std::string_view text = config->buildNumber;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars accepts a minus sign but not a plus, so " +42 " reads 42 only because both the
    // blanks and the plus are cut first. "42b" stops short of the end and gives 0, as does a
    // number too big for int32_t.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (!text.empty() && ec == std::errc() && end == text.data() + text.size()) return value;
  }
  engine::Log::Warning("Could not fetch build number.");
  return 0;
}

void KivoSDKInitializationStep::InternalStep() {
  auto platform = IKivoPlatform::Current();
  if (!platform) {
    engine::Log::Error("[INITIALIZER] " + StepName() + ": no backend wrapper to start.");
    return;
  }
  std::weak_ptr<IKivoPlatform> weakPlatform = platform;
  const engine::ListenerKey key{this, kPlatformInitializedHandler};
  // The handler removes itself before it finishes the step, so a later raise of the event doesn't
  // finish it again. A step that is already gone is left alone.
  platform->KivoPlatformInitialized().Add(key, [self = StepRef(*this), weakPlatform, key] {
    auto step = self.Lock();
    if (!step) return;
    if (auto p = weakPlatform.lock()) p->KivoPlatformInitialized().Remove(key);
    step->FinalizeStep();
  });

  AppProperties appProperties;
  appProperties.KivoSDKVersion = "2.0.3";
  appProperties.BuildNumber = GetBuildNumber();
  appProperties.InstallTime = Read(&TrackingReadout::installationTime);
  // Runs whenever the delegate is called, so the session id and the offline flag are those of that
  // moment, not of start-up.
  SessionPropertyDelegate source = [] {
    KivoSessionProperties properties;
    properties.GameSessionID = Read(&TrackingReadout::sessionId);
    properties.IsOffline = !KivoGameManager::InternetReachable();
    return properties;
  };
  platform->Initialize(appProperties, std::move(source));
}

}  // namespace kivo
