#pragma once

#include <vector>

#include "levels/story/ColorWithBabyScene/GameManager.h"

namespace DrawWithBaby {

// Drawing with the baby in the room of the painted wall; otherwise it plays as colouring together does.
class GameManager : public ColorWithBabyScene::PlayTogether<GameManager> {
 public:
  void Bind(engine::Fields& f) override;
  void Awake() override;

  std::vector<engine::Ref<engine::GameObject>> walls;
};

}  // namespace DrawWithBaby
