#pragma once

#include "levels/skill/Common/SkillLevel.h"
#include "levels/skill/EmojiSorting/EmojiSortingController.h"
#include "levels/skill/EmojiSorting/LineManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Graphic.h"

namespace EmojiSorting {

// Join the matching emoji with drawn lines. A scene holds the line-drawing form (every pair joined wins)
// or the older line-and-tap form (three matches win; a mismatch offers try again or skip).
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;

  void EndSequenceNow();
  // The older form: a press on an emoji, and the release of the finger over one.
  void EmojiPressed(EmojiItem* item);
  void EmojiReleased(EmojiItem* item);
  void ButtonTryAgain();
  void ReloadIt();
  void ButtonSkip();
  void ResetGame();

  engine::Ref<engine::GameObject> helpText;
  engine::Ref<EmojiSortingController> emojiSortingController;
  engine::Ref<LineManager> lineManager;
  engine::Ref<EmojiItem> itemIn;
  int counter = 0;
  bool stopDrawing = true;
  engine::Ref<engine::GameObject> buttons;
  engine::Ref<engine::Image> whiteImage;
  engine::Ref<engine::GameObject> continueEffect;

 private:
  void BeginPlay() override;
  engine::Routine StartSequence() override;
  engine::Routine EndSequence();
};

}  // namespace EmojiSorting
