#pragma once

#include <memory>

#include "core/ModuleBase.h"
#include "core/contracts/IAttributionManager.h"

namespace kivo {

// The attribution module ("attribution-module"): passes initialization, the modules-loaded moment,
// pause and resume, and the player's consent on to its attribution adaptors. Switched as a whole by
// KivoGlobalConfig::attributionEnabled; switched off it never completes its set-up. Main thread only.
class AttributionManager : public ModuleBase<IAttributionManager, IAttributionSettings, ModuleKeys::Attribution> {
 public:
  enum class SupportedContextKeys { Base = 0 };

  AttributionManager() = default;
  ~AttributionManager() override;

  void Initialize(std::shared_ptr<IAttributionSettings> attributionSettings) override;
  void OnAppPause(bool paused) override;
  void SetConsent(bool isConsentGranted) override;
  // True when attribution is off, when there are no adaptors, or when every adaptor is ready.
  bool IsAdaptersReady() const;

 private:
  void OnModulesLoaded();
  bool AttributionEnabled() const;

  std::shared_ptr<SDKInitializationStep> _initializationStep;
};

}  // namespace kivo
