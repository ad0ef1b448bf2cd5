#pragma once

#include "levels/skill/Common/SkillLevel.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"

namespace UltraSound {

// The ultrasound level: a scripted scan shows the baby and announces its gender from the saved
// "UltraSound" value (odd: a girl, while this level runs); the player answers, the reaction shows and the
// level advances by itself. Leaving after the confetti adds 1 to the value, so every later scene reads a
// girl from an even one.
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  static constexpr const char* kKey = "UltraSound";

  GameManager();
  void Bind(engine::Fields& f) override;
  void OnDestroy() override;
  void ButtonUIButtons1(int val);

  engine::Ref<engine::Animator> animFemale;
  engine::Ref<engine::Animator> animMale;
  engine::Ref<engine::Animator> animDoctor;
  engine::Ref<engine::Animator> animFace;
  engine::Ref<engine::GameObject> UIButtons1;
  engine::Ref<engine::GameObject> talkingBubble1;
  engine::Ref<engine::GameObject> talkingBubble2;
  engine::Ref<engine::GameObject> talkingBubble3;
  engine::Ref<engine::GameObject> fetus;
  engine::Ref<engine::Text> textBoyOrGirl;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence(int val);
  bool _answered = false;
};

}  // namespace UltraSound
