#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/IModule.h"
#include "core/ModuleFactory.h"
#include "core/SettingsInstaller.h"
#include "core/contracts/IAttributionManager.h"
#include "measurement/AttributionAdaptor.h"

namespace kivo {

// The attribution module's settings asset: its adaptors, in the order they are served, and the event
// tokens of the level-20 milestone and of rewarded and interstitial impressions. Its module start-up
// step is the one after which the adaptors start. The tokens are secrets: nothing logs them.
class AttributionSettings : public ModuleSettings, public IAttributionSettings {
 public:
  void Bind(engine::Fields& f) override;

  const std::vector<std::shared_ptr<AttributionAdaptor>>& GetAttributionAdaptors() const override {
    return attributionAdaptors;
  }
  const std::string& GetLevel20PassedToken() const override { return level20PassedToken; }
  const std::string& GetRewardedImpressionToken() const override { return rewardedImpressionToken; }
  const std::string& GetInterstitialImpressionToken() const override { return interstitialImpressionToken; }

  void SetAttributionAdaptors(std::vector<std::shared_ptr<AttributionAdaptor>> v) {
    attributionAdaptors = std::move(v);
  }
  void SetLevel20PassedToken(std::string v) { level20PassedToken = std::move(v); }
  void SetRewardedImpressionToken(std::string v) { rewardedImpressionToken = std::move(v); }
  void SetInterstitialImpressionToken(std::string v) { interstitialImpressionToken = std::move(v); }

 private:
  std::vector<std::shared_ptr<AttributionAdaptor>> attributionAdaptors;
  std::string level20PassedToken;
  std::string rewardedImpressionToken;
  std::string interstitialImpressionToken;
};

// Binds the attribution settings asset when the context chosen for "attribution-module" is one of its
// keys.
class AttributionSettingsInstaller : public SettingsInstaller<AttributionSettings, IAttributionSettings> {
 public:
  AttributionSettingsInstaller() { contextKeys = {"Base"}; }
  void Bind(engine::Fields& f) override;

  std::shared_ptr<AttributionSettings> attributionSettings;

 protected:
  std::string_view ModuleKey() const override { return ModuleKeys::Attribution; }
  std::shared_ptr<AttributionSettings> Settings() const override { return attributionSettings; }
};

}  // namespace kivo
