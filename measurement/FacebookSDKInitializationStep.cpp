#include "measurement/FacebookSDKInitializationStep.h"

#include "core/KivoGameManager.h"
#include "measurement/AnalyticsManager.h"
#include "platform/engine/Log.h"
#include "platform/services/SocialSdk.h"

namespace kivo {

namespace {

// On the main thread, once the SDK is initialized.
void ActivateWithConsent(const SDKInitializationStep& step) {
  const auto adaptors = AnalyticsManager::AdaptorsStartedBy(step);
  if (adaptors.empty()) {
    engine::Log::Warning("[FacebookAnalyticsAdaptor] No analytics adaptor starts with " + step.AssetName() +
                         ": the app is not activated.");
    return;
  }
  std::weak_ptr<services::SocialSdk> sdk = services::SocialSdk::Current();
  adaptors.front()->WhenConsentAllows("activation", [sdk] {
    if (auto s = sdk.lock()) s->ActivateApp();
  });
}

}  // namespace

void FacebookSDKInitializationStep::InternalStep() {
  auto sdk = services::SocialSdk::Current();
  if (sdk->IsInitialized()) {
    ActivateWithConsent(*this);
    FinalizeStep();
    return;
  }
  // The completion comes on the SDK's thread: the activation and the step's end go to the main thread.
  sdk->Init([self = StepRef(*this)] {
    KivoGameManager::RunFromMainThread([self] {
      auto step = self.Lock();
      if (!step) return;
      ActivateWithConsent(*step);
      step->FinalizeStep();
    });
  });
}

}  // namespace kivo
