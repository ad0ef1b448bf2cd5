/*
 * Finalizes its start-up step from the callback of an asynchronous dependency check.
 */
#include "core/FirebaseSDKInitializationStep.h"

#include "platform/engine/Log.h"
#include "platform/services/AppAnalyticsService.h"

namespace kivo {

void FirebaseSDKInitializationStep::InternalStep() {
  auto service = services::AppAnalyticsService::Current();
  // The answer arrives on the service's worker, which lives as long as the service.
  services::AppAnalyticsService* sdk = service.get();
  // The step is locked first, so nothing is done for one that has gone. DefaultInstance comes
  // before FinalizeStep, so whatever waits for this step runs after the instance was requested.
  service->CheckAndFixDependenciesAsync([self = StepRef(*this), sdk](services::DependencyStatus status) {
    auto step = self.Lock();
    if (!step) return;
    if (status == services::DependencyStatus::Available) {
      sdk->DefaultInstance();
      engine::Log::Info("[TRACK] Firebase SDK Initialized");
      step->FinalizeStep();
    } else {
      engine::Log::Error("Could not resolve all Firebase dependencies: " +
                         std::string(services::DependencyStatusName(status)));
    }
  });
}

}  // namespace kivo
