#pragma once

#include <memory>
#include <string>
#include <vector>

#include "flow/GameSettings.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace PackageOpening {

// The parcel level: each tap opens the next side of the parcel; once all are open a character takes the
// gift out. A fixed-exit level (no resume check, no overlay, nothing saved): the continue button loads
// `sceneToLoad`.
class GameManager : public engine::Component {
 public:
  static inline engine::Ref<GameManager> instance;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Update() override;
  void ButtonContinue();

  std::shared_ptr<kivo::GameSettings> gameSettings;
  std::vector<engine::Ref<engine::Animator>> listSides;
  int currentTap = 0;
  engine::Ref<engine::GameObject> glowEffectBox;
  engine::Ref<engine::GameObject> handHelp;
  engine::Ref<engine::Animator> supportingChar;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  std::string sceneToLoad;

 private:
  engine::Routine FinishSequence();
  bool _finishing = false;
};

}  // namespace PackageOpening
