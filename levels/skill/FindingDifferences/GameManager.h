#pragma once

#include "levels/skill/Common/SkillLevel.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Graphic.h"

// The find-the-clues level: three clues (spots tagged "Clue") hide in a picture; each tapped clue shows
// and counts, a wrong spot buzzes. A skip button comes 5 s after the search starts (never while the help
// shows) and wins as well.
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  static constexpr int kClues = 3;
  static constexpr float kSkipAfter = 5.0f;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void tapButon();
  void ShowSkipButton();
  void ButtonSkip();
  void CheckForLevelComplete();
  void complete();
  void Found();
  bool OverlayShows() const { return tapToPlay && tapToPlay->activeSelf(); }

  engine::Ref<engine::Text> scoreText;
  engine::Ref<engine::GameObject> tapFindBtn;
  engine::Ref<engine::GameObject> helpText;
  engine::Ref<engine::GameObject> tapToFindCollider;
  int toFind = 0;
  engine::Ref<engine::GameObject> skipButton;

 private:
  void BeginPlay() override;
  engine::Routine EndSequence();
};

namespace FindingDifferences {

// A tappable spot of the picture: a clue when tagged "Clue", a wrong spot otherwise.
class Find : public engine::Component, public engine::ColliderPointerHandler {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;
  void OnMouseUpAsButton() override;

  engine::Ref<engine::SpriteRenderer> sprite;
  engine::Ref<engine::Collider> linked;
};

}  // namespace FindingDifferences
