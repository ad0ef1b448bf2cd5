#pragma once

#include "core/SDKInitializationStep.h"

namespace kivo {

// The consent start-up step: runs the consent module's request on the root and completes on the first
// application of consent, whatever its reason. No time-out: while the player has not answered, every
// step that depends on it waits.
class ConsentInitializationStep : public SDKInitializationStep {
 protected:
  void InternalStep() override;
};

}  // namespace kivo
