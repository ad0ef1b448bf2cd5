#include "measurement/FacebookSDKInitializationStep.h"

#include "platform/services/SocialSdk.h"

namespace kivo {

void FacebookSDKInitializationStep::InternalStep() {
  auto sdk = services::SocialSdk::Current();
  if (sdk->IsInitialized()) {
    sdk->ActivateApp();
    FinalizeStep();
    return;
  }
  // The completion comes on the SDK's thread; finalizing hands the rest to the main thread.
  sdk->Init([self = StepRef(*this)] {
    auto step = self.Lock();
    if (!step) return;
    services::SocialSdk::Current()->ActivateApp();
    step->FinalizeStep();
  });
}

}  // namespace kivo
