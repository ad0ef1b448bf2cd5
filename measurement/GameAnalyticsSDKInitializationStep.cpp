/*
 * Runs straight through: the build is set before Initialize, and FinalizeStep comes last, without
 * waiting for any answer.
 */
#include "measurement/GameAnalyticsSDKInitializationStep.h"

#include "platform/engine/Application.h"
#include "platform/services/GameAnalyticsService.h"

namespace kivo {

void GameAnalyticsSDKInitializationStep::InternalStep() {
  auto service = services::GameAnalyticsService::Current();
  service->SetBuildAllPlatforms(engine::Application::version());
  service->Initialize();
  FinalizeStep();
}

}  // namespace kivo
