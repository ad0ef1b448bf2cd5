/*
 * Binds the attribution settings by field name, shared module fields first; the installer binds
 * its asset as one field, and holds no settings until that is filled.
 */
#include "measurement/AttributionSettings.h"

namespace kivo {

void AttributionSettings::Bind(engine::Fields& f) {
  ModuleSettings::Bind(f);
  f("attributionAdaptors", attributionAdaptors);
  f("level20PassedToken", level20PassedToken);
  f("rewardedImpressionToken", rewardedImpressionToken);
  f("interstitialImpressionToken", interstitialImpressionToken);
}

void AttributionSettingsInstaller::Bind(engine::Fields& f) {
  f("attributionSettings", attributionSettings);
  f("contextKeys", contextKeys);
}

}  // namespace kivo
