#pragma once

#include "platform/engine/Asset.h"

namespace engine {

// Anything a material can hold as a texture property.
class Texture : public Asset {
 public:
  virtual int width() const = 0;
  virtual int height() const = 0;
};

}  // namespace engine
