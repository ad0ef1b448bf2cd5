/*
 * Hands two version properties to the first adaptor started by this step, to be set once consent
 * allows, and then completes the step.
 */
#include "measurement/FirebaseAnalyticsInitializationStep.h"

#include "core/TrackingData.h"
#include "measurement/AnalyticsManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/services/AppAnalyticsService.h"

namespace kivo {

void FirebaseAnalyticsInitializationStep::InternalStep() {
  engine::Log::Info("[TRACK] Firebase Adaptor Initialized");
  const auto adaptors = AnalyticsManager::AdaptorsStartedBy(*this);
  if (adaptors.empty()) {
    engine::Log::Warning("[TRACK] No analytics adaptor starts with " + AssetName() +
                         ": the version user properties are not set.");
  } else {
    // The lambda captures nothing and looks up the service when it runs, so it can be kept after
    // this step has ended.
    adaptors.front()->WhenConsentAllows("user properties", [] {
      auto service = services::AppAnalyticsService::Current();
      service->SetUserProperty("sdk_version", std::string(TrackingData::FrameworkVersion));
      service->SetUserProperty("current_app_version", engine::Application::version());
    });
  }
  // Reached with or without an adaptor, and not tied to the lambda having run.
  FinalizeStep();
}

}  // namespace kivo
