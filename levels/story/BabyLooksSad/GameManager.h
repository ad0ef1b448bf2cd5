#pragma once

#include <vector>

#include "levels/story/BabyIsLonely/GameManager.h"

namespace BabyLooksSad {

// A sad baby gets a teddy, or the mother heads out for a walk with her.
class GameManager : public BabyIsLonely::CompanyScene<GameManager> {
 public:
  void Bind(engine::Fields& f) override;
  void Awake() override;

  std::vector<engine::Ref<engine::GameObject>> walls;
  engine::Ref<engine::Animator> animFace;

 private:
  engine::Routine Reaction(int val) override;
};

}  // namespace BabyLooksSad
