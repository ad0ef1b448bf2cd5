/*
 * Sets a target of 60 frames per second and, delayToLoad seconds later, loads the splash scene
 * through a method exposed by name for Invoke.
 */
#include "flow/PelkoLogoScene.h"

#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"

namespace kivo {

PelkoLogoScene::PelkoLogoScene() {
  Expose("LoadSplashScreen", &PelkoLogoScene::LoadSplashScreen);
}

void PelkoLogoScene::Bind(engine::Fields& f) {
  f("delayToLoad", delayToLoad);
}

void PelkoLogoScene::Start() {
  engine::Application::SetTargetFrameRate(60);
  Invoke("LoadSplashScreen", delayToLoad);
}

void PelkoLogoScene::LoadSplashScreen() {
  engine::SceneManager::LoadScene("SplashScreen");
}

}  // namespace kivo
