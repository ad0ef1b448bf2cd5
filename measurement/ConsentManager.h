#pragma once

#include <memory>
#include <string_view>

#include "core/IModule.h"
#include "core/ModuleBase.h"
#include "core/SettingsInstaller.h"
#include "core/contracts/IConsentManager.h"
#include "platform/engine/Multicast.h"

namespace kivo {

// The consent module's settings asset: no fields of its own; its module start-up step is the one after
// which the module reports completion (the consent step, so the module completes once consent applied).
class ConsentSettings : public ModuleSettings, public IConsentSettings {};

// Binds the consent settings when the context chosen for "consent-module" is one of its keys.
class ConsentSettingsInstaller : public SettingsInstaller<ConsentSettings, IConsentSettings> {
 public:
  ConsentSettingsInstaller() { contextKeys = {"IOS"}; }
  void Bind(engine::Fields& f) override;

  std::shared_ptr<ConsentSettings> consentSettings = std::make_shared<ConsentSettings>();

 protected:
  std::string_view ModuleKey() const override { return ModuleKeys::Consent; }
  std::shared_ptr<ConsentSettings> Settings() const override { return consentSettings; }
};

// The consent module ("consent-module"): asks for the publisher's permission at start-up with the
// publisher consent popup unless it was given before, and applies consent to the backend wrapper's
// record (whose update starts the run's first login), to attribution and analytics, and to the ad side.
// Every application ends in ConsentApplied. Main thread only.
class ConsentManager : public ModuleBase<IConsentManager, IConsentSettings, ModuleKeys::Consent> {
 public:
  enum class SupportedContextKeys { Android = 0, IOS = 1 };

  ConsentManager();
  ~ConsentManager() override;

  // --- IModule, IConfigurable ---
  void Initialize(std::shared_ptr<IConsentSettings> settings) override;

  // --- IConsentManager ---
  engine::Multicast<ConsentChangeReason, ConsentApplicability, bool, bool>& ConsentApplied() override {
    return _consentApplied;
  }
  void ApplyConsent(ConsentChangeReason reason, bool isAnalyticsConsentOn, bool isAdvertisementConsentOn,
                    bool forceApplyAd) override;
  engine::Routine RequestConsent() override;

  // The choice of the consent-management popup.
  void OnConsentApplied(ConsentChangeReason reason, bool analyticsConsent, bool adConsent);

 private:
  void OnModulesLoaded();

  std::shared_ptr<SDKInitializationStep> _initializationStep;
  engine::Multicast<ConsentChangeReason, ConsentApplicability, bool, bool> _consentApplied;
  std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace kivo
