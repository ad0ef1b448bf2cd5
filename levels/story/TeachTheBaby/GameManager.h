#pragma once

#include "levels/story/BabyName/GameManager.h"

namespace TeachTheBaby {

// The father talks to the playing baby; the scene goes on to its end by itself, without a question.
class GameManager : public BabyName::NamePageScene<GameManager> {
 public:
  void Bind(engine::Fields& f) override;

  engine::Ref<engine::Animator> animFace;
  bool showFinishEffect = false;

 private:
  engine::Routine StartSequence() override;
  engine::Routine FinishSequence() override;
};

}  // namespace TeachTheBaby
