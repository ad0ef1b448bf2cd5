#include "levels/story/SelfCare/GameManager.h"

#include "flow/FlowScenes.h"
#include "flow/LevelEnd.h"
#include "flow/StaticData.h"
#include "levels/story/Common/StoryTemplate.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/prefs/PlayerPrefs.h"

namespace SelfCare {

namespace story = kivo::story;
using engine::PlayerPrefs;
using engine::Wait;
using kivo::StaticData;

namespace {
int Counter() {
  return PlayerPrefs::GetInt("SelfCareCounter", 1);
}
// Visits alternate between asking at once and asking whether more self-care is wanted.
void ToggleCounter() {
  PlayerPrefs::SetInt("SelfCareCounter", Counter() == 1 ? 2 : 1);
}
}  // namespace

GameManager::GameManager() {
  Expose("ButtonUIButtons", &GameManager::ButtonUIButtons);
  Expose("ButtonUIButton2", &GameManager::ButtonUIButton2);
  Expose("LoadButtons", &GameManager::LoadButtons);
  Expose("MakeDogFollow", &GameManager::MakeDogFollow);
  Expose("LoadNextLevel", &GameManager::LoadNextLevel);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("animChar", animChar);
  f("animFace", animFace);
  f("animCam", animCam);
  f("talkingBubble", talkingBubble);
  f("textTalkingBubble", textTalkingBubble);
  f("secondStr", secondStr);
  f("UIButtons1", UIButtons1);
  f("UIButtons2", UIButtons2);
  f("UIButtons3", UIButtons3);
  f("option1SceneToLoad", option1SceneToLoad);
  f("option2SceneToLoad", option2SceneToLoad);
  f("currentSceneId", currentSceneId);
  f("pointsToGo", pointsToGo);
  f("dogWalkPoint", dogWalkPoint);
}

void GameManager::Update() {
  if (runNow) story::PathWalkStep(animChar.get(), pointsToGo, pointCount, 1.5f, engine::Time::deltaTime());
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  story::SetBool(animCam, "In", true);
  co_await Wait(1.0f);
  story::Trigger(animChar, "Thinking");
  story::Trigger(animFace, "Thinking");
  co_await Wait(0.2f);
  if (Counter() == 2) {
    if (textTalkingBubble) textTalkingBubble->SetText(secondStr);
    story::Show(talkingBubble);
    co_await Wait(2.0f);
    story::Show(UIButtons2);
    co_return;
  }
  story::Show(talkingBubble);
  co_await Wait(2.0f);
  story::Show(UIButtons1);
}

const std::string& GameManager::OptionScene(int val) const {
  return val == 2 ? option2SceneToLoad : option1SceneToLoad;
}

// An option button of the first or the third row. Only options 1 and 2 name a scene; any other value
// leaves the rows as they are.
void GameManager::ButtonUIButtons(int val) {
  if (val != 1 && val != 2) {
    engine::Log::Warning("[SelfCare] option " + std::to_string(val) + " names no self-care scene");
    return;
  }
  isSelfCareChoose = true;
  currentSceneId = val;
  story::Hide(UIButtons3);
  story::PlayClick();
  story::Hide(UIButtons1);
  story::Hide(talkingBubble);
  StartCoroutine(EndSequence(val));
}

void GameManager::ButtonUIButton2(int val) {
  story::PlayClick();
  story::Hide(UIButtons2);
  story::Trigger(animFace, "Happy");
  if (val == 1) {
    Invoke("LoadButtons", 1.0f);
  } else {
    StartCoroutine(NoReallySequence());
  }
}

void GameManager::LoadButtons() {
  story::Show(UIButtons3);
}

void GameManager::MakeDogFollow() {
  if (kivo::DogBehaviour* dog = story::CallPuppy()) dog->WalkTo(dogWalkPoint ? &dogWalkPoint->transform() : nullptr);
}

// The chosen scene loads directly, at the level after this one.
engine::Routine GameManager::EndSequence(int val) {
  story::SetBool(animCam, "In", false);
  co_await Wait(0.35f);
  Invoke("MakeDogFollow", 0.2f);
  runNow = true;
  story::Trigger(animFace, "Happy");
  co_await Wait(1.5f);
  co_await story::Confetti(gameSettings, finishEffect, 1.5f);
  story::Show(continueButton);
  co_await Wait(1.5f);
  ToggleCounter();
  // The next level with the scene it plays, in one commit: a kill before that scene stores itself would
  // otherwise leave the hub saved at the game's level, and the hub played again there.
  StaticData::SetProgress(StaticData::GetLevel() + 1, OptionScene(val));
  kivo::FlowScenes::Load(OptionScene(val), gameSettings.get());
}

engine::Routine GameManager::NoReallySequence() {
  story::Hide(talkingBubble);
  co_await story::Confetti(gameSettings, finishEffect, 1.5f);
  story::Show(continueButton);
  co_await Wait(1.5f);
  ToggleCounter();
  LoadNextLevel(2);
}

void GameManager::LoadNextLevel(int l) {
  story::LoadNextLevel(gameSettings.get(), l);
}

// Quitting while the confetti shows does what the ending would have done, so the next start resumes at
// the chosen scene or after the skipped ones. The confetti object's own quit logic is off in this scene.
void GameManager::OnApplicationQuit() {
  if (!finishEffect || !finishEffect->activeInHierarchy()) return;
  if (!engine::FindObjectOfType<kivo::LevelEnd>()) {
    kivo::LevelEnd::EndEvent(gameSettings.get());
  } else {
    engine::Log::Error("Level End Found");
    // One that has not reported yet would lose its report with the quit.
    kivo::LevelEnd::EndEventOnQuit(gameSettings.get());
  }
  ToggleCounter();
  if (isSelfCareChoose) {
    StaticData::SetLevel(StaticData::GetLevel() + 1);
    if (currentSceneId == 1 || currentSceneId == 2) StaticData::SetLastScene(OptionScene(currentSceneId));
  } else if (gameSettings) {
    StaticData::SetLevel(StaticData::GetLevel() + 1);
    gameSettings->TryNextLevel();
  }
}

}  // namespace SelfCare
