#include "levels/story/BoyFriend/GameManager.h"

#include "kit/FatherController.h"
#include "levels/story/Common/FailPage.h"
#include "levels/story/Common/StoryTemplate.h"

namespace BoyFriend {

namespace story = kivo::story;
namespace failpage = kivo::story::failpage;

GameManager::GameManager() {
  Expose("TapToPlay", &GameManager::TapToPlay);
  Expose("BellyAnimationEnd", &GameManager::BellyAnimationEnd);
  Expose("LoadTBu", &GameManager::LoadTBu);
  Expose("LoadFocusCam", &GameManager::LoadFocusCam);
  Expose("LoadUIButtons", &GameManager::LoadUIButtons);
  Expose("ButtonOption", &GameManager::ButtonOption);
  Expose("MakeOutToBF", &GameManager::MakeOutToBF);
  Expose("ShowSadBlend", &GameManager::ShowSadBlend);
  Expose("Failed", &GameManager::Failed);
  Expose("LoadFinishEffect", &GameManager::LoadFinishEffect);
  Expose("ShowContinuePage", &GameManager::ShowContinuePage);
  Expose("SadCamera", &GameManager::SadCamera);
  Expose("PlaySurprisedBoyFriend", &GameManager::PlaySurprisedBoyFriend);
  Expose("SurprisedEnd", &GameManager::SurprisedEnd);
  Expose("ButtonContinue", &GameManager::ButtonContinue);
}

void GameManager::Bind(engine::Fields& f) {
  f("animCamera", animCamera);
  f("animBelly", animBelly);
  f("mainChar", mainChar);
  f("boyFriend", boyFriend);
  f("tapToPlay", tapToPlay);
  f("UIButtons", UIButtons);
  f("talkingBubble", talkingBubble);
  f("continuePage", continuePage);
  f("sceneToLoad", sceneToLoad);
  f("failedPage", failedPage);
  f("finishEffect", finishEffect);
}

void GameManager::Awake() {
  instance = this;
  if (failpage::StartsAtOnce(tapToPlay)) IntroStart();
}

void GameManager::TapToPlay() {
  failpage::Tapped(tapToPlay);
  IntroStart();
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

void GameManager::ButtonOption(int id) {
  story::PlayClick();
  story::Hide(talkingBubble);
  story::Hide(UIButtons);
  if (id == 1) {
    story::Trigger(animCamera, "FocusToIdle");
    story::Trigger(animBelly, "Happy");
    story::Trigger(mainChar, "Happy");
    story::Trigger(boyFriend, "Happy");
    Invoke("LoadFinishEffect", 1.0f);
  } else if (id == 2) {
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
  failpage::FailStep(failedPage);
  Invoke("ShowContinuePage", 2.5f);
}

void GameManager::LoadFinishEffect() {
  failpage::ConfettiStep(finishEffect);
  Invoke("ShowContinuePage", 2.0f);
}

void GameManager::ShowContinuePage() {
  story::Show(continuePage);
}

void GameManager::SadCamera() {
  story::Trigger(animCamera, "Sad");
}

void GameManager::PlaySurprisedBoyFriend() {}

void GameManager::SurprisedEnd() {}

void GameManager::ButtonContinue() {
  failpage::Continue(failedPage, sceneToLoad);
}

}  // namespace BoyFriend
