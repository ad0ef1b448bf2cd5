#pragma once

#include "core/IModule.h"

namespace kivo {

// The attribution settings interface; the module adds its adaptor list and event tokens.
class IAttributionSettings {
 public:
  virtual ~IAttributionSettings() = default;
};

class IAttributionManager : public IModule, public IConfigurable<IAttributionSettings> {
 public:
  virtual void SetConsent(bool isConsentGranted) = 0;
};

}  // namespace kivo
