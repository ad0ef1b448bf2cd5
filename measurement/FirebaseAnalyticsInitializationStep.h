#pragma once

#include "core/SDKInitializationStep.h"

namespace kivo {

// Start-up step of the app-analytics adaptor: sets the service's "sdk_version" and
// "current_app_version" user properties, then completes. The properties describe the player's install:
// they wait for the player's consent in the adaptor this step makes ready.
class FirebaseAnalyticsInitializationStep : public SDKInitializationStep {
 protected:
  void InternalStep() override;
};

}  // namespace kivo
