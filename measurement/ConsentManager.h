#pragma once

#include <memory>
#include <string_view>

#include "core/IModule.h"
#include "core/ModuleFactory.h"
#include "core/SettingsInstaller.h"
#include "measurement/IConsentManager.h"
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
class ConsentManager : public IConsentManager {
 public:
  static constexpr std::string_view ModuleKey = "consent-module";
  enum class SupportedContextKeys { Android = 0, IOS = 1 };

  ConsentManager();
  ~ConsentManager() override;

  static bool IsValidContext(std::string_view contextKey);
  static bool IsCurrentContext(std::string_view contextKey);

  // --- IModule, IConfigurable ---
  engine::Multicast<>& InitCompleted() override { return _initCompletedEvent; }
  bool IsInitRequested() const override { return initRequested; }
  bool IsInitCompleted() const override { return initCompleted; }
  void Dispose() override {}
  void Update(float) override {}
  void OnAppPause(bool) override {}
  void OnAppQuit() override {}
  std::shared_ptr<SDKInitializationStep> GetInitializationStep() const override;
  void Initialize(std::shared_ptr<IConsentSettings> settings) override;
  std::shared_ptr<IConsentSettings> GetSettings() const override { return settings; }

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

  std::shared_ptr<IConsentSettings> settings;
  std::shared_ptr<SDKInitializationStep> _initializationStep;
  bool initRequested = false;
  bool initCompleted = false;
  engine::Multicast<> _initCompletedEvent;
  engine::Multicast<ConsentChangeReason, ConsentApplicability, bool, bool> _consentApplied;
  std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace kivo
