#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/IModule.h"

namespace kivo {

class AttributionAdaptor;

// The attribution settings: the adaptors and the event tokens of the milestone and impressions.
class IAttributionSettings {
 public:
  virtual ~IAttributionSettings() = default;
  virtual const std::vector<std::shared_ptr<AttributionAdaptor>>& GetAttributionAdaptors() const = 0;
  virtual const std::string& GetLevel20PassedToken() const = 0;
  virtual const std::string& GetRewardedImpressionToken() const = 0;
  virtual const std::string& GetInterstitialImpressionToken() const = 0;
};

class IAttributionManager : public IModule, public IConfigurable<IAttributionSettings> {
 public:
  virtual void SetConsent(bool isConsentGranted) = 0;
};

}  // namespace kivo
