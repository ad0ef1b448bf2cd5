#pragma once

namespace kivo {

// Registers the painting package's scene components by their type names ("DBW_Paintable", ...).
void RegisterPaintTypes();

}  // namespace kivo
