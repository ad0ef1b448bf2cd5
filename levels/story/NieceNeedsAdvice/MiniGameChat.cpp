/*
 * Plays a phone chat by showing message objects that are already in the scene, with waits between
 * them. Opening leads to two ways on: the rewarded callback unlocks more chat and a choice with
 * closing messages, while the busy button goes straight to Ending. Both ways meet in Ending, which
 * either brings up the weekly page or loads the next level.
 */
#include "levels/story/NieceNeedsAdvice/MiniGameChat.h"

#include <string>

#include "flow/AdsSetup.h"
#include "levels/story/Common/StoryTemplate.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/services/haptics/Haptics.h"

namespace NieceNeedsAdvice {

namespace story = kivo::story;
using engine::Wait;

namespace {

// A message arrives: a light tap, then a moment as if she were typing the next one.
engine::Routine Arrive(const engine::Ref<engine::GameObject>& message) {
  engine::Haptics::LightImpact();
  story::Show(message);
  // The wait follows the message, so it also runs after the last one and adds to whatever pause
  // the caller makes next.
  co_await Wait(engine::Random::Range(1.0f, 1.5f));
}

}  // namespace

MiniGameChat::MiniGameChat() {
  Expose("ButtonWhatsTheProblem", &MiniGameChat::ButtonWhatsTheProblem);
  Expose("ButtonBusy", &MiniGameChat::ButtonBusy);
  Expose("ButtonUIButtons1", &MiniGameChat::ButtonUIButtons1);
  Expose("CallBackVideo", &MiniGameChat::CallBackVideo);
  Expose("ShowBusyText", &MiniGameChat::ShowBusyText);
}

void MiniGameChat::Bind(engine::Fields& f) {
  f("profile", profile);
  f("firstTalk", firstTalk);
  f("otherFirst", otherFirst);
  f("buttonWhatsTheProblem", buttonWhatsTheProblem);
  f("buttonBusy", buttonBusy);
  f("weeklyPage", weeklyPage);
  f("gameSettings", gameSettings);
  f("animSecondChat", animSecondChat);
  f("endingChat1", endingChat1);
  f("endingChat2", endingChat2);
  f("isWeekEnd", isWeekEnd);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("chatList1", chatList1);
  f("chatToDisableList1", chatToDisableList1);
  f("UIButton1", UIButton1);
}

void MiniGameChat::Start() {
  StartCoroutine(Opening());
}

// With two messages in otherFirst, they show at about 1.65 and 3.15 seconds, the question button
// at 4.65 and the busy button at 7.65.
engine::Routine MiniGameChat::Opening() {
  co_await Wait(0.15f);
  story::Show(firstTalk);
  story::Show(profile);
  for (const auto& message : otherFirst) {
    co_await Wait(1.5f);
    story::Show(message);
  }
  co_await Wait(1.5f);
  story::Show(buttonWhatsTheProblem);
  Invoke("ShowBusyText", 3.0f);
}

void MiniGameChat::ShowBusyText() {
  story::Show(buttonBusy);
}

void MiniGameChat::ButtonWhatsTheProblem() {
  story::PlayClick();
  // The buttons stay up here; they go once CallBackVideo runs, so an ad that brings no callback
  // leaves both answers open.
  kivo::AdsSetup::ShowRewardedAd("PhoneCall" + engine::SceneManager::GetActiveScene().name());
}

void MiniGameChat::HideAnswers() {
  story::Hide(buttonWhatsTheProblem);
  story::Hide(buttonBusy);
}

void MiniGameChat::CallBackVideo() {
  // The busy button may still be pending, since it comes three seconds after the question button.
  // Without the cancel it would appear over the unlocked chat, after HideAnswers has already run.
  CancelInvoke("ShowBusyText");
  HideAnswers();
  for (const auto& o : chatToDisableList1) story::Hide(o);
  StartCoroutine(UnlockedChat());
}

engine::Routine MiniGameChat::UnlockedChat() {
  // The loop keeps its place in chatList1 across each wait, so the list must not grow or shrink
  // while the chat plays.
  for (const auto& message : chatList1) co_await Arrive(message);
  co_await Wait(1.0f);
  story::Show(UIButton1);
  story::SetBool(animSecondChat, "In", true);
}

void MiniGameChat::ButtonBusy() {
  story::PlayClick();
  HideAnswers();
  StartCoroutine(Ending());
}

void MiniGameChat::ButtonUIButtons1(int val) {
  story::PlayClick();
  // Hiding the row before the routine starts keeps a second tap from starting another set of
  // closing messages.
  story::Hide(UIButton1);
  StartCoroutine(ClosingMessages(val));
}

engine::Routine MiniGameChat::ClosingMessages(int val) {
  co_await Wait(1.0f);
  // A named empty list of the same type lets the choice below yield a reference, so no vector is
  // copied. Any value but 1 or 2 plays no messages and still reaches Ending.
  static const std::vector<engine::Ref<engine::GameObject>> none;
  const auto& messages = val == 1 ? endingChat1 : val == 2 ? endingChat2 : none;
  for (const auto& message : messages) co_await Arrive(message);
  if (!endingChat1.empty() || !endingChat2.empty()) co_await Wait(2.0f);
  co_await Ending();
}

engine::Routine MiniGameChat::Ending() {
  co_await story::Confetti(gameSettings, finishEffect, 1.0f);
  co_await Wait(1.0f);
  // On a week's end the routine stops at the weekly page: no continue button is shown and no level
  // is loaded from here.
  if (isWeekEnd) {
    co_await Wait(0.5f);
    story::Show(weeklyPage);
    co_return;
  }
  story::Show(continueButton);
  co_await Wait(1.3f);
  story::LoadNextLevel(gameSettings.get(), 1);
}

}  // namespace NieceNeedsAdvice
