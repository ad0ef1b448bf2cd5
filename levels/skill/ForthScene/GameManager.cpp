/*
 * Links the dressing and the scan, which both report here and share one fill bar. DressUpCompleted
 * celebrates and, two seconds later, LoadScanner brings in the scanner; LoadFinishEffect
 * celebrates again and leaves through Advance after the same wait.
 */
#include "levels/skill/ForthScene/GameManager.h"

#include "levels/skill/Common/SkillTemplate.h"

namespace ForthScene {

namespace skill = kivo::skill;
using kivo::eClipName;

GameManager::GameManager() {
  Expose("UpdateFillBar", &GameManager::UpdateFillBar);
  Expose("DressUpCompleted", &GameManager::DressUpCompleted);
  Expose("LoadFinishEffect", &GameManager::LoadFinishEffect);
  Expose("LoadScanner", &GameManager::LoadScanner);
  // The end's delayed call goes on at once: no continue button shows on the way.
  Expose("ShowContinueButton", &GameManager::LoadSceneToLoad);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("continuePAGE", continuePAGE);
  f("levelEnd", levelEnd);
  f("helpPage", helpPage);
  f("scannerObj", scannerObj);
  f("fillbar", fillbar);
}

void GameManager::BeginPlay() {
  skill::Show(helpPage);
}

void GameManager::UpdateFillBar(float amount) {
  if (fillbar) fillbar->SetFillAmount(amount);
}

void GameManager::DressUpCompleted() {
  skill::PlayClip(eClipName::confitee);
  skill::Show(finishEffect);
  Invoke("LoadScanner", 2.0f);
}

void GameManager::LoadScanner() {
  skill::PlayClip(eClipName::scannerShown);
  // The same effect object serves both celebrations, so it has to be off before LoadFinishEffect
  // can make it appear anew.
  skill::Hide(finishEffect);
  skill::Show(scannerObj);
}

void GameManager::LoadFinishEffect() {
  skill::PlayClip(eClipName::confitee);
  // Hides the bar through its parent, so whatever is grouped with it goes too; a bar without a
  // parent stays visible.
  if (fillbar && fillbar->transform().parent()) fillbar->transform().parent()->gameObject().SetActive(false);
  skill::Show(finishEffect);
  skill::Show(levelEnd);
  Invoke("ShowContinueButton", 2.0f);
}

void GameManager::LoadSceneToLoad() {
  Advance();
}

}  // namespace ForthScene
