#pragma once

#include <memory>

#include "flow/GameSettings.h"
#include "platform/engine/Component.h"

namespace kivo {

// The studio's logo scene: waits, then loads the splash scene that holds the start-up router.
class PelkoLogoScene : public engine::Component {
 public:
  PelkoLogoScene();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void LoadSplashScreen();

  float delayToLoad = 10.0f;
};

// The splash scene's own component; it has no behaviour.
class SplashScreen : public engine::Component {
 public:
  void Bind(engine::Fields& f) override { f("gameSettings", gameSettings); }
  std::shared_ptr<GameSettings> gameSettings;
};

}  // namespace kivo
