/*
 * Moves forward on calls from outside as much as on timers: the end of the belly shake brings the
 * surprise, and the end of the surprise brings the answers. The shared scene supplies the overlay,
 * the celebration and the fail page, and calls in through IntroStart and Answer.
 */
#include "levels/story/FirstScene/GameManager.h"

namespace FirstScene {

namespace story = kivo::story;

GameManager::GameManager() {
  Expose("BellyAnimationEnd", &GameManager::BellyAnimationEnd);
  Expose("LoadTBu", &GameManager::LoadTBu);
  Expose("SurprisedEnd", &GameManager::SurprisedEnd);
  Expose("SadStart", &GameManager::SadStart);
  Expose("SadEnd", &GameManager::SadEnd);
}

void GameManager::Bind(engine::Fields& f) {
  BindShared(f);
  f("mainChar", mainChar);
  f("animBelly", animBelly);
  f("cameraAnim", cameraAnim);
}

void GameManager::IntroStart() {
  story::SetBool(cameraAnim, "In", true);
  // Tested before the animator is enabled below; in the other order, one that starts disabled
  // would get the trigger on top of the shake it begins with.
  if (animBelly && animBelly->enabled()) animBelly->SetTrigger("BellyShake");
  // A belly animator that starts disabled begins its first state, the shake.
  if (animBelly) animBelly->SetEnabled(true);
}

void GameManager::BellyAnimationEnd() {
  story::Trigger(mainChar, "Surprised");
  // The bubble comes by timer but the buttons by SurprisedEnd, so the bubble is up first as long
  // as that call comes more than a second later.
  Invoke("LoadTBu", 1.0f);
  story::SetBool(cameraAnim, "In", false);
}

void GameManager::LoadTBu() {
  story::Show(talkingBubble);
}

void GameManager::SurprisedEnd() {
  story::Show(UIButtons);
}

void GameManager::Answer(int id) {
  if (id == 1) {
    story::Trigger(mainChar, "Happy");
    // The right answer celebrates after a fixed second, while the wrong one fails when SadEnd is
    // called.
    Invoke("LoadFinishEffect", 1.0f);
  } else if (id == 2) {
    story::Trigger(mainChar, "Sad");  // the sad clip raises SadStart and SadEnd
  }
}

void GameManager::SadStart() {
  if (mainChar) mainChar->ResetTrigger("Trigger");
}

void GameManager::SadEnd() {
  FailThen(2.0f);
}

}  // namespace FirstScene
