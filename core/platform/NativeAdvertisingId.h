#pragma once

#include "core/platform/PlatformModels.h"

namespace kivo {

// How the platform answers the backend wrapper's advertising-id request on Android: through the native
// bridge, from the publisher's advertising-id plugin (class names in FrameworkBridge's settings). The
// plugin is asked to fetch, then polled every 100 ms on the wrapper's main-thread queue until it has the
// answer, which reaches `answer` on the main thread. False (the platform cannot provide one) when the
// bridge cannot make the plugin.
class NativeAdvertisingId {
 public:
  static bool Request(IDFAResponseCallback answer);
};

}  // namespace kivo
