#pragma once

#include "platform/engine/Component.h"

namespace kivo {

// Base of some story-scene controllers. `LevelStart` is never called; `LevelFinish` is called by some
// of them when their continue button shows. Nothing addresses a controller through this type.
class CommonManager : public engine::Component {
 public:
  virtual void LevelStart() = 0;
  virtual void LevelFinish() = 0;
};

}  // namespace kivo
