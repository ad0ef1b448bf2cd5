#pragma once

#include <memory>

#include "core/contracts/IAttributionManager.h"
#include "measurement/ConsentGate.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Fields.h"

namespace kivo {

// Base of the attribution adaptors (settings assets): initialization with the attribution settings, the
// modules-loaded moment, pause and resume, and the player's consent, which the base keeps.
//
// Consent is honoured as the analytics adaptors honour it: an adaptor holds what it would report until
// consent has been applied in this run, reports it once the player allowed analytics, and drops it when
// the player did not (CurrentDelivery). Its service is not started before the player allowed analytics.
class AttributionAdaptor : public engine::Asset {
 public:
  virtual bool IsAdapterReady() const { return false; }
  virtual void Initialize(std::shared_ptr<IAttributionSettings> /*attributionSettings*/) {}
  // True on pause, false on resume.
  virtual void OnPause(bool /*pauseStatus*/) {}
  virtual void OnModulesLoaded() {}
  virtual void SetConsent(bool isConsentGranted);

  bool IsConsentGranted() const { return isConsentGranted; }

 protected:
  // What to do with a report now, for an adaptor that is (or is not yet) able to send.
  Delivery CurrentDelivery(bool ready) const { return DeliveryFor(consentApplied, isConsentGranted, ready); }
  // The player allowed analytics in this run.
  bool ConsentAllows() const { return consentApplied && isConsentGranted; }

  bool isConsentGranted = true;

 private:
  bool consentApplied = false;
};

}  // namespace kivo
