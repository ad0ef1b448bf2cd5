#pragma once

#include <memory>
#include <string>
#include <vector>

#include "flow/GameSettings.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace kivo {

// The settings button: opens the settings group (sound toggle, restart) or, in one build variant,
// the level page.
class Settings : public engine::Component {
 public:
  Settings();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void ButtonSettings();
  void ButtonLevelClick(int level);
  void ButtonRetry();

  std::shared_ptr<GameSettings> gameSettings;
  engine::Ref<engine::GameObject> settingsGrp;
  engine::Ref<engine::GameObject> levelPage;
  std::vector<engine::Ref<engine::Button>> lvlButtons;
};

// A toggle bound to a string preference ("Music" for the sound switch).
class OnOff : public engine::Component {
 public:
  OnOff();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void CheckButton();
  void Switch();

  std::string prefString;
  engine::Ref<engine::Image> img;
};

// Placeholder of a rate popup; it does nothing.
class RatePopUp : public engine::Component {
 public:
  RatePopUp();
  void CallNativeRate() {}
};

}  // namespace kivo
