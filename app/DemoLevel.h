#pragma once

#include <string>

#include "platform/engine/Engine.h"

namespace app {

// A stand-in level that proves the loop until the game's own scenes are in: it reports its start,
// waits its length, reports its end, saves the level number and loads the next scene.
class DemoLevel : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;

 private:
  engine::Routine Play();

  float levelLength = 1.5f;
  std::string nextScene;
};

void RegisterAppTypes();

}  // namespace app
