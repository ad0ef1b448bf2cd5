#pragma once

#include "core/IModule.h"

namespace kivo {

// The analytics settings interface; the settings asset (AnalyticsSettings) holds the adaptor list.
class IAnalyticsSettings {
 public:
  virtual ~IAnalyticsSettings() = default;
};

class IAnalyticsManager : public IModule, public IConfigurable<IAnalyticsSettings> {
 public:
  // True once the module has registered its listeners; never while analytics is switched off.
  virtual bool IsReadyToTrack() const = 0;
  virtual void SetConsent(bool isConsentGranted) = 0;
};

}  // namespace kivo
