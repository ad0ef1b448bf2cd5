/*
 * Runs the scene's choice row, the boyfriend's visit and the ending as coroutines, while Update
 * does the movement they ask for through flags. StartUI shows the first row, its button leads
 * through LoadCamDecide to BoyFriendSequence, and that ends in StartEndSequence. EndSequenceNow is
 * a shorter way to the same ending, used by the pregnancy-test events. The flags walkToDoor,
 * lookNow and moveNow link the two sides: the coroutines raise them and Update acts on them each
 * frame.
 */
#include "levels/story/CPIVideo/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"
#include "platform/engine/Math.h"
#include "platform/engine/Time.h"

namespace CPIVideo {

namespace story = kivo::story;
using engine::Wait;

namespace {
constexpr float kWalkSpeed = 2.0f;
constexpr float kHugApproach = 2.0f;

// Enables before triggering because StartSequence does not switch on animFace or animMale by name,
// so they may still be disabled here.
void EnableAndTrigger(const engine::Ref<engine::Animator>& animator, std::string_view trigger) {
  if (!animator) return;
  animator->SetEnabled(true);
  animator->SetTrigger(trigger);
}
}  // namespace

GameManager::GameManager() {
  Expose("StartUI", &GameManager::StartUI);
  Expose("EndSequenceNow", &GameManager::EndSequenceNow);
  Expose("ButtonUIButtons", &GameManager::ButtonUIButtons);
  Expose("LoadCamDecide", &GameManager::LoadCamDecide);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("animToEnableAtTap", animToEnableAtTap);
  f("UIButtons", UIButtons);
  f("talkingBubble", talkingBubble);
  f("talkingBubble2", talkingBubble2);
  f("UIButtons2", UIButtons2);
  f("animFemale", animFemale);
  f("animBaby", animBaby);
  f("animEvn", animEvn);
  f("animMale", animMale);
  f("animFace", animFace);
  f("animCam", animCam);
  f("animOr", animOr);
  f("walkPoint", walkPoint);
  f("walkToDoor", walkToDoor);
  f("lookMalePoint", lookMalePoint);
  f("talkingBubble3", talkingBubble3);
  f("talkingBubble4", talkingBubble4);
  f("talkingBubble5", talkingBubble5);
  f("talkingBubble6", talkingBubble6);
  f("lookNow", lookNow);
  f("moveNow", moveNow);
  f("hugPosPoint", hugPosPoint);
  f("delayInEndSequence", delayInEndSequence);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
}

// The clips take over once the animators run.
engine::Routine GameManager::StartSequence() {
  co_await Wait(0.1f);
  co_await story::WhileActive(tapToPlay);
  for (const auto& a : animToEnableAtTap)
    if (a) a->SetEnabled(true);
  for (const auto* a : {&animBaby, &animCam, &animFemale, &animEvn})
    if (*a) (*a)->SetEnabled(true);
}

void GameManager::StartUI() {
  StartCoroutine(FirstRowSequence());
}

engine::Routine GameManager::FirstRowSequence() {
  co_await story::WhileActive(tapToPlay);
  story::Show(talkingBubble);
  co_await Wait(1.5f);
  story::Show(UIButtons);
}

void GameManager::ButtonUIButtons(int) {
  story::PlayClick();
  story::Trigger(animFemale, "Decide");
  story::Hide(talkingBubble);
  story::Hide(UIButtons);
  Invoke("LoadCamDecide", 1.0f);
}

void GameManager::LoadCamDecide() {
  story::Trigger(animCam, "Decide");
  StartCoroutine(BoyFriendSequence());
}

engine::Routine GameManager::BoyFriendSequence() {
  co_await Wait(1.0f);
  story::Trigger(animCam, "BoyFriend");
  // Has to be raised before the wait below, which would otherwise pass at once and open the talk
  // before she has walked.
  walkToDoor = true;
  co_await story::WhileSet(walkToDoor);
  co_await Wait(0.5f);
  // Counted from the end of the walk, the bubbles change at 0.5, 3.0, 5.5 and 8.0 s and the hug
  // starts at 9.5 s. The ending is started at 10.2 s and, with its delay of 1.0 s, reaches the
  // confetti at 11.2 s.
  story::Show(talkingBubble2);
  co_await Wait(2.5f);
  story::Hide(talkingBubble2);
  story::Show(talkingBubble3);
  co_await Wait(2.5f);
  story::Show(talkingBubble4);
  story::Hide(talkingBubble3);
  EnableAndTrigger(animFace, "Surprise");
  story::Trigger(animFemale, "Suprise");
  co_await Wait(2.5f);
  story::Hide(talkingBubble4);
  story::Show(talkingBubble5);
  story::Show(talkingBubble6);
  co_await Wait(1.5f);
  story::Hide(animOr);
  story::Hide(talkingBubble5);
  story::Hide(talkingBubble6);
  EnableAndTrigger(animFace, "Happy");
  story::Trigger(animFemale, "Hug");
  // His object is made active first, so that the animator has an active object when it gets the
  // trigger.
  if (animMale) animMale->gameObject().SetActive(true);
  EnableAndTrigger(animMale, "Hug");
  lookNow = true;
  co_await Wait(0.7f);
  moveNow = true;
  delayInEndSequence = 1.0f;
  StartEndSequence();
}

void GameManager::EndSequenceNow(float delay) {
  // Stored before the start because EndSequence takes the delay from this member, and reads it
  // only after any walk is over.
  delayInEndSequence = delay;
  StartEndSequence();
}

void GameManager::StartEndSequence() {
  StartCoroutine(EndSequence());
}

engine::Routine GameManager::EndSequence() {
  co_await story::WhileSet(walkToDoor);
  co_await Wait(delayInEndSequence);
  co_await story::Confetti(gameSettings, finishEffect, 1.0f);
  story::Show(continueButton);
  co_await Wait(1.2f);
  story::LoadNextLevel(gameSettings.get(), 1);
}

void GameManager::Update() {
  if (animFemale && moveNow && hugPosPoint) {
    auto& her = animFemale->transform();
    // Each frame covers a share of what is left, so she slows down as she gets near: at 0.02 s a
    // frame that is 4% of the gap. Both positions are local, so the point has to be placed in the
    // same parent space as she is.
    her.SetLocalPosition(engine::math::Lerp(her.localPosition(), hugPosPoint->transform().localPosition(),
                                            kHugApproach * engine::Time::deltaTime()));
  }
  // Comes after the approach so that she turns from the position she has just been moved to.
  if (animFemale && lookNow && lookMalePoint) animFemale->transform().LookAt(lookMalePoint->transform().position());
  story::Walk(walkToDoor, animFemale, walkPoint, kWalkSpeed);
}

}  // namespace CPIVideo
