/*
 * Turns pauses, resumes, quitting and consent changes into session record stamps and adaptor
 * calls. A pause or resume stamps first and then notifies; quitting only stamps, as a pause;
 * consent only notifies. The stamp does not depend on analytics being enabled, the notifications
 * do.
 */
#include "core/IDataManager.h"
#include "measurement/AnalyticsManager.h"
#include "measurement/AnalyticsManagerDetail.h"

namespace kivo {

using namespace analytics_detail;

// --- Pause, resume, quit and consent --------------------------------------------------------------------

void AnalyticsManager::StampSession(bool pause) {
  auto* root = Root();
  auto data = root ? root->DataManager() : nullptr;
  auto store = data ? data->GetTracking() : nullptr;
  auto record = store ? store->Data() : nullptr;
  if (!record) {
    Log::Warning("[ANALYTICS] No session tracking record to stamp.");
    return;
  }
  if (pause) {
    record->ProcessAppPause();
  } else {
    record->ProcessAppContinue();
  }
  // Saved before the reload, so that what is read back can include the new stamp.
  store->SaveData();
  store->RequestData();
}

void AnalyticsManager::OnAppPause(bool pause) {
  StampSession(pause);
  if (!AnalyticsEnabled() || !_analyticsSettings) return;
  // Walks the settings' list, not _adapters, so adaptors not yet added there are told too.
  for (const auto& adaptor : _analyticsSettings->GetAnalyticsAdapters()) {
    if (!adaptor) continue;
    try {
      adaptor->OnPause(pause);
    } catch (...) {
      Log::Error("[TRACK] " + adaptor->AdaptorName() + " failed on OnPause: " + ErrorText(std::current_exception()));
    }
  }
}

void AnalyticsManager::OnAppQuit() {
  StampSession(true);
}

void AnalyticsManager::SetConsent(bool isConsentGranted) {
  if (!AnalyticsEnabled() || !_analyticsSettings) return;
  for (const auto& adaptor : _analyticsSettings->GetAnalyticsAdapters()) {
    if (!adaptor) continue;
    try {
      adaptor->SetConsent(isConsentGranted);
    } catch (...) {
      Log::Error("[TRACK] " + adaptor->AdaptorName() + " failed on SetConsent: " + ErrorText(std::current_exception()));
    }
  }
}

}  // namespace kivo
