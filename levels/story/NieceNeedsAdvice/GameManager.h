#pragma once

#include "levels/story/Common/StoryScene.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace NieceNeedsAdvice {

// Her niece texts for advice: she picks up the phone, and the phone page plays the chat to the end.
class GameManager : public kivo::story::StoryScene<GameManager> {
 public:
  void Bind(engine::Fields& f) override;
  bool StoresSceneAtTap() const override { return true; }

  engine::Ref<engine::Animator> animChar;
  engine::Ref<engine::GameObject> phonePage;

 private:
  engine::Routine StartSequence() override;
};

}  // namespace NieceNeedsAdvice
