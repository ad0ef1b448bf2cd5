#pragma once

#include "core/IModule.h"
#include "core/contracts/ConsentTypes.h"
#include "platform/engine/Routine.h"

namespace kivo {

// Marker of the consent settings; it has no operations.
class IConsentSettings {
 public:
  virtual ~IConsentSettings() = default;
};

// The consent module: IsInitCompleted turns true once the step named in its settings has completed.
class IConsentManager : public IModule, public IConfigurable<IConsentSettings> {
 public:
  // (reason, applicability, analyticsConsent, adConsent), raised after every application of consent.
  virtual engine::Multicast<ConsentChangeReason, ConsentApplicability, bool, bool>& ConsentApplied() = 0;
  virtual void ApplyConsent(ConsentChangeReason reason, bool isAnalyticsConsentOn, bool isAdvertisementConsentOn,
                            bool forceApplyAd) = 0;
  // A timed step sequence the caller runs on the root.
  virtual engine::Routine RequestConsent() = 0;
};

}  // namespace kivo
