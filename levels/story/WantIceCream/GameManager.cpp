/*
 * Plays one of two conversations depending on the saved "IceCreamCounter". At 0 the characters
 * talk and EndSequence is started with answer 1 on their behalf; otherwise a button row supplies
 * the answer. EndSequence turns that answer into a walk, a celebration or a plain exit, and
 * LoadNextLevel marks the visit before moving on.
 */
#include "levels/story/WantIceCream/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"
#include "platform/prefs/PlayerPrefs.h"

namespace WantIceCream {

namespace story = kivo::story;
using engine::PlayerPrefs;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButtons1", &GameManager::ButtonUIButtons1);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("animChar", animChar);
  f("animBoyFriend", animBoyFriend);
  f("animFace", animFace);
  f("forceShowTapToPlay", forceShowTapToPlay);
  f("talkingBubble1", talkingBubble1);
  f("talkingBubble2", talkingBubble2);
  f("talkingBubble3", talkingBubble3);
  f("UIButtons1", UIButtons1);
  f("walkPoint", walkPoint);
}

void GameManager::Update() {
  story::Walk(walkToFridge, animChar, walkPoint, 2.0f);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  // A missing entry reads as 0 and counts as the first visit. LoadNextLevel writes 1, so later
  // visits take the lower branch.
  if (PlayerPrefs::GetInt("IceCreamCounter", 0) == 0) {
    story::Trigger(animChar, "Talking");
    co_await Wait(0.2f);
    story::Trigger(animFace, "Happy");
    story::Show(talkingBubble1);
    co_await Wait(2.0f);
    story::Hide(talkingBubble1);
    story::Trigger(animBoyFriend, "Talking");
    co_await Wait(0.2f);
    story::Show(talkingBubble2);
    co_await Wait(1.5f);
    StartCoroutine(EndSequence(1));
    co_return;
  }
  story::Trigger(animBoyFriend, "Talking");
  co_await Wait(0.2f);
  story::Trigger(animFace, "Happy");
  story::Show(talkingBubble3);
  co_await Wait(2.0f);
  story::Hide(talkingBubble3);
  co_await Wait(1.0f);
  story::Show(UIButtons1);
}

void GameManager::ButtonUIButtons1(int val) {
  story::Hide(UIButtons1);
  story::PlayClick();
  StartCoroutine(EndSequence(val));
}

// The walk to the fridge goes on into the next scene's load; the scene does not wait for it.
engine::Routine GameManager::EndSequence(int val) {
  // This bubble is still up when the first visit gets here; on a repeat visit it was never shown.
  story::Hide(talkingBubble2);
  if (val == 1) {
    // Update picks the flag up on its next frame. The load is requested 2.3 s later (0.3 + 0.5 +
    // 1.5), whether or not she has arrived.
    walkToFridge = true;
    co_await Wait(0.3f);
    co_await Wait(0.5f);
    story::Show(continueButton);
    co_await Wait(1.5f);
    LoadNextLevel(1);
  } else if (val == 2 && PlayerPrefs::GetInt("IceCreamCounter", 0) == 1) {
    co_await Wait(1.0f);
    co_await story::Confetti(gameSettings, finishEffect, 0.5f);
    co_await Wait(0.5f);
    story::Show(continueButton);
    co_await Wait(1.5f);
    LoadNextLevel(2);
  } else {
    // Other answers skip both walk and confetti and advance by their own value, so 3 would move
    // three levels on.
    co_await Wait(0.5f);
    story::Show(continueButton);
    co_await Wait(1.5f);
    LoadNextLevel(val);
  }
}

void GameManager::LoadNextLevel(int l) {
  // Written before the load, so the visit is already marked when the scene is left.
  PlayerPrefs::SetInt("IceCreamCounter", 1);
  story::LoadNextLevel(gameSettings.get(), l);
}

}  // namespace WantIceCream
