/*
 * Combines a timed coroutine with a walk driven frame by frame. StartSequence brings up the
 * question, the answer starts EndSequence, and that routine raises runNow, from which point Update
 * moves her along the path. The two answers differ in the partner's line and its delay; both then
 * take the same ending.
 */
#include "levels/story/PrepareMilkScene/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"
#include "platform/engine/Time.h"

namespace PrepareMilkScene {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButton1", &GameManager::ButtonUIButton1);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("animCamera", animCamera);
  f("animChar", animChar);
  f("animFace", animFace);
  f("boyFriend", boyFriend);
  f("talkingBubble", talkingBubble);
  f("UIButton1", UIButton1);
  f("talkingBubble2", talkingBubble2);
  f("pointsToGo", pointsToGo);
}

void GameManager::Update() {
  // Progress along the path is kept in the pointCount member between frames, and the frame time is
  // passed in so the step can follow real time and not the frame rate.
  if (runNow) story::PathWalkStep(animChar.get(), pointsToGo, pointCount, 1.5f, engine::Time::deltaTime());
}

// The camera stays close from here on.
engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  co_await Wait(0.1f);
  story::SetBool(animCamera, "In2", true);
  story::Trigger(animChar, "Thinking");
  story::Trigger(animFace, "Thinking");
  // The bubble and the row appear about 1.3 seconds after the overlay goes: 0.1, 0.2 and 1.
  co_await Wait(0.2f);
  co_await Wait(1.0f);
  story::Show(talkingBubble);
  story::Show(UIButton1);
}

void GameManager::ButtonUIButton1(int val) {
  story::PlayClick();
  story::Hide(talkingBubble);
  story::Hide(UIButton1);
  if (val == 2) {
    story::Trigger(boyFriend, "Talking");
    story::Show(talkingBubble2);
  }
  StartCoroutine(EndSequence(val));
}

engine::Routine GameManager::EndSequence(int val) {
  // The partner's bubble, shown by the handler, stays up for 1.5 seconds before she sets off. The
  // confetti therefore starts about 3 seconds after answer 2, but 1.5 after answer 1.
  if (val == 2) {
    co_await Wait(1.5f);
    story::Hide(talkingBubble2);
  }
  story::Trigger(animFace, "Happy");
  // Nothing in this class lowers the flag again, so Update goes on calling the walk step during
  // the confetti and until the scene is left.
  runNow = true;
  co_await Wait(1.5f);
  co_await story::Confetti(gameSettings, finishEffect, 1.5f);
  story::Show(continueButton);
  co_await Wait(1.0f);
  story::LoadNextLevel(gameSettings.get(), 1);
}

}  // namespace PrepareMilkScene
