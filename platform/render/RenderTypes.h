#pragma once

namespace engine {

// Registers the render components and assets by the names scene and resource files use.
void RegisterRenderTypes();

}  // namespace engine
