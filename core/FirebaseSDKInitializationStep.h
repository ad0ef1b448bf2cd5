#pragma once

#include "core/SDKInitializationStep.h"

namespace kivo {

// Has the app-analytics SDK check (and fix) its dependencies; completes only when they are available.
class FirebaseSDKInitializationStep : public SDKInitializationStep {
 protected:
  void InternalStep() override;
};

}  // namespace kivo
