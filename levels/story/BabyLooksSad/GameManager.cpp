#include "levels/story/BabyLooksSad/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"
#include "platform/prefs/PlayerPrefs.h"

namespace BabyLooksSad {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButtons1", &GameManager::ButtonUIButtons1);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("walls", walls);
  f("animFace", animFace);
  f("animFemale", animFemale);
  f("animBaby", animBaby);
  f("talkingBubbles1", talkingBubbles1);
  f("UIButtons1", UIButtons1);
  f("toyForKid", toyForKid);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("walkPoint", walkPoint);
  f("walkToDoor", walkToDoor);
}

void GameManager::Awake() {
  StoryScene::Awake();
  story::ShowPaintedWall(walls);
}

void GameManager::Start() {
  engine::PlayerPrefs::SetInt("PuzzleLevel", 1);
  StoryScene::Start();
}

void GameManager::Update() {
  story::Walk(walkToDoor, animFemale, walkPoint, 2.0f);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  story::Trigger(animBaby, "Start");
  co_await Wait(0.5f);
  story::Show(talkingBubbles1);
  co_await Wait(1.5f);
  story::Show(UIButtons1);
}

void GameManager::ButtonUIButtons1(int val) {
  story::PlayClick();
  story::Hide(talkingBubbles1);
  story::Hide(UIButtons1);
  StartCoroutine(EndSequence(val));
}

engine::Routine GameManager::EndSequence(int val) {
  if (val == 1) {
    co_await Wait(0.25f);
    story::Trigger(animBaby, "Claps");
    story::Trigger(animFace, "Happy");
    story::Show(toyForKid);
    co_await Wait(2.0f);
  } else if (val == 2) {
    walkToDoor = true;
    co_await Wait(1.0f);
  }
  co_await Wait(0.0f);
  story::Trigger(animFemale, "Claps");
  co_await story::Confetti(gameSettings, finishEffect, 1.5f);
  co_await Wait(1.0f);
  story::Show(continueButton);
  LevelFinish();
  co_await Wait(1.3f);
  story::LoadNextLevel(gameSettings.get(), 1);
}

}  // namespace BabyLooksSad
