#include "measurement/AnalyticsAdaptor.h"

namespace kivo {

void AnalyticsAdaptor::Bind(engine::Fields& f) {
  f("initStep", initStep);
}

std::string AnalyticsAdaptor::AdaptorName() const {
  if (!name().empty()) return name();
  const std::string& p = path();
  auto slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

void AnalyticsAdaptor::SetConsent(bool granted) {
  isConsentGranted = granted;
  consentApplied = true;
  if (isAdaptorReady) ClearQueue();
}

}  // namespace kivo
