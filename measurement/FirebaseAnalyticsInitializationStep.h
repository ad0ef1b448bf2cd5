#pragma once

#include "core/SDKInitializationStep.h"

namespace kivo {

// Start-up step of the app-analytics adaptor: sets the service's "sdk_version" and
// "current_app_version" user properties, then completes.
class FirebaseAnalyticsInitializationStep : public SDKInitializationStep {
 protected:
  void InternalStep() override;
};

}  // namespace kivo
