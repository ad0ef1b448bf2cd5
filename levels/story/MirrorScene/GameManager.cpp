/*
 * Plays the mirror opening, asks a first question and, after its sad answer, a second one; both
 * paths end in FinishSequence. That routine marks the level as finished in the preferences, and
 * the opening reads the mark on a later visit to reset the story. So the two routines work
 * together through `IsFirstTime`, across visits.
 */
#include "levels/story/MirrorScene/GameManager.h"

#include "flow/StaticData.h"
#include "flow/TextData.h"
#include "levels/story/Common/StoryTemplate.h"
#include "platform/engine/Scene.h"
#include "platform/prefs/PlayerPrefs.h"

namespace MirrorScene {

namespace story = kivo::story;
using engine::PlayerPrefs;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUI1Option", &GameManager::ButtonUI1Option);
  Expose("ButtonUI2Option", &GameManager::ButtonUI2Option);
  Expose("ButtonContinue", &GameManager::ButtonContinue);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("animCamera", animCamera);
  f("animBelly", animBelly);
  f("animChar", animChar);
  f("animFace", animFace);
  f("textTalkingBubble", textTalkingBubble);
  f("forceLoadTapToPlay", forceLoadTapToPlay);
  f("talkingBubble1TextAfterCM", talkingBubble1TextAfterCM);
  f("talkingBubble", talkingBubble);
  f("UIButton1", UIButton1);
  f("talkingBubble2", talkingBubble2);
  f("UIButton2", UIButton2);
  f("failedPage", failedPage);
  f("sceneToLoad", sceneToLoad);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  story::SetBool(animCamera, "In", true);
  co_await Wait(1.0f);
  story::SetBool(animBelly, "In", true);
  co_await Wait(1.5f);
  story::SetBool(animCamera, "In", false);
  story::Trigger(animChar, "Suprise1");
  story::Trigger(animFace, "Surprise");
  co_await Wait(1.0f);
  // A first visit finds no key, gets the default 0 and skips the reset; after one finish the key
  // holds 1 and the story starts over. It runs before the bubble is shown, so the new text is in
  // place when the bubble appears. It also comes 1.0 + 1.5 + 1.0 = 3.5 seconds after the tap, so
  // leaving the scene earlier keeps the progress.
  if (PlayerPrefs::GetInt("IsFirstTime", 0) >= 1) ResetProgress();
  story::Show(talkingBubble);
  co_await Wait(1.0f);
  story::Show(UIButton1);
}

// The story starts over; level, scene to resume, coins, wall colour, bought items and switches stay.
void GameManager::ResetProgress() {
  // The level order hangs off the settings, so both are tested; without them the preferences below
  // are still reset.
  if (gameSettings && gameSettings->defaultLevelOrder) gameSettings->defaultLevelOrder->ResetAllUniqueLevelIdData();
  PlayerPrefs::SetInt("WeekNo", 0);
  // These two counters start at 1, the others at 0.
  PlayerPrefs::SetInt("SelfCareCounter", 1);
  PlayerPrefs::SetInt("PuzzleLevel", 1);
  PlayerPrefs::SetInt("IceCreamCounter", 0);
  PlayerPrefs::SetInt("IsBabyBorn", 0);
  kivo::StaticData::SetPuppySceneLoadCount(0);
  if (textTalkingBubble) textTalkingBubble->SetText(talkingBubble1TextAfterCM);
  if (gameSettings && gameSettings->talkingBubbleTextData) {
    // The label above changes just this visit's bubble; the shared text data gets the same words
    // together with this scene's name.
    gameSettings->talkingBubbleTextData->SetData(talkingBubble1TextAfterCM,
                                                 engine::SceneManager::GetActiveScene().name());
  }
}

void GameManager::ButtonUI1Option(int val) {
  story::PlayClick();
  story::Hide(UIButton1);
  story::Hide(talkingBubble);
  if (val == 1) {
    story::Trigger(animChar, "Happy");
    story::Trigger(animFace, "Happy");
    StartCoroutine(FinishSequence());
  } else if (val == 2) {
    story::Trigger(animChar, "Sad");
    story::Trigger(animFace, "Sad");
    // The sad answer isn't a failure: it leads through a second question to the same ending.
    StartCoroutine(SecondQuestion());
  }
}

engine::Routine GameManager::SecondQuestion() {
  // The opening left this flag on, so it has to go off for a second before turning it on can play
  // the belly again.
  story::SetBool(animBelly, "In", false);
  co_await Wait(1.0f);
  story::SetBool(animBelly, "In", true);
  co_await Wait(1.0f);
  story::Trigger(animChar, "Suprise2");
  story::Trigger(animFace, "Surprise");
  co_await Wait(1.0f);
  story::Show(talkingBubble2);
  co_await Wait(1.0f);
  // The row appears four seconds after the sad answer, one for each wait.
  story::Show(UIButton2);
}

// Every second answer ends the same way.
void GameManager::ButtonUI2Option(int) {
  story::PlayClick();
  story::Hide(UIButton2);
  story::Hide(talkingBubble2);
  story::Trigger(animChar, "Happy");
  story::Trigger(animFace, "Happy");
  StartCoroutine(FinishSequence());
}

engine::Routine GameManager::FinishSequence() {
  co_await Wait(1.0f);
  co_await story::Confetti(gameSettings, finishEffect, 1.0f);
  story::Show(continueButton);
  co_await Wait(1.0f);
  // Written before the load, because the scene and this routine with it may be gone afterwards. A
  // visit broken off before this point doesn't count as finished.
  PlayerPrefs::SetInt("IsFirstTime", 1);
  story::LoadNextLevel(gameSettings.get(), 1);
}

void GameManager::ButtonContinue() {
  story::PlayClick();
  // With the fail page visible the button replays this scene by its own name; otherwise it goes on
  // to `sceneToLoad`. A page that is active under a hidden parent counts as not visible.
  if (failedPage && failedPage->activeInHierarchy()) {
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name());
  } else {
    engine::SceneManager::LoadScene(sceneToLoad);
  }
}

}  // namespace MirrorScene
