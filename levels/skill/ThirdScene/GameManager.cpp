/*
 * Works in two stages: free looking through CharClick, which turns the camera, outlines a man and
 * starts LookReaction, and one final answer through ButtonOption, which starts Answer. A wrong
 * answer runs on by timed Invokes from Failure to the fail page. A right one stops after the
 * child's laugh, and MoveOutScreen or LoadFinishedWithDelay has to be called to bring the finish
 * effect. Both ways end in ShowContinuePage.
 */
#include "levels/skill/ThirdScene/GameManager.h"

#include "kit/FatherController.h"
#include "levels/skill/Common/SkillTemplate.h"

namespace ThirdScene {

namespace skill = kivo::skill;
using engine::Wait;
using kivo::eClipName;

namespace {
// The fields hold each man's outline controller, so his Animator is looked up on the same object.
engine::Animator* AnimatorOf(const engine::Ref<kivo::OutlineController>& man) {
  return man ? man->gameObject().GetComponent<engine::Animator>() : nullptr;
}
void Outline(const engine::Ref<kivo::OutlineController>& man, bool on) {
  if (!man) return;
  if (on) {
    man->EnableOutline();
  } else {
    man->DisableOutline();
  }
}
}  // namespace

GameManager::GameManager() {
  Expose("CharClick", &GameManager::CharClick);
  Expose("ButtonOption", &GameManager::ButtonOption);
  Expose("ButtonContinue", &GameManager::ButtonContinue);
  Expose("ShowUIButton", &GameManager::ShowUIButton);
  Expose("LoadFinishedWithDelay", &GameManager::LoadFinishedWithDelay);
  Expose("MoveOutScreen", &GameManager::MoveOutScreen);
  Expose("LoadUI", &GameManager::LoadUI);
  Expose("LoadFailPage", &GameManager::LoadFailPage);
  Expose("LoadFinishEffect", &GameManager::LoadFinishEffect);
  Expose("ShowContinuePage", &GameManager::ShowContinuePage);
}

void GameManager::Bind(engine::Fields& f) {
  f("gameSettings", gameSettings);
  f("childChar", childChar);
  f("tearEffect", tearEffect);
  f("failedPage", failedPage);
  f("continueButtonPage", continueButtonPage);
  f("finishEffect", finishEffect);
  f("UIButtons", UIButtons);
  f("talkingBubble", talkingBubble);
  f("sceneToLoad", sceneToLoad);
  f("leftLookPoint", leftLookPoint);
  f("rightLookPoint", rightLookPoint);
  f("middleLookPoint", middleLookPoint);
  f("leftCamPoint", leftCamPoint);
  f("rightCamPoint", rightCamPoint);
  f("middleCamPoint", middleCamPoint);
  f("lookAtFather", lookAtFather);
  f("male1", male1);
  f("male2", male2);
  f("male3", male3);
}

void GameManager::Awake() {
  instance = this;
  skill::EnterFixedExitLevel();
}

void GameManager::Look(const engine::Ref<engine::Transform>& point, const engine::Ref<engine::Transform>& camPoint,
                       const engine::Ref<kivo::OutlineController>& man) {
  if (lookAtFather) {
    lookAtFather->toFatherPoint = point;
    lookAtFather->toFatherPos = camPoint;
  }
  // Compares addresses, not values: `man` must be a reference to one of the three fields. A copy
  // would match none of them and switch every outline off.
  for (const auto* m : {&male1, &male2, &male3}) Outline(*m, m == &man);
}

void GameManager::CharClick(int id) {
  skill::SetBool(childChar, "Loop", true);
  // Kept for ButtonOption, which skips the camera turn when the answer is the man already looked
  // at. An id outside the three cases is stored too, but moves neither camera nor outline.
  currentId = id;
  switch (id) {
    case kLeft:
      Look(leftLookPoint, leftCamPoint, male1);
      break;
    case kFather:
      Look(rightLookPoint, rightCamPoint, male2);
      break;
    case kMiddle:
      Look(middleLookPoint, middleCamPoint, male3);
      break;
    default:
      break;
  }
  StartCoroutine(LookReaction(id));
}

engine::Routine GameManager::LookReaction(int id) {
  // Once an answer is given, a look starts no reaction of its own; Answer plays the child's part
  // instead.
  if (buttonClicked) co_return;
  co_await Wait(0.5f);
  if (id == kLeft || id == kMiddle) {
    skill::Trigger(childChar, "Sad");
    skill::Show(tearEffect);
  } else if (id == kFather) {
    skill::Hide(tearEffect);
    skill::Trigger(childChar, "Happy");
    co_await Wait(0.1f);
    skill::PlayClip(eClipName::laughingBaby);
  }
}

void GameManager::ButtonOption(int id) {
  // isChoose is not cleared anywhere in this class, so the first answer stands until the scene is
  // loaded again.
  if (isChoose) return;
  isChoose = true;
  skill::PlayClick();
  skill::Hide(talkingBubble);
  skill::SetBool(childChar, "Loop", true);
  skill::Hide(UIButtons);
  // Has to be set before CharClick below, so that the LookReaction started there ends at once and
  // does not play over Answer.
  buttonClicked = true;
  float delay = 0.0f;
  // With man 1 looked at and answer 2, the camera turns first and Answer waits 1 s; with man 2
  // already looked at it starts without delay. Before any tap currentId is 0, so each of the three
  // answers turns the camera.
  if (id != currentId) {
    CharClick(id);
    delay = 1.0f;
  }
  StartCoroutine(Answer(id, delay));
}

engine::Routine GameManager::Answer(int id, float delay) {
  co_await Wait(delay);
  switch (id) {
    case kMiddle:
      co_await Failure(male3);
      break;
    case kLeft:
      co_await Failure(male1);
      break;
    // After a camera turn the laugh comes at 1.0 + 1.3 + 0.1 = 2.4 s. Nothing in this branch
    // schedules the finish effect.
    case kFather:
      skill::Trigger(AnimatorOf(male2), "Happy");
      Outline(male2, true);
      co_await Wait(1.3f);
      skill::Trigger(childChar, "Happy");
      co_await Wait(0.1f);
      skill::PlayClip(eClipName::laughingBaby);
      skill::Hide(tearEffect);
      break;
    default:
      break;
  }
}

// Shared by both wrong answers. From his sad trigger the child cries at 0.5 s, the fail page shows
// at 2.5 s and the continue page at 4.5 s.
engine::Routine GameManager::Failure(const engine::Ref<kivo::OutlineController>& man) {
  skill::Trigger(AnimatorOf(man), "Sad");
  Outline(man, true);
  co_await Wait(0.5f);
  skill::Trigger(childChar, "Sad");
  skill::Show(tearEffect);
  Invoke("LoadFailPage", 2.0f);
}

void GameManager::LoadFailPage() {
  skill::PlayClip(eClipName::failed);
  skill::Show(failedPage);
  Invoke("ShowContinuePage", 2.0f);
}

void GameManager::LoadFinishedWithDelay(int delay) {
  Invoke("LoadFinishEffect", static_cast<float>(delay));
}

void GameManager::MoveOutScreen() {
  // Only the father walks off. The finish effect is due in 1.5 s whether or not he has a
  // FatherController.
  if (auto* walker = male2 ? male2->gameObject().GetComponent<FatherController>() : nullptr) walker->moveTo = true;
  Invoke("LoadFinishEffect", 1.5f);
}

void GameManager::LoadUI() {
  skill::Show(talkingBubble);
}

void GameManager::ShowUIButton() {
  skill::Show(UIButtons);
}

void GameManager::LoadFinishEffect() {
  skill::PlayClip(eClipName::confitee);
  skill::Show(finishEffect);
  Invoke("ShowContinuePage", 2.0f);
}

void GameManager::ShowContinuePage() {
  skill::Show(continueButtonPage);
}

void GameManager::ButtonContinue() {
  skill::PlayClick();
  // ShowContinuePage serves both endings, so the fail page's state decides between replaying and
  // leaving.
  if (failedPage && failedPage->activeInHierarchy()) {
    skill::LoadScene(skill::LoadedScene(), gameSettings.get());
  } else {
    skill::ExitTo(sceneToLoad, gameSettings.get());
  }
}

}  // namespace ThirdScene
