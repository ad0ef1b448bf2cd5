/*
 * Carries out the steps that fail-page scenes chain together: the wait for the first tap, the fail
 * and confetti steps, and the choice between replaying and going on. `StaticData::isStarted`
 * outlives a scene load, so the overlay appears until the first tap of a run, and a replay goes
 * straight into the intro.
 */
#include "levels/story/Common/FailPage.h"

#include "flow/SoundManager.h"
#include "flow/StaticData.h"
#include "levels/story/Common/StoryTemplate.h"
#include "platform/engine/Scene.h"

namespace kivo::story::failpage {

bool StartsAtOnce(const engine::Ref<engine::GameObject>& tapToPlay) {
  if (StaticData::isStarted) return true;
  Show(tapToPlay);
  return false;
}

void Tapped(const engine::Ref<engine::GameObject>& tapToPlay) {
  TapToPlay(tapToPlay.get());
  StaticData::isStarted = true;
}

void FailStep(const engine::Ref<engine::GameObject>& failedPage) {
  Show(failedPage);
  PlayClip(eClipName::failed);
}

void ConfettiStep(const engine::Ref<engine::GameObject>& finishEffect) {
  Show(finishEffect);
  PlayConfettiClip();
}

// The page itself is the record of a wrong answer, with no separate flag. A missing page counts as
// not shown, so `Continue` then loads the next scene.
bool FailPageShown(const engine::Ref<engine::GameObject>& failedPage) {
  return failedPage && failedPage->activeInHierarchy();
}

void Replay() {
  engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name());
}

void LoadNext(const std::string& sceneToLoad) {
  engine::SceneManager::LoadScene(sceneToLoad);
}

void Continue(const engine::Ref<engine::GameObject>& failedPage, const std::string& sceneToLoad) {
  PlayClick();
  if (FailPageShown(failedPage)) {
    Replay();
  } else {
    LoadNext(sceneToLoad);
  }
}

}  // namespace kivo::story::failpage
