/*
 * Runs a wall painting level in the colour picked earlier. Start chooses the wall object and brush
 * material by one shared index, and the brush is active only while the finger is down. The first
 * coverage report picks one of three endings: a delayed finish, an automatic one or the Done
 * button. Each of them makes the paint layer transparent, shows the continue button and loads the
 * next level after FinishSequence's two seconds.
 */
#include "levels/skill/ColoringWall/GameManager.h"

#include "platform/input/Input.h"

namespace ColoringWall {

namespace skill = kivo::skill;
using engine::Input;
using engine::Wait;

namespace {
constexpr float kPulseInterval = 0.25f;
// With the Done button switched off the level finishes by itself this long after the coverage.
constexpr float kDoneByItself = 1.0f;
}  // namespace

GameManager::GameManager() {
  delayBwtViberation = kPulseInterval;
  Expose("IsColoringCompleted", &GameManager::IsColoringCompleted);
  Expose("ButtonDone", &GameManager::ButtonDone);
  Expose("DoneEvent", &GameManager::DoneEvent);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("colorObj", colorObj);
  f("brushMaterial", brushMaterial);
  f("brushRenderer", brushRenderer);
  f("brushScript", brushScript);
  f("swipeHelp", swipeHelp);
  f("canvas", canvas);
  f("doneBtn", doneBtn);
  f("useConfitee", useConfitee);
  f("autoCompleted", autoCompleted);
}

DragManager* GameManager::dragManager() {
  return gameObject().GetComponent<DragManager>();
}

void GameManager::BeginPlay() {
  skill::Show(swipeHelp);
  // A scene can register the drag manager disabled, so that the brush does not follow the finger
  // until play begins.
  if (DragManager* drag = dragManager()) drag->SetEnabled(true);
}

void GameManager::Start() {
  SkillLevel::Start();
  // The index is checked against the walls only: a saved 7 with 5 walls becomes 0. The brush
  // materials may be fewer, so they get their own lookup below.
  _colour = skill::ColourIndexOrFirst(kivo::StaticData::GetPaintedColor(), colorObj.size(), "ColoringWall wall");
  if (auto* wall = skill::At(colorObj, _colour, "colorObj")) skill::Show(*wall);
  if (auto* material = skill::At(brushMaterial, _colour, "brushMaterial"); material && brushRenderer)
    brushRenderer->SetSharedMaterial(*material);
  if (gameSettings && gameSettings->useColoringLevelOnly) {
    if (canvas) canvas->SetEnabled(false);
    useConfitee = false;
    // Update does nothing while tapToPlay is active, so it has to be hidden here for painting to
    // work without the tap.
    skill::Hide(tapToPlay);
    BeginPlay();
  }
}

void GameManager::Update() {
  if (tapToPlay && tapToPlay->activeInHierarchy()) return;
  if (Input::GetMouseButton(0)) {
    HeavyPulse();
    skill::Hide(swipeHelp);
    skill::Show(brushScript);
  } else {
    skill::Hide(brushScript);
  }
}

void GameManager::IsColoringCompleted() {
  // The drag manager sends this message on every release with enough coverage, so later reports
  // must not start a second ending.
  if (isFinishedCalled) return;
  isFinishedCalled = true;
  // The automatic ending is left out because AutoCompleteIt plays its own confetti.
  if (useConfitee && !autoCompleted && !ConfettiOff()) {
    skill::PlayClip(kivo::eClipName::confitee);
    skill::Show(finishEffect);
  }
  // Tested first, so a disabled Done button takes precedence over autoCompleted; the level then
  // loads about 1 + 2 = 3 seconds after the report.
  if (gameSettings && gameSettings->disableDoneButton) {
    Invoke("DoneEvent", kDoneByItself);
  } else if (autoCompleted) {
    StartCoroutine(AutoCompleteIt());
  } else {
    skill::Show(doneBtn);
  }
}

// The paint layer made see-through: the finished colour underneath shows on the whole wall.
void GameManager::WallFinish() {
  auto* wall = skill::At(colorObj, _colour, "colorObj");
  engine::Renderer* renderer = wall && *wall ? (*wall)->GetComponent<engine::Renderer>() : nullptr;
  // The paint layer is the second material, so a renderer with fewer than two is left as it is.
  if (!renderer || renderer->materials().size() < 2) return;
  renderer->materials()[1]->SetColor("_Color", {1, 1, 1, 0});
}

void GameManager::ButtonDone() {
  skill::PlayClick();
  DoneEvent();
}

void GameManager::DoneEvent() {
  WallFinish();
  skill::Show(continueButton);
  StartCoroutine(FinishSequence());
}

engine::Routine GameManager::AutoCompleteIt() {
  isFinishedCalled = true;
  WallFinish();
  co_await Wait(0.35f);
  if (useConfitee) co_await Confetti(1.5f);
  skill::Show(continueButton);
  StartCoroutine(FinishSequence());
}

engine::Routine GameManager::FinishSequence() {
  co_await Wait(2.0f);
  LoadNextLevel(1);
}

}  // namespace ColoringWall
