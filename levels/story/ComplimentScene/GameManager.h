#pragma once

#include "levels/story/Common/BubbleTalk.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace ComplimentScene {

// Compliments between the couple in talking bubbles; the first branch asks once more; a hug, confetti.
class GameManager : public kivo::story::BubbleTalk<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;

  void ButtonUIButton2(int val);

  engine::Ref<engine::GameObject> UIButton2;

 private:
  engine::Routine Branch1() override;
  engine::Routine Branch1Hug();
};

}  // namespace ComplimentScene
