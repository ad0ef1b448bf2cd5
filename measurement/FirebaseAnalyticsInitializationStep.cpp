#include "measurement/FirebaseAnalyticsInitializationStep.h"

#include "core/TrackingData.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/services/AppAnalyticsService.h"

namespace kivo {

void FirebaseAnalyticsInitializationStep::InternalStep() {
  engine::Log::Info("[TRACK] Firebase Adaptor Initialized");
  auto service = services::AppAnalyticsService::Current();
  service->SetUserProperty("sdk_version", std::string(TrackingData::FrameworkVersion));
  service->SetUserProperty("current_app_version", engine::Application::version());
  FinalizeStep();
}

}  // namespace kivo
