/*
 * Runs the scene as a chain of named callbacks instead of one coroutine. The intro shakes the
 * belly, the end of that shake surprises everybody and schedules the bubble, and the end of the
 * surprise brings up the answers. A good answer then schedules the finish effect, while a bad one
 * passes through two delayed steps to the fail page.
 */
#include "levels/story/MotherScene/GameManager.h"

#include "platform/services/SocialSdk.h"

namespace MotherScene {

namespace story = kivo::story;

// Invoke finds its target by string, so a name used in a delayed call must match one exposed here
// or by the base.
GameManager::GameManager() {
  Expose("BellyAnimationEnd", &GameManager::BellyAnimationEnd);
  Expose("LoadTBu", &GameManager::LoadTBu);
  Expose("SurprisedEnd", &GameManager::SurprisedEnd);
  Expose("ShowSadBlend", &GameManager::ShowSadBlend);
  Expose("SadCamera", &GameManager::SadCamera);
  Expose("Failed", &GameManager::Failed);
}

void GameManager::Bind(engine::Fields& f) {
  BindShared(f);
  f("animCamera", animCamera);
  f("animBelly", animBelly);
  f("mainChar", mainChar);
  f("momChar", momChar);
}

void GameManager::Created() {
  services::SocialSdk::Current()->Init();
  FailPageScene::Created();
}

void GameManager::IntroStart() {
  story::SetBool(animCamera, "In", true);
  story::Trigger(animBelly, "BellyShake");
}

void GameManager::BellyAnimationEnd() {
  story::Trigger(animBelly, "Surprised");
  story::Trigger(mainChar, "Surprised");
  story::Trigger(momChar, "Surprised");
  // The bubble follows the surprise by one second, while the camera starts back at once.
  Invoke("LoadTBu", 1.0f);
  story::SetBool(animCamera, "In", false);
}

void GameManager::LoadTBu() {
  story::Show(talkingBubble);
}

void GameManager::SurprisedEnd() {
  story::Show(UIButtons);
}

void GameManager::Answer(int id) {
  if (id == 1) {
    story::Trigger(animBelly, "Happy");
    story::Trigger(mainChar, "Happy");
    story::Trigger(momChar, "Happy");
    Invoke("LoadFinishEffect", 1.0f);
  } else if (id == 2) {
    // The delays add up: 1.5 seconds to ShowSadBlend, then 2 more to Failed, so this path alone
    // gets there 3.5 seconds after the tap.
    Invoke("ShowSadBlend", 1.5f);
    story::Trigger(mainChar, "Sad");
    story::Trigger(momChar, "Sad");
  }
}

// Reached by the delayed call and by clip events alike; each arrival schedules its own fail step.
void GameManager::ShowSadBlend() {
  Invoke("Failed", 2.0f);
}

void GameManager::SadCamera() {}

void GameManager::Failed() {
  FailThen(4.0f);
}

}  // namespace MotherScene
