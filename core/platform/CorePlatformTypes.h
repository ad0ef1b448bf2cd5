#pragma once

namespace kivo {

// Registers the backend client's scene and asset types by their design names.
void RegisterCorePlatformTypes();

}  // namespace kivo
