#pragma once

namespace kivo {

// Registers the developer-panel and adaptive-quality component types by the names templates use.
void RegisterDevToolsTypes();

}  // namespace kivo
