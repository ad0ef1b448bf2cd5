#pragma once

#include <string>

#include "levels/story/Common/CommonManager.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"

namespace BabyFeeding {

// What the baby should eat. A fail-page scene without overlay: the right answer leaves at once for
// `sceneToLoad`, the wrong one brings out the hamburger and fails. With `directComplete` the scene
// asks nothing and its clips alone complete it.
class GameManager : public kivo::CommonManager {
 public:
  static inline engine::Ref<GameManager> instance;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void LevelStart() override {}
  void LevelFinish() override {}

  void LoadUI();
  void ShowUIButtons();
  void ButtonOptions(int i);
  void LoadHumburger();
  void LoadFail();
  void CompleteGame();
  void LoadCompletePage();
  void LoadContinueButton();
  void FadeToOne();
  void LoadNextScene();
  void ButtonContinue();

  engine::Ref<engine::Animator> animMom;
  engine::Ref<engine::GameObject> talkingBubble;
  engine::Ref<engine::GameObject> UIButtons;
  bool directComplete = false;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::Animator> fadeToOne;
  engine::Ref<engine::GameObject> hamburger;
  engine::Ref<engine::GameObject> failedPage;
  engine::Ref<engine::GameObject> continueButton;
  std::string sceneToLoad;
};

}  // namespace BabyFeeding
