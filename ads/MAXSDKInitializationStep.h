#pragma once

#include "core/SDKInitializationStep.h"

namespace kivo {

// The mediation SDK's start-up step: sets the SDK key from the ad settings and starts the SDK; it
// completes when the SDK reports it has initialized. After each login it gives the SDK the player's id,
// once the player has allowed ads (the consent the SDK was told): until then the id waits.
class MAXSDKInitializationStep : public SDKInitializationStep {
 public:
  ~MAXSDKInitializationStep() override;

 protected:
  void InternalStep() override;

 private:
  bool _userIdWaits = false;  // main thread
};

}  // namespace kivo
