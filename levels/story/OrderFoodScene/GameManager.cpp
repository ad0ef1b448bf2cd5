/*
 * Plays a short exchange between the couple, then hands over to the phone page and waits for the
 * order page to report back. OrderFoodCompleted and the answer handler both lead into EndSequence,
 * which carries the level step through to LoadNextLevel. The order page reaches this object
 * through the scene's shared instance.
 */
#include "levels/story/OrderFoodScene/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"
#include "platform/prefs/PlayerPrefs.h"

namespace OrderFoodScene {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButtons1", &GameManager::ButtonUIButtons1);
  Expose("OrderFoodCompleted", &GameManager::OrderFoodCompleted);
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
  f("UIButtons1", UIButtons1);
  f("phonePage", phonePage);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  // From the end of the overlay the phone page takes about 4.2 seconds: 0.2 before the first
  // bubble, then 2 for each of the two bubbles.
  story::Trigger(animBoyFriend, "Talking");
  co_await Wait(0.2f);
  story::Trigger(animFace, "Happy");
  story::Show(talkingBubble1);
  co_await Wait(2.0f);
  story::Hide(talkingBubble1);
  story::Show(talkingBubble2);
  story::Trigger(animChar, "Texting");
  story::Trigger(animFace, "Happy");
  co_await Wait(2.0f);
  story::Hide(talkingBubble2);
  story::Show(phonePage);
}

// No step of this scene shows the row.
void GameManager::ButtonUIButtons1(int val) {
  story::Hide(UIButtons1);
  story::PlayClick();
  StartCoroutine(EndSequence(val));
}

void GameManager::OrderFoodCompleted() {
  // The order page reports again on later taps while enough items are ticked; the flag keeps those
  // from starting a second ending and advancing the level twice.
  if (isOrdered) return;
  isOrdered = true;
  StartCoroutine(EndSequence(1));
}

engine::Routine GameManager::EndSequence(int val) {
  co_await Wait(0.5f);
  // Without an effect the extra second and the confetti are both skipped, so the level loads about
  // 2.5 seconds after the start: 0.5, 0.5 and 1.5.
  if (finishEffect) {
    co_await Wait(1.0f);
    co_await story::Confetti(gameSettings, finishEffect, 0.5f);
  }
  co_await Wait(0.5f);
  story::Show(continueButton);
  co_await Wait(1.5f);
  LoadNextLevel(val);
}

void GameManager::LoadNextLevel(int l) {
  engine::PlayerPrefs::SetInt("IceCreamCounter", 1);
  story::LoadNextLevel(gameSettings.get(), l);
}

}  // namespace OrderFoodScene
