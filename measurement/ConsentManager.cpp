/*
 * Takes a consent decision and spreads it through the framework. RequestConsent supplies an
 * all-allowed decision, at once or after waiting for the publisher's permission, while
 * OnConsentApplied supplies the player's popup choice; both end in ApplyConsent. That method
 * brings the platform record up to date first, then addresses attribution, analytics and the ad
 * side, and raises the event for listeners last. Initialize has to run first, because it
 * subscribes to the popup and to the start-up step that completes the module.
 */
#include "measurement/ConsentManager.h"

#include "core/FrameworkBridge.h"
#include "core/KivoGameManager.h"
#include "core/contracts/IAdManager.h"
#include "core/contracts/IAnalyticsManager.h"
#include "core/contracts/IAttributionManager.h"
#include "core/contracts/IUIManager.h"
#include "core/platform/KivoPlatform.h"
#include "core/platform/KivoPlatformClient.h"
#include "measurement/ConsentManagementUI.h"
#include "measurement/EventText.h"
#include "platform/engine/Log.h"
#include "platform/engine/Road.h"
#include "platform/services/MediationSdk.h"

namespace kivo {
namespace {

using engine::Log;
using event_text::TrueFalse;

// Identities of the module's handlers in lists it does not own.
enum : std::uintptr_t { kStepHandler = 1, kPopupHandler };

}  // namespace

void ConsentSettingsInstaller::Bind(engine::Fields& f) {
  f("contextKeys", contextKeys);
  if (f.BeginObject("consentSettings")) {
    consentSettings->Bind(f);
    f.EndObject();
  }
}

ConsentManager::ConsentManager() = default;

ConsentManager::~ConsentManager() {
  // Both handlers capture this, so they must leave lists that can outlive the module. The step
  // handler may already have been removed by OnModulesLoaded.
  if (_initializationStep) _initializationStep->Initialized().Remove({this, kStepHandler});
  ConsentManagementUI::ConsentApplied().Remove({this, kPopupHandler});
}

void ConsentManager::Initialize(std::shared_ptr<IConsentSettings> consentSettings) {
  Log::Info("[CONSENT] Consent Manager Initialize");
  settings = std::move(consentSettings);
  ConsentManagementUI::ConsentApplied().Add(
      {this, kPopupHandler},
      [this](ConsentChangeReason reason, bool analytics, bool ad) { OnConsentApplied(reason, analytics, ad); });
  _initializationStep = GetInitializationStep();
  if (_initializationStep) {
    _initializationStep->Initialized().Add({this, kStepHandler}, [this] { OnModulesLoaded(); });
  } else {
    Log::Error("[CONSENT] The consent settings name no start-up step; the consent module will not complete.");
  }
  initRequested = true;
}

// Unsubscribes before completing, so a later raise of the step's event cannot complete the module
// twice.
void ConsentManager::OnModulesLoaded() {
  if (_initializationStep) _initializationStep->Initialized().Remove({this, kStepHandler});
  CompleteInit();
}

// --- Applying consent ----------------------------------------------------------------------------------

void ConsentManager::ApplyConsent(ConsentChangeReason reason, bool isAnalyticsConsentOn, bool isAdvertisementConsentOn,
                                  bool forceApplyAd) {
  {
    const auto& record = KivoPlatform::UserConsentData();
    Log::Info(std::string("[KivoATT] isAnalyticsConsentOn: ") + TrueFalse(isAnalyticsConsentOn) +
              ", isAdvertisementConsentOn : " + TrueFalse(isAdvertisementConsentOn) + ", ");
    Log::Info(std::string("[KivoATT] ATTKivoStatus: ") + TrueFalse(record.ATTPermittedForKivo) +
              ", ATTIOSStatus: " + TrueFalse(record.ATTPermittedForIOS));
    Log::Info(std::string("[KivoATT] ATTIOSPopUpResponded: ") + TrueFalse(record.NativeATTPopUpResponded));
  }

  engine::Road::Note("consent", std::string(kConsentChangeReasonNames[static_cast<size_t>(reason)]) + ": analytics " +
                                    (isAnalyticsConsentOn ? "allowed" : "refused") + ", ads " +
                                    (isAdvertisementConsentOn ? "allowed" : "refused"));

  // The first application of every run logs in: the new consent travels in the session properties.
  KivoPlatform::LoadConsent();
  const auto& record = KivoPlatform::UserConsentData();
  // With analytics true and ads false on record, applying true and false again skips the update,
  // while true and true makes it. Until there is a login response the update is made even for
  // equal answers.
  if (!KivoPlatformClient::LoginResponse() || isAnalyticsConsentOn != record.AnalyticsConsent ||
      isAdvertisementConsentOn != record.AdConsent) {
    // Ads come first here and analytics second, the reverse of ApplyConsent's own parameters; both
    // are bool, so a swap would still compile.
    KivoPlatform::UpdateUserConsent(isAdvertisementConsentOn, isAnalyticsConsentOn);
  }

  auto* root = KivoGameManager::Instance();
  auto ads = root ? root->AdManager() : nullptr;
  // Without an ad module the applicability is Unknown, and that value is what listeners receive
  // below.
  const auto applicability = ads ? ads->IsConsentApplicable() : ConsentApplicability::Unknown;
  if (root) {
    engine::Ref<KivoGameManager> self(root);
    // Attribution and analytics wait until the framework has started. The reference is checked in
    // the condition and again in the action because the root may be gone by then.
    root->DoAfter([self] { return self && self->Started(); },
                  [self, isAnalyticsConsentOn] {
                    if (!self) return;
                    if (auto attribution = self->AttributionManager()) attribution->SetConsent(isAnalyticsConsentOn);
                    if (auto analytics = self->AnalyticsManager()) analytics->SetConsent(isAnalyticsConsentOn);
                  });

    const auto& config = root->KivoGlobalConfig();
    if (ads && config && config->advertisementEnabled) {
      // The player's ad answer always reaches the mediation SDK, whether or not consent rules apply.
      if (auto sdk = services::MediationSdk::Current()) sdk->SetHasUserConsent(isAdvertisementConsentOn);
      // A popup choice passes forceApplyAd as false, so it toggles tracking only where consent
      // rules apply; RequestConsent passes true and toggles it whatever the applicability.
      if (applicability == ConsentApplicability::True || forceApplyAd) {
        // The weak pointer keeps the pending wait from prolonging the ad module's life; once it
        // expires the condition stays false and the toggle does not run.
        std::weak_ptr<IAdManager> weakAds = ads;
        root->DoAfter(
            [weakAds] {
              auto a = weakAds.lock();
              return a && a->IsInitCompleted();
            },
            [isAdvertisementConsentOn] {
              Log::Info(isAdvertisementConsentOn ? "[IronSource] Ad Consent Granted"
                                                 : "[IronSource] Ad Consent Revoked");
              FrameworkBridge::ToggleFacebookTracking(isAdvertisementConsentOn);
            });
      }
    }
  } else {
    Log::Error("[CONSENT] No framework root: consent reaches neither analytics, attribution nor the ad side.");
  }

  Log::Info("[CONSENT EVENT] Consent Status Changed event dispatched.");
  // Raised even when the root is missing, and without waiting for the deferred actions requested
  // above.
  _consentApplied.Raise(reason, applicability, isAnalyticsConsentOn, isAdvertisementConsentOn);
}

void ConsentManager::OnConsentApplied(ConsentChangeReason reason, bool analyticsConsent, bool adConsent) {
  KivoPlatform::UserConsentData().ConsentApplicabilityCollected = true;
  KivoPlatform::SaveUserConsentData();
  ApplyConsent(reason, analyticsConsent, adConsent, false);
}

engine::Routine ConsentManager::RequestConsent() {
  // The stored record is read on first use.
  KivoPlatform::LoadConsent();
  if (KivoPlatform::UserConsentData().ATTPermittedForKivo) {
    ApplyConsent(ConsentChangeReason::Skip, true, true, true);
    Log::Info("Skipping Kivo consent with true");
    co_return;
  }
  auto* root = KivoGameManager::Instance();
  auto ui = root ? root->UIManager() : nullptr;
  if (ui) {
    ui->OpenNewConsentPopUp(false);
  } else {
    Log::Error("[CONSENT] No UI module: the consent popup cannot open.");
  }
  // The condition rereads the record at each check and has no time limit. A missing UI module is
  // only logged, so the wait starts in that case too.
  co_await engine::WaitUntil([] { return KivoPlatform::UserConsentData().ATTPermittedForKivo; });
  ApplyConsent(ConsentChangeReason::Forced, true, true, true);
  Log::Info("Forced Kivo consent with true");
}

}  // namespace kivo
