#pragma once

#include <string>

#include "platform/engine/Asset.h"
#include "platform/engine/Fields.h"

namespace kivo {

// Whole-module switches and build identity; the modules read their switch on every call.
class KivoGlobalConfig : public engine::Asset {
 public:
  void Bind(engine::Fields& f) override {
    f("iosAppId", iosAppId);
    f("buildNumber", buildNumber);
    f("analyticsEnabled", analyticsEnabled);
    f("advertisementEnabled", advertisementEnabled);
    f("attributionEnabled", attributionEnabled);
    f("abTestingEnabled", abTestingEnabled);
  }

  std::string iosAppId;
  std::string buildNumber;  // parsed as a decimal integer by the backend start-up step
  bool analyticsEnabled = false;
  bool advertisementEnabled = false;
  bool attributionEnabled = false;
  bool abTestingEnabled = false;
};

}  // namespace kivo
