#pragma once

#include <cstdint>
#include <functional>

#include "core/SDKInitializationStep.h"

namespace kivo {

// Starts the backend wrapper and completes when the wrapper reports it is initialized (after a login).
class KivoSDKInitializationStep : public SDKInitializationStep {
 public:
  // What the step reads of the session tracking record; the data module sets it. Until then the
  // install time and the session id read 0.
  struct TrackingReadout {
    std::function<int64_t()> installationTime;
    std::function<int64_t()> sessionId;
  };
  static void SetTrackingReadout(TrackingReadout readout);

  // KivoGlobalConfig::buildNumber as a decimal integer; 0 with a warning when missing or unparsable.
  static int32_t GetBuildNumber();

 protected:
  void InternalStep() override;
};

}  // namespace kivo
