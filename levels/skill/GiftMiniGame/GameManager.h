#pragma once

#include <vector>

#include "levels/skill/Common/SkillLevel.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"

namespace GiftMiniGame {

class CameraFollow;
class CharEvent;
class Gift;
class GiftBox;

// The gift level: a character brings the wrapped gifts to the table one after another; three taps untie
// the ribbon, lift the cover and bring the gift out, and the player keeps it (it flies to its place on the
// shelf with the camera after it) or throws it away. Once every gift of the box was judged the level ends.
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;

  // The keep (1) and trash (2) buttons.
  void ButtonUIButtons(int val);
  // A revealed gift waits for its judgement.
  void OnGiftShownedCompleted(Gift& revealed);
  // After a discard ("GiftPlaced") or a kept gift's arrival: the camera comes back, then the next gift.
  void EnableNextGift();
  void AllGiftRevealed();
  void Random3CharClaps();
  void TrashNow();
  void ResetGift();
  void MoveGiftNow();
  void DisableTableGift();
  void GiftPlaced();

  engine::Ref<engine::Animator> animChar;
  engine::Ref<engine::Animator> animCam;
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> rayEffect;
  engine::Ref<engine::GameObject> tapHelp;
  engine::Ref<engine::GameObject> tapHelp2;
  engine::Ref<engine::GameObject> tapHelp3;
  engine::Ref<Gift> gift;
  std::vector<engine::Ref<engine::GameObject>> listTrashPoint;
  engine::Ref<GiftBox> giftBox;
  std::vector<engine::Ref<engine::Animator>> supportingChar;
  int lastButtonVal = 0;
  int countGift = -1;
  std::vector<engine::Ref<engine::GameObject>> tempGifts;
  engine::Ref<engine::GameObject> extraGift;
  engine::Ref<CharEvent> charFemale;

 private:
  engine::Routine StartSequence() override;
  engine::Routine NextGiftSequence();
  engine::Routine EndSequence();
  CameraFollow* Camera() const;
};

}  // namespace GiftMiniGame
