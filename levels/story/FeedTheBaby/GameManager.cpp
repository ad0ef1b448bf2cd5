/*
 * Splits the work between routines, which set flags and wait, and Update, which turns and walks
 * the mother while those flags are up. The opening shows one question, its answer picks the
 * feeding or the talk, and both branches meet in EndSequence, which celebrates and loads the next
 * level.
 */
#include "levels/story/FeedTheBaby/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"

namespace FeedTheBaby {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButtons", &GameManager::ButtonUIButtons);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("animFemale", animFemale);
  f("animMale", animMale);
  f("animBaby", animBaby);
  f("talkingBubble1", talkingBubble1);
  f("UIButton1", UIButton1);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("walkPoint", walkPoint);
  f("walkToDoor", walkToDoor);
  f("turnToBoyFriend", turnToBoyFriend);
  f("rotateMom", rotateMom);
}

// The turn toward the partner keeps her upright: only his x is taken.
void GameManager::Update() {
  // The position is read through `walkPoint` before the call, hence the test; the walk below is
  // handed the reference itself.
  if (walkPoint) story::Turn(rotateMom, animFemale, walkPoint->transform().position(), 2.0f);
  story::Walk(walkToDoor, animFemale, walkPoint, 0.8f);
  if (animFemale && animMale) {
    engine::Vec3 partner = animFemale->transform().position();
    partner.x = animMale->transform().position().x;
    story::Turn(turnToBoyFriend, animFemale, partner, 15.0f);
  }
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  story::Trigger(animBaby, "Start");
  story::Show(talkingBubble1);
  co_await Wait(1.2f);
  story::Show(UIButton1);
}

void GameManager::ButtonUIButtons(int val) {
  story::Hide(UIButton1);
  story::Hide(talkingBubble1);
  story::PlayClick();
  if (val == 1) StartCoroutine(FeedTheBabyNow());
  if (val == 2) StartCoroutine(TurnToBoyF());
}

engine::Routine GameManager::FeedTheBabyNow() {
  co_await Wait(0.0f);
  // Both flags go up together, so from the next Update she turns toward the point while she walks
  // to it.
  rotateMom = true;
  walkToDoor = true;
  co_await Wait(0.5f);
  // Nothing in the routines lowers this flag; the walk driven from Update does so on arrival.
  // Without this wait the feeding clip would start while she is still on her way.
  co_await story::WhileSet(walkToDoor);
  story::Trigger(animFemale, "Feed");
  co_await Wait(2.0f);
  StartCoroutine(EndSequence());
}

engine::Routine GameManager::TurnToBoyF() {
  turnToBoyFriend = true;
  co_await Wait(0.1f);
  // The turn has a tenth of a second's start and goes on under the talking clip. The confetti step
  // is reached 0.1 + 1.5 + 0.5 = 2.1 seconds after the answer.
  story::Trigger(animFemale, "Talking");
  co_await Wait(1.5f);
  StartCoroutine(EndSequence());
}

engine::Routine GameManager::EndSequence() {
  co_await Wait(0.5f);
  co_await story::Confetti(gameSettings, finishEffect, 1.0f);
  story::Show(continueButton);
  co_await Wait(1.0f);
  story::LoadNextLevel(gameSettings.get(), 1);
}

}  // namespace FeedTheBaby
