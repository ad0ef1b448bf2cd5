/*
 * Asks whether to send a wish: one answer opens the phone and a second choice, which picks the
 * chat to reveal, and the other makes him sad. Both paths await EndSequence, so the confetti and
 * the level change are written once. The bubbles are shown in turn, and the handlers clear a
 * question before the next step starts.
 */
#include "levels/story/MotherInLaw/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"
#include "platform/services/haptics/Haptics.h"

namespace MotherInLaw {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonsUIButtons", &GameManager::ButtonsUIButtons);
  Expose("ButtonsUIButtons2", &GameManager::ButtonsUIButtons2);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("animChar", animChar);
  f("animMale", animMale);
  f("talkingBubble", talkingBubble);
  f("talkingBubble2", talkingBubble2);
  f("UiButtons", UiButtons);
  f("UiButtons2", UiButtons2);
  f("phonePage", phonePage);
  f("helpText", helpText);
  f("chatGrp1", chatGrp1);
  f("chatGrp2", chatGrp2);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  co_await Wait(0.0f);
  story::Trigger(animMale, "Talking");
  story::Show(talkingBubble);
  co_await Wait(2.5f);
  // The bubbles swap in one frame, so the two lines never overlap.
  story::Hide(talkingBubble);
  story::Show(talkingBubble2);
  co_await Wait(2.0f);
  story::Show(UiButtons);
}

void GameManager::ButtonsUIButtons(int val) {
  story::PlayClick();
  story::Hide(talkingBubble2);
  story::Hide(UiButtons);
  if (val == 1) {
    StartCoroutine(WishSequence());
  } else if (val == 2) {
    StartCoroutine(IgnoreSequence());
  }
}

engine::Routine GameManager::IgnoreSequence() {
  story::Trigger(animMale, "Sad");
  co_await Wait(1.0f);
  co_await EndSequence();
}

engine::Routine GameManager::WishSequence() {
  story::Trigger(animChar, "Texting");
  co_await Wait(3.0f);
  story::Show(phonePage);
  co_await Wait(1.0f);
  story::Show(UiButtons2);
  // The hint comes with the second row and goes with it in ButtonsUIButtons2.
  story::Show(helpText);
}

void GameManager::ButtonsUIButtons2(int val) {
  story::Hide(helpText);
  story::PlayClick();
  story::Hide(UiButtons2);
  StartCoroutine(ChatReveal(val));
}

// The first message gets a moment of its own; the rest follow one a frame.
engine::Routine GameManager::ChatReveal(int thread) {
  static const std::vector<engine::Ref<engine::GameObject>> none;
  // The choice picks one of the two lists; any other value gets the empty one, which reveals
  // nothing and goes on to the ending after the two seconds below.
  const auto& messages = thread == 1 ? chatGrp1 : thread == 2 ? chatGrp2 : none;
  for (size_t i = 0; i < messages.size(); ++i) {
    story::Show(messages[i]);
    engine::Haptics::LightImpact();
    // With three messages the first stands alone for 2.5 seconds, then the second and third appear
    // a frame apart. A single message still gets its 2.5 seconds, so the ending starts 2.5 + 2.0 =
    // 4.5 seconds after the click.
    co_await Wait(i == 0 ? 2.5f : 0.0f);
  }
  co_await Wait(2.0f);
  co_await EndSequence();
}

engine::Routine GameManager::EndSequence() {
  co_await Wait(0.0f);
  co_await story::Confetti(gameSettings, finishEffect, 1.5f);
  story::Show(continueButton);
  co_await Wait(1.5f);
  // Loads the level by itself 1.5 seconds after the continue button appears, with no press needed.
  story::LoadNextLevel(gameSettings.get(), 1);
}

}  // namespace MotherInLaw
