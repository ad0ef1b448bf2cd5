#pragma once

#include "core/SDKInitializationStep.h"

namespace kivo {

// Start-up step of the game-analytics SDK: gives it the app's version as its build, initializes it and
// completes (the SDK answers nothing back).
class GameAnalyticsSDKInitializationStep : public SDKInitializationStep {
 protected:
  void InternalStep() override;
};

}  // namespace kivo
