/*
 * Makes one gift seem to travel by switching between copies placed along its way. The exposed
 * calls take it from sofa to hand to table, or from table to trash hand to trash sofa, and each
 * hides the copy before it and shows its own.
 */
#include "levels/skill/GiftMiniGame/CharEvent.h"

#include "levels/skill/Common/SkillTemplate.h"
#include "levels/skill/GiftMiniGame/GameManager.h"
#include "levels/skill/GiftMiniGame/GiftBox.h"
#include "platform/services/haptics/Haptics.h"

namespace GiftMiniGame {

namespace skill = kivo::skill;

CharEvent::CharEvent() {
  Expose("EnableHandGift", &CharEvent::EnableHandGift);
  Expose("EnableTableGift", &CharEvent::EnableTableGift);
  Expose("TrashStart", &CharEvent::TrashStart);
  Expose("TrashEnd", &CharEvent::TrashEnd);
}

void CharEvent::Bind(engine::Fields& f) {
  f("handGift", handGift);
  f("sofaGift", sofaGift);
  f("tableGift", tableGift);
  f("handTrashGift", handTrashGift);
  f("sofaTrashGift", sofaTrashGift);
  f("giftBox", giftBox);
}

void CharEvent::EnableHandGift() {
  skill::Hide(sofaGift);
  skill::Show(handGift);
}

void CharEvent::EnableTableGift() {
  skill::Hide(handGift);
  skill::Show(tableGift);
  // The landing on the table also resets the box and puts the prompts back to the first, so help
  // from an earlier gift does not linger.
  if (giftBox) giftBox->ResetMe();
  engine::Haptics::HeavyImpact();
  if (GameManager* gm = GameManager::instance.get()) {
    skill::Show(gm->tapHelp);
    skill::Hide(gm->tapHelp2);
    skill::Hide(gm->tapHelp3);
  }
}

void CharEvent::TrashStart() {
  skill::Show(handTrashGift);
  skill::Hide(tableGift);
}

void CharEvent::TrashEnd() {
  skill::Hide(handTrashGift);
  skill::Show(sofaTrashGift);
}

}  // namespace GiftMiniGame
