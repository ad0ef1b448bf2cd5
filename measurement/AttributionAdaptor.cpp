/*
 * Records the player's answer; until it is applied, CurrentDelivery yields Hold whatever the
 * readiness.
 */
#include "measurement/AttributionAdaptor.h"

namespace kivo {

void AttributionAdaptor::SetConsent(bool granted) {
  isConsentGranted = granted;
  consentApplied = true;
}

}  // namespace kivo
