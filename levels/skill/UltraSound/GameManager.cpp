/*
 * Plays the scan as one coroutine, then rests until an answer button starts a second one that
 * reacts, celebrates and advances. The saved counter is read at the start to pick the text and
 * raised only on destruction, so the value stays the same for the whole run.
 */
#include "levels/skill/UltraSound/GameManager.h"

#include "levels/skill/Common/SkillTemplate.h"
#include "platform/prefs/PlayerPrefs.h"

namespace UltraSound {

namespace skill = kivo::skill;
using engine::PlayerPrefs;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButtons1", &GameManager::ButtonUIButtons1);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("animFemale", animFemale);
  f("animMale", animMale);
  f("animDoctor", animDoctor);
  f("animFace", animFace);
  f("UIButtons1", UIButtons1);
  f("talkingBubble1", talkingBubble1);
  f("talkingBubble2", talkingBubble2);
  f("talkingBubble3", talkingBubble3);
  f("fetus", fetus);
  f("textBoyOrGirl", textBoyOrGirl);
}

engine::Routine GameManager::StartSequence() {
  co_await skill::WhileActive(tapToPlay);
  // The scene's own text is the boy's; the counter has not been flipped yet while this level runs.
  if (PlayerPrefs::GetInt(kKey, 0) % 2 == 1 && textBoyOrGirl) textBoyOrGirl->SetText("IT\u2019S A GIRL!!!");
  skill::Trigger(animDoctor, "Scan");
  co_await Wait(0.1f);
  skill::Show(fetus);
  skill::Trigger(animFemale, "Scan");
  skill::Trigger(animMale, "Scane");
  skill::Trigger(animFace, "Happy");
  co_await Wait(3.0f);
  skill::Hide(fetus);
  skill::Show(talkingBubble1);
  co_await Wait(1.5f);
  skill::Show(UIButtons1);
}

void GameManager::ButtonUIButtons1(int val) {
  skill::Hide(talkingBubble1);
  skill::Hide(UIButtons1);
  // The hides above run on every press, but only the first one starts EndSequence.
  if (_answered) return;
  _answered = true;
  skill::PlayClick();
  StartCoroutine(EndSequence(val));
}

engine::Routine GameManager::EndSequence(int val) {
  // Answer 1 shows bubble 2 and answer 2 shows bubble 3, reaching the confetti step after 0.2 +
  // 2.0 + 0.3 = 2.5 s; other values get there in 0.3 s with no bubble.
  if (val == 1 || val == 2) {
    co_await Wait(0.2f);
    skill::Show(val == 2 ? talkingBubble3 : talkingBubble2);
    co_await Wait(2.0f);
  }
  co_await Wait(0.3f);
  skill::Hide(talkingBubble2);
  skill::Hide(talkingBubble3);
  // Only a run that celebrated flips the gender for later scenes.
  if (!ConfettiOff()) isFinished = true;
  co_await Confetti(1.4f);
  co_await ContinueThenAdvance(1.4f);
}

void GameManager::OnDestroy() {
  // A missing key counts as 0, so the first celebrated run stores 1. Leaving earlier keeps the old
  // value.
  if (isFinished) PlayerPrefs::SetInt(kKey, PlayerPrefs::GetInt(kKey, 0) + 1);
}

}  // namespace UltraSound
