/*
 * Maps the analytics settings to named fields, the shared module fields first; the installer binds
 * its settings as a nested object.
 */
#include "measurement/AnalyticsSettings.h"

namespace kivo {

void AnalyticsSettings::Bind(engine::Fields& f) {
  ModuleSettings::Bind(f);
  f("analyticsAdaptors", analyticsAdaptors);
}

void AnalyticsSettingsInstaller::Bind(engine::Fields& f) {
  f("contextKeys", contextKeys);
  // Fills the existing settings object in place; EndObject is called only when BeginObject
  // succeeded.
  if (f.BeginObject("analyticsSettings")) {
    analyticsSettings->Bind(f);
    f.EndObject();
  }
}

}  // namespace kivo
