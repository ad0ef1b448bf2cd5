/*
 * Player-identity calls and events wait in separate places here: a per-kind list in this base, and
 * the queue of the derived adaptor. SetConsent settles the list first and the queue second.
 */
#include "measurement/AnalyticsAdaptor.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Log.h"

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

void AnalyticsAdaptor::WhenConsentAllows(const std::string& kind, std::function<void()> call) {
  if (ConsentAllows()) {
    call();
    return;
  }
  // A replacement keeps the place of the call it replaces: after A, B and a newer A, the newer A
  // still runs before B.
  auto same =
      std::find_if(_heldForConsent.begin(), _heldForConsent.end(), [&](const auto& h) { return h.first == kind; });
  if (same != _heldForConsent.end()) {
    same->second = std::move(call);
  } else {
    _heldForConsent.emplace_back(kind, std::move(call));
  }
}

std::vector<std::string> AnalyticsAdaptor::HeldForConsent() const {
  std::vector<std::string> kinds;
  for (const auto& h : _heldForConsent) kinds.push_back(h.first);
  return kinds;
}

void AnalyticsAdaptor::SetConsent(bool granted) {
  isConsentGranted = granted;
  consentApplied = true;
  if (granted) {
    // Who the player is reaches the service before the events that wait for it.
    auto held = std::exchange(_heldForConsent, {});
    // The list was emptied and the flags set beforehand, so a held call that reenters
    // WhenConsentAllows runs at once and cannot alter the vector being walked.
    for (auto& [kind, call] : held) {
      try {
        call();
      } catch (const std::exception& e) {
        engine::Log::Error("[ANALYTICS] " + AdaptorName() + " failed on its held " + kind + ": " + e.what());
      }
    }
  }
  if (isAdaptorReady) ClearQueue();
}

}  // namespace kivo
