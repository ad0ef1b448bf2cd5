/*
 * Drives the scene by names and delays: the constructor exposes its steps under strings, and the
 * timed steps trigger animators and schedule what follows with Invoke. After IntroStart,
 * BellyAnimationEnd begins a chain through LoadTBu to LoadFocusCam and LoadUIButtons. Answer then
 * branches, and the second answer runs on through ShowSadBlend to Failed.
 */
#include "levels/story/BoyFriend/GameManager.h"

#include "kit/FatherController.h"

namespace BoyFriend {

namespace story = kivo::story;

GameManager::GameManager() {
  // These strings have to match the names passed to Invoke below, such as LoadTBu, so renaming a
  // step means changing both places.
  Expose("BellyAnimationEnd", &GameManager::BellyAnimationEnd);
  Expose("LoadTBu", &GameManager::LoadTBu);
  Expose("LoadFocusCam", &GameManager::LoadFocusCam);
  Expose("LoadUIButtons", &GameManager::LoadUIButtons);
  Expose("MakeOutToBF", &GameManager::MakeOutToBF);
  Expose("ShowSadBlend", &GameManager::ShowSadBlend);
  Expose("Failed", &GameManager::Failed);
  Expose("SadCamera", &GameManager::SadCamera);
  Expose("PlaySurprisedBoyFriend", &GameManager::PlaySurprisedBoyFriend);
  Expose("SurprisedEnd", &GameManager::SurprisedEnd);
}

void GameManager::Bind(engine::Fields& f) {
  BindShared(f);
  f("animCamera", animCamera);
  f("animBelly", animBelly);
  f("mainChar", mainChar);
  f("boyFriend", boyFriend);
}

void GameManager::IntroStart() {
  story::SetBool(animCamera, "In", true);
  story::Trigger(animBelly, "BellyShake");
}

void GameManager::BellyAnimationEnd() {
  story::Trigger(animBelly, "Surprised");
  story::Trigger(mainChar, "Surprised");
  Invoke("LoadTBu", 0.5f);
  story::SetBool(animCamera, "In", false);
}

void GameManager::LoadTBu() {
  story::Show(talkingBubble);
  story::Trigger(boyFriend, "Surprised");
  // Both delays count from here: the bubble goes after 1.5 s and the buttons follow 1.5 s later,
  // at 3.0 s.
  Invoke("LoadFocusCam", 1.5f);
  Invoke("LoadUIButtons", 3.0f);
}

void GameManager::LoadFocusCam() {
  story::Hide(talkingBubble);
  story::Trigger(animCamera, "FocusToBoy");
}

void GameManager::LoadUIButtons() {
  story::Show(UIButtons);
}

void GameManager::Answer(int id) {
  if (id == 1) {
    story::Trigger(animCamera, "FocusToIdle");
    story::Trigger(animBelly, "Happy");
    story::Trigger(mainChar, "Happy");
    story::Trigger(boyFriend, "Happy");
    Invoke("LoadFinishEffect", 1.0f);
  } else if (id == 2) {
    // The fail path is timed from the answer: MakeOutToBF at 0.3 s, ShowSadBlend at 1.5 s and
    // Failed 2.0 s after that, at 3.5 s.
    Invoke("ShowSadBlend", 1.5f);
    story::Trigger(animCamera, "FocusToIdle");
    story::Trigger(mainChar, "Sad");
    story::Trigger(boyFriend, "Idle");
    Invoke("MakeOutToBF", 0.3f);
  }
}

void GameManager::MakeOutToBF() {
  if (!boyFriend) return;
  if (auto* walker = boyFriend->gameObject().GetComponent<ThirdScene::FatherController>()) walker->moveTo = true;
}

void GameManager::ShowSadBlend() {
  Invoke("Failed", 2.0f);
}

void GameManager::Failed() {
  FailThen(2.5f);
}

void GameManager::SadCamera() {
  story::Trigger(animCamera, "Sad");
}

void GameManager::PlaySurprisedBoyFriend() {}

void GameManager::SurprisedEnd() {}

}  // namespace BoyFriend
