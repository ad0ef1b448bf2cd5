#pragma once

#include <memory>
#include <string>

#include "flow/GameSettings.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"

namespace StealSceneForDrum {

// The purse level: a tap on the stranger's purse sends the mother to it; holding a finger down searches
// it and fills the bar, and letting go while the stranger looks and the mother is still at the purse
// gets her caught. The mother's and the stranger's clips drive the timing through the clip-event relay.
// A fixed-exit level: no resume check, no overlay, nothing saved; the continue button after the win
// loads `sceneToLoad`, on the fail page it replays the scene.
class GameManager : public engine::Component {
 public:
  static inline engine::Ref<GameManager> instance;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Update() override;

  void PurseClick();
  void PurseAnimStarted();
  void CanSearch();
  void LeavePurseStarted();
  void LeavePurse();
  void WatchIn();
  void WatchOut();
  void ButtonContinue();
  void DisablePurseWomenAnim();
  void LoadFailed();
  void LoadContinueButton();

  std::shared_ptr<kivo::GameSettings> gameSettings;
  engine::Ref<engine::GameObject> fadeToZero;
  engine::Ref<engine::GameObject> writing;
  engine::Ref<engine::Animator> animMom;
  engine::Ref<engine::Animator> animPurseGirl;
  engine::Ref<engine::GameObject> failedPage;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::GameObject> finishEffect;
  std::string sceneToLoad;
  engine::Ref<engine::Image> fillBarSteal;
  bool isFillBarFilled = false;
  bool purseClick = false;
  bool purseStated = false;
  bool isWatching = false;
  bool canSearch = false;

 private:
  void Won();
  void Caught();
  void ShowBar(bool shown);
  void SetSearching(bool searching);
};

}  // namespace StealSceneForDrum
