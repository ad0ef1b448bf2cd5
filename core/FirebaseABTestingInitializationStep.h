#pragma once

#include "core/SDKInitializationStep.h"

namespace kivo {

// The A/B module's step: hands the A/B defaults to the remote-configuration service, fetches anew,
// activates, then completes. The results are not inspected: a failed fetch still completes the step.
class FirebaseABTestingInitializationStep : public SDKInitializationStep {
 protected:
  void InternalStep() override;
};

}  // namespace kivo
