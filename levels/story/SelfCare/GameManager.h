#pragma once

#include <string>
#include <vector>

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Graphic.h"

namespace SelfCare {

// The self-care hub: she picks a self-care scene, which loads in place of the order's next one, or
// (on every second visit) declines and skips two levels. Quitting during its confetti saves what the
// ending would have.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Update() override;
  void OnApplicationQuit() override;

  bool StoresSceneAtTap() const override { return true; }
  void ButtonUIButtons(int val);
  void ButtonUIButton2(int val);
  void LoadButtons();
  void MakeDogFollow();
  void LoadNextLevel(int l);

  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::Animator> animChar;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::Animator> animCam;
  engine::Ref<engine::GameObject> talkingBubble;
  engine::Ref<engine::Text> textTalkingBubble;
  std::string secondStr = "Hmm do i need more self care?";
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> UIButtons2;
  engine::Ref<engine::GameObject> UIButtons3;
  std::string option1SceneToLoad;
  std::string option2SceneToLoad;
  int currentSceneId = 0;
  bool isSelfCareChoose = false;
  std::vector<engine::Ref<engine::GameObject>> pointsToGo;
  bool runNow = false;
  int pointCount = 0;
  engine::Ref<engine::GameObject> dogWalkPoint;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence(int val);
  engine::Routine NoReallySequence();
  // The scene of option 1 or 2.
  const std::string& OptionScene(int val) const;
};

}  // namespace SelfCare
