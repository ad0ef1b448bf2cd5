#pragma once

#include "core/SDKInitializationStep.h"

namespace kivo {

// The mediation SDK's start-up step: sets the SDK key from the ad settings and starts the SDK; it
// completes when the SDK reports it has initialized.
class MAXSDKInitializationStep : public SDKInitializationStep {
 public:
  ~MAXSDKInitializationStep() override;

 protected:
  void InternalStep() override;
};

}  // namespace kivo
