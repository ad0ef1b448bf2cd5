/*
 * Offers one choice and plays the mother's or the father's branch, both ending in EndSequence. The
 * branches only raise walkMom, rotateMom or walkDad; Update does the walking and turning from
 * those flags, with walkPoint as the one shared target. The answer is kept in currentButton
 * because the ending is timed by it, and isWeekEnd decides whether the scene stops on the weekly
 * page or loads the next level.
 */
#include "levels/story/ChangeDiaper/GameManager.h"

#include "levels/story/Common/StoryTemplate.h"

namespace ChangeDiaper {

namespace story = kivo::story;
using engine::Wait;

GameManager::GameManager() {
  Expose("ButtonUIButtons1", &GameManager::ButtonUIButtons1);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("walls", walls);
  f("animFemale", animFemale);
  f("animMale", animMale);
  f("animBaby", animBaby);
  f("animCam", animCam);
  f("UIButton1", UIButton1);
  f("finishEffect", finishEffect);
  f("continueButton", continueButton);
  f("currentButton", currentButton);
  f("walkPoint", walkPoint);
  f("dadWalkEndPoint", dadWalkEndPoint);
  f("effect1", effect1);
  f("poopEffect", poopEffect);
  f("weeklyPage", weeklyPage);
  f("isWeekEnd", isWeekEnd);
  f("walkMom", walkMom);
  f("rotateMom", rotateMom);
  f("walkDad", walkDad);
}

void GameManager::Awake() {
  StoryScene::Awake();
  story::ShowPaintedWall(walls);
}

// Both walks head for `walkPoint`; the father's branch points it at his end point first.
void GameManager::Update() {
  if (walkPoint) story::Turn(rotateMom, animFemale, walkPoint->transform().position(), 2.0f);
  story::Walk(walkMom, animFemale, walkPoint, 0.8f);
  story::Walk(walkDad, animMale, walkPoint, 1.0f);
}

engine::Routine GameManager::StartSequence() {
  co_await story::WhileActive(tapToPlay);
  story::Trigger(animBaby, "Start");
  story::Trigger(animFemale, "Reaction");
  co_await Wait(1.2f);
  story::Show(UIButton1);
}

void GameManager::ButtonUIButtons1(int val) {
  currentButton = val;
  story::Hide(UIButton1);
  story::PlayClick();
  if (val == 1) StartCoroutine(ChangeDiaper());
  if (val == 2) StartCoroutine(DadSequence());
}

// The mother keeps walking while the end runs.
engine::Routine GameManager::ChangeDiaper() {
  co_await Wait(0.0f);
  walkMom = true;
  rotateMom = true;
  StartCoroutine(EndSequence());
}

engine::Routine GameManager::DadSequence() {
  // The flag and the new target are both set before the first wait, so Update does not walk him
  // towards the mother's point in between.
  walkDad = true;
  walkPoint = dadWalkEndPoint;
  co_await Wait(1.0f);
  story::Trigger(animCam, "FocusMale");
  // The camera turns to him 1.0 s into the walk; if he has already arrived by then, this wait
  // passes at once.
  co_await story::WhileSet(walkDad);
  story::Trigger(animMale, "Start");
  co_await Wait(7.0f);
  story::Hide(poopEffect);
  story::Show(effect1);
  story::Trigger(animCam, "FocusEnd");
  co_await Wait(3.0f);
  StartCoroutine(EndSequence());
}

engine::Routine GameManager::EndSequence() {
  story::ConfettiNow(gameSettings.get(), finishEffect);
  // Only the father's branch holds the continue button back. Without a weekly page, the next level
  // loads 2.0 s after the confetti starts for answer 2 and 1.0 s after for answer 1.
  if (currentButton == 2) co_await Wait(1.0f);
  story::Show(continueButton);
  if (isWeekEnd) {
    story::Show(weeklyPage);
    co_return;
  }
  co_await Wait(1.0f);
  story::LoadNextLevel(gameSettings.get(), 1);
}

}  // namespace ChangeDiaper
