#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "flow/GameSettings.h"
#include "flow/LevelEnd.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"

namespace kivo {

// The level scene's HUD strip: reports the level start, asks for the bottom banner and lights the
// progress images.
class Levels : public engine::Component {
 public:
  Levels();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void TapToPlayEnable();
  void TapToPlayDisable();
  void LoadLevel();

  // The level start this strip reported, once it has.
  const std::optional<LevelPlaying>& reportedStart() const { return _reportedStart; }

  std::shared_ptr<GameSettings> gameSettings;
  engine::Ref<engine::GameObject> lvlGrp;
  int lNo = 0;
  std::vector<engine::Ref<engine::Image>> levels;

 private:
  std::optional<LevelPlaying> _reportedStart;
};

// The strip's twin of fill bars, hidden with it.
class FillBarGrp : public engine::Component {
 public:
  FillBarGrp();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void TapToPlayEnable();
  void TapToPlayDisable();

  std::shared_ptr<GameSettings> gameSettings;
  std::vector<engine::Ref<engine::Image>> listImg;
  std::vector<engine::Ref<engine::Text>> listText;
};

// The tap-to-play overlay: coin count, the shop button, and the HUD moved aside while it shows.
class TapToPlayButton : public engine::Component {
 public:
  TapToPlayButton();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void ButtonShop();

  std::shared_ptr<GameSettings> gameSettings;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Text> textCurrency;
  engine::Ref<engine::GameObject> buttonShop;
  engine::Ref<engine::GameObject> currencyBar;

 private:
  bool _started = false;
};

}  // namespace kivo
