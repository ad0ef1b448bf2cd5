/*
 * Runs a fail-page scene as a chain of named Invoke calls instead of a coroutine, with most steps
 * scheduling the next one by its string. LoadUI leads to ShowUIButtons; an answer then either
 * loads the next scene or triggers a clip that raises LoadHumburger, which leads through LoadFail
 * to LoadContinueButton. CompleteGame is a second way in and reaches the same continue button
 * through LoadCompletePage.
 */
#include "levels/story/BabyFeeding/GameManager.h"

#include "levels/story/Common/FailPage.h"
#include "levels/story/Common/StoryTemplate.h"

namespace BabyFeeding {

namespace story = kivo::story;
namespace failpage = kivo::story::failpage;

// The strings given to Invoke below match these names, spelling included, so a rename has to
// change both places.
GameManager::GameManager() {
  Expose("LoadUI", &GameManager::LoadUI);
  Expose("ShowUIButtons", &GameManager::ShowUIButtons);
  Expose("ButtonOptions", &GameManager::ButtonOptions);
  Expose("LoadHumburger", &GameManager::LoadHumburger);
  Expose("LoadFail", &GameManager::LoadFail);
  Expose("CompleteGame", &GameManager::CompleteGame);
  Expose("LoadCompletePage", &GameManager::LoadCompletePage);
  Expose("LoadContinueButton", &GameManager::LoadContinueButton);
  Expose("FadeToOne", &GameManager::FadeToOne);
  Expose("LoadNextScene", &GameManager::LoadNextScene);
  Expose("ButtonContinue", &GameManager::ButtonContinue);
}

void GameManager::Bind(engine::Fields& f) {
  f("animMom", animMom);
  f("talkingBubble", talkingBubble);
  f("UIButtons", UIButtons);
  f("directComplete", directComplete);
  f("finishEffect", finishEffect);
  f("fadeToOne", fadeToOne);
  f("hamburger", hamburger);
  f("failedPage", failedPage);
  f("continueButton", continueButton);
  f("sceneToLoad", sceneToLoad);
}

void GameManager::Awake() {
  instance = this;
}

void GameManager::Start() {
  if (!directComplete) Invoke("LoadUI", 1.5f);
}

void GameManager::LoadUI() {
  story::Show(talkingBubble);
  Invoke("ShowUIButtons", 1.0f);
}

void GameManager::ShowUIButtons() {
  story::Show(UIButtons);
}

void GameManager::ButtonOptions(int i) {
  story::Hide(talkingBubble);
  story::Hide(UIButtons);
  story::PlayClick();
  if (i == 1) {
    failpage::LoadNext(sceneToLoad);
  } else if (i == 2) {
    story::Trigger(animMom, "Hamburger");  // the clip raises LoadHumburger
  }
}

void GameManager::LoadHumburger() {
  story::PlayClick();
  story::Show(hamburger);
  Invoke("LoadFail", 2.5f);
}

void GameManager::LoadFail() {
  failpage::FailStep(failedPage);
  // Counted from LoadHumburger, the fail step comes at 2.5 s and the continue button at 5.5 s.
  Invoke("LoadContinueButton", 3.0f);
}

void GameManager::CompleteGame() {
  // An active finishEffect stops the call before it schedules another completion; with no
  // finishEffect set, the call goes ahead.
  if (finishEffect && finishEffect->activeSelf()) return;
  Invoke("LoadCompletePage", 0.0f);
}

void GameManager::LoadCompletePage() {
  failpage::ConfettiStep(finishEffect);
  Invoke("LoadContinueButton", 3.0f);
}

void GameManager::LoadContinueButton() {
  story::Show(continueButton);
  LevelFinish();
}

void GameManager::FadeToOne() {
  if (fadeToOne) fadeToOne->gameObject().SetActive(true);
}

void GameManager::LoadNextScene() {
  failpage::LoadNext(sceneToLoad);
}

void GameManager::ButtonContinue() {
  failpage::Continue(failedPage, sceneToLoad);
}

}  // namespace BabyFeeding
