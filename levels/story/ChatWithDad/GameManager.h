#pragma once

#include "levels/story/Common/BubbleTalk.h"
#include "platform/engine/Routine.h"

namespace ChatWithDad {

// A chat with the father-to-be in talking bubbles: a laugh or a hug, then confetti.
class GameManager : public kivo::story::BubbleTalk<GameManager> {
 public:
  GameManager() : BubbleTalk(2.0f) {}
  void Bind(engine::Fields& f) override { BindTalk(f); }

 private:
  engine::Routine Branch1() override;
};

}  // namespace ChatWithDad
