#pragma once

#include <memory>
#include <string>

#include "flow/GameSettings.h"
#include "kit/FollowSmoothly.h"
#include "kit/OutlineController.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"

namespace ThirdScene {

// Who is the father: three men stand before the mother and child. Tapping a man turns the camera rig to
// him and the child reacts; one answer in the row decides. The father (id 2, on the right) makes the child
// laugh and his clip events bring the confetti and the continue page; either other man makes it cry and
// brings the fail page, whose continue replays the scene. A fixed-exit level: no resume check, no overlay,
// nothing saved.
class GameManager : public engine::Component {
 public:
  static constexpr int kLeft = 1;
  static constexpr int kFather = 2;
  static constexpr int kMiddle = 3;

  static inline engine::Ref<GameManager> instance;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;

  void CharClick(int id);
  void ButtonOption(int id);
  void ButtonContinue();
  void ShowUIButton();
  // Clip events, forwarded by the relay.
  void LoadFinishedWithDelay(int delay);
  void MoveOutScreen();
  void LoadUI();
  // Delayed calls.
  void LoadFailPage();
  void LoadFinishEffect();
  void ShowContinuePage();

  std::shared_ptr<kivo::GameSettings> gameSettings;  // the playing order the exits go by
  engine::Ref<engine::Animator> childChar;
  engine::Ref<engine::GameObject> tearEffect;
  engine::Ref<engine::GameObject> failedPage;
  engine::Ref<engine::GameObject> continueButtonPage;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> UIButtons;
  engine::Ref<engine::GameObject> talkingBubble;
  std::string sceneToLoad;
  int currentId = 0;
  engine::Ref<engine::Transform> leftLookPoint;
  engine::Ref<engine::Transform> rightLookPoint;
  engine::Ref<engine::Transform> middleLookPoint;
  engine::Ref<engine::Transform> leftCamPoint;
  engine::Ref<engine::Transform> rightCamPoint;
  engine::Ref<engine::Transform> middleCamPoint;
  engine::Ref<kivo::LookAtFather> lookAtFather;
  bool buttonClicked = false;
  bool isChoose = false;
  engine::Ref<kivo::OutlineController> male1;
  engine::Ref<kivo::OutlineController> male2;
  engine::Ref<kivo::OutlineController> male3;

 private:
  engine::Routine LookReaction(int id);
  engine::Routine Answer(int id, float delay);
  engine::Routine Failure(const engine::Ref<kivo::OutlineController>& man);
  void Look(const engine::Ref<engine::Transform>& point, const engine::Ref<engine::Transform>& camPoint,
            const engine::Ref<kivo::OutlineController>& man);
};

}  // namespace ThirdScene
