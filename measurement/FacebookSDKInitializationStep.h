#pragma once

#include "core/SDKInitializationStep.h"

namespace kivo {

// Start-up step of the social SDK: initializes it unless it already is, activates the app and
// completes. An SDK that never finishes its initialization holds the step back. The activation tells
// the service the player uses the app: it waits for the player's consent in the adaptor this step
// makes ready.
class FacebookSDKInitializationStep : public SDKInitializationStep {
 protected:
  void InternalStep() override;
};

}  // namespace kivo
