/*
 * Declares a story scene that plays in coroutines: one opening routine, handlers that take the
 * tapped answer as an int, and separate routines for the follow-up steps. The object references
 * and the two message lists are plain public fields, so the routines share state through the
 * object and not through arguments.
 */
#pragma once

#include <vector>

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace MotherInLaw {

// Her partner reminds her of his mother: she ignores it, or texts her wishes and a chat thread plays
// message by message.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;

  // A constant answer, so it does not depend on whether the fields are bound yet.
  bool StoresSceneAtTap() const override { return true; }
  void ButtonsUIButtons(int val);
  void ButtonsUIButtons2(int val);

  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  engine::Ref<engine::Animator> animChar;
  engine::Ref<engine::Animator> animMale;
  engine::Ref<engine::GameObject> talkingBubble;
  engine::Ref<engine::GameObject> talkingBubble2;
  engine::Ref<engine::GameObject> UiButtons;
  engine::Ref<engine::GameObject> UiButtons2;
  engine::Ref<engine::GameObject> phonePage;
  engine::Ref<engine::GameObject> helpText;
  std::vector<engine::Ref<engine::GameObject>> chatGrp1;
  std::vector<engine::Ref<engine::GameObject>> chatGrp2;

 private:
  // Private here, yet callable through the base, because C++ checks access against the class the
  // call is made through.
  engine::Routine StartSequence() override;
  engine::Routine IgnoreSequence();
  engine::Routine WishSequence();
  engine::Routine ChatReveal(int thread);
  engine::Routine EndSequence();
};

}  // namespace MotherInLaw
