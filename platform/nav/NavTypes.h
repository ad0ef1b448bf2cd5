#pragma once

namespace engine {

// Registers the navigation components by the names scene files use.
void RegisterNavTypes();

}  // namespace engine
