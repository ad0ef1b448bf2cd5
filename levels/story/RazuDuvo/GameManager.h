#pragma once

#include "levels/story/CommonSittingScene/GameManager.h"

namespace RazuDuvo {

// The mother-to-be notices her belly: two questions in a row, the second only after the second answer.
// The seated scene's steps with the belly's movement and the stand-up reaction always on.
class GameManager : public CommonSittingScene::SittingScene<GameManager> {
 public:
  GameManager() {
    showBellyAnim = true;
    standIt = true;
  }
};

}  // namespace RazuDuvo
