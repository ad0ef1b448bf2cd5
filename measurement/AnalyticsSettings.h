#pragma once

#include <algorithm>
#include <memory>
#include <string_view>
#include <vector>

#include "core/IModule.h"
#include "core/ModuleFactory.h"
#include "core/SettingsInstaller.h"
#include "core/contracts/IAnalyticsManager.h"
#include "measurement/AnalyticsAdaptor.h"

namespace kivo {

// The analytics module's settings asset: which adaptors run, in which order. Its module start-up step
// is the one after which the module registers its listeners.
class AnalyticsSettings : public ModuleSettings, public IAnalyticsSettings {
 public:
  void Bind(engine::Fields& f) override;

  const std::vector<std::shared_ptr<AnalyticsAdaptor>>& GetAnalyticsAdapters() const { return analyticsAdaptors; }
  void SetAnalyticsAdaptors(std::vector<std::shared_ptr<AnalyticsAdaptor>> adaptors) {
    analyticsAdaptors = std::move(adaptors);
  }
  template <typename T>
  bool HasAnalyticsAdapter() const {
    return std::any_of(analyticsAdaptors.begin(), analyticsAdaptors.end(),
                       [](const auto& a) { return dynamic_cast<const T*>(a.get()) != nullptr; });
  }

 private:
  std::vector<std::shared_ptr<AnalyticsAdaptor>> analyticsAdaptors;
};

// Binds the analytics settings when the context chosen for "analytics-module" is one of its keys.
class AnalyticsSettingsInstaller : public SettingsInstaller<AnalyticsSettings, IAnalyticsSettings> {
 public:
  AnalyticsSettingsInstaller() { contextKeys = {"Base"}; }
  void Bind(engine::Fields& f) override;

  std::shared_ptr<AnalyticsSettings> analyticsSettings = std::make_shared<AnalyticsSettings>();

 protected:
  std::string_view ModuleKey() const override { return ModuleKeys::Analytics; }
  std::shared_ptr<AnalyticsSettings> Settings() const override { return analyticsSettings; }
};

}  // namespace kivo
