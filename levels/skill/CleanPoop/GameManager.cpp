/*
 * Offers several ways to finish one level: tapping away the items, or a button choice that starts
 * the mother's or the father's branch. The branches set walk flags that Update acts on each frame,
 * while their coroutines time the camera, animations and effects. They all meet in StartEnd, where
 * TakeWin decides whether the shared ending runs. Both walkers use the one walkPoint field, so a
 * branch that needs another destination has to replace it.
 */
#include "levels/skill/CleanPoop/GameManager.h"

#include "levels/skill/Common/SkillTemplate.h"
#include "platform/engine/Engine.h"

namespace CleanPoop {

namespace skill = kivo::skill;
namespace story = kivo::story;
using engine::Wait;

namespace {
constexpr float kMomWalkSpeed = 0.8f;
constexpr float kDadWalkSpeed = 1.0f;
constexpr float kMomTurn = 2.0f;
}  // namespace

GameManager::GameManager() {
  Expose("ButtonUIButtons1", &GameManager::ButtonUIButtons1);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("helpText", helpText);
  f("walls", walls);
  f("UIButton1", UIButton1);
  f("animFemale", animFemale);
  f("animMale", animMale);
  f("animBaby", animBaby);
  f("animCam", animCam);
  f("animFace", animFace);
  f("totalPoop", totalPoop);
  f("poopCleanEffect", poopCleanEffect);
  f("dadWalkEndPoint", dadWalkEndPoint);
  f("effect1", effect1);
  f("poopEffect", poopEffect);
  f("walkPoint", walkPoint);
}

void GameManager::Awake() {
  SkillLevel::Awake();
  story::ShowPaintedWall(walls);
}

engine::Routine GameManager::StartSequence() {
  co_await skill::WhileActive(tapToPlay);
  skill::Trigger(animBaby, "Start");
  skill::Trigger(animFemale, "Reaction");
  co_await Wait(1.2f);
  skill::Show(helpText);
}

void GameManager::OnPoopCleaned(engine::GameObject& poop) {
  skill::Hide(helpText);
  if (poopCleanEffect) {
    if (engine::GameObject* effect = engine::Instantiate(*poopCleanEffect)) {
      effect->transform().SetPosition(poop.transform().position());
      effect->SetActive(true);
    }
  }
  ++currentPoop;
  // Uses "at least", so taps beyond the total still reach StartEnd, where TakeWin has the say.
  if (currentPoop >= totalPoop) StartEnd(false);
}

void GameManager::ButtonUIButtons1(int val) {
  currentButton = val;
  skill::Hide(UIButton1);
  skill::PlayClick();
  // Values other than 1 and 2 only hide the buttons and play the click.
  if (val == 2) {
    StartCoroutine(FatherBranch());
  } else if (val == 1) {
    StartCoroutine(DiaperBranch());
  }
}

engine::Routine GameManager::DiaperBranch() {
  co_await engine::NextFrame();
  walkMom = true;
  rotateMom = true;
  // The ending starts at once, so the mother turns and walks while it plays.
  StartEnd(false);
}

engine::Routine GameManager::FatherBranch() {
  walkDad = true;
  // Replaced before the first wait, so the father's walk does not begin towards the old point.
  walkPoint = dadWalkEndPoint;
  co_await Wait(1.0f);
  skill::Trigger(animCam, "FocusMale");
  // Holds the father's animation back for as long as walkDad stays set, that is, while Update is
  // still walking him.
  co_await story::WhileSet(walkDad);
  skill::Trigger(animMale, "Start");
  co_await Wait(7.0f);
  skill::Hide(poopEffect);
  skill::Show(effect1);
  skill::Trigger(animCam, "FocusEnd");
  co_await Wait(3.0f);
  StartEnd(true);
}

void GameManager::StartEnd(bool afterFather) {
  if (TakeWin()) StartCoroutine(EndSequence(afterFather));
}

engine::Routine GameManager::EndSequence(bool afterFather) {
  co_await Wait(0.35f);
  skill::Trigger(animFace, "Happy");
  skill::Trigger(animFemale, "Happy");
  co_await Confetti(0.0f);
  // The pauses add up: after the father's branch on a level without isWeekEnd they make two
  // seconds, and with isWeekEnd after the other routes there is none.
  if (afterFather) co_await Wait(1.0f);
  if (!isWeekEnd) co_await Wait(1.0f);
  co_await ContinueThenAdvance(1.25f);
}

void GameManager::Update() {
  // The guard is needed because the position is read here; Walk is handed the reference itself.
  if (walkPoint) story::Turn(rotateMom, animFemale, walkPoint->transform().position(), kMomTurn);
  story::Walk(walkMom, animFemale, walkPoint, kMomWalkSpeed);
  story::Walk(walkDad, animMale, walkPoint, kDadWalkSpeed);
}

void EmojiPoop::OnMouseDown() {
  skill::PlayClick();
  // Hidden before it is counted, so the same item cannot be pressed again; its position can still
  // be read for the effect.
  gameObject().SetActive(false);
  if (GameManager* gm = GameManager::instance.get()) gm->OnPoopCleaned(gameObject());
}

}  // namespace CleanPoop
