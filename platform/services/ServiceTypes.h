#pragma once

namespace services {

// Registers the settings asset types the SDK stand-ins read from their bundled resources.
void RegisterServiceTypes();

}  // namespace services
