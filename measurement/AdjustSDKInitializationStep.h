#pragma once

#include "core/SDKInitializationStep.h"

namespace kivo {

// Start-up step of the attribution SDK: no work of its own; it completes after its dependencies, and
// the attribution module and its adaptor start the SDK when it does.
class AdjustSDKInitializationStep : public SDKInitializationStep {};

}  // namespace kivo
