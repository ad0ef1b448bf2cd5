/*
 * Lets the player draw strokes on a copied sheet of paper, then plays the animations that hang it
 * on the fridge. Update casts a ray from the pointer to the sheet and turns the hits into line
 * objects, while drag reports from the sheet run a separate timer that brings up the buttons. Done
 * closes drawing and starts the fridge sequence. The first drawing ends in a choice between a
 * second sheet and going on, and the second goes straight to the end. counterLevelTry decides
 * which sheet is copied and which of these endings follows.
 */
#include "levels/skill/DrawWithBabyMiniGame/GameManager.h"

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace DrawWithBabyMiniGame {

namespace skill = kivo::skill;
using engine::Input;
using engine::Wait;

namespace {
constexpr float kRayLength = 1000.0f;
// A stroke point closer than this (squared) to the last one adds nothing.
constexpr float kLeastPointStep = 0.001f;
// Seconds of drawing before Done is offered.
constexpr float kDrawTimeForDone = 0.5f;
}  // namespace

GameManager::GameManager() {
  Expose("LoadPaperToDraw", &GameManager::LoadPaperToDraw);
  Expose("ButtonClear", &GameManager::ButtonClear);
  Expose("ButtonDone", &GameManager::ButtonDone);
  Expose("ButtonPointerEnter", &GameManager::ButtonPointerEnter);
  Expose("ButtonPointerExit", &GameManager::ButtonPointerExit);
  Expose("RetryLevel", &GameManager::RetryLevel);
  Expose("ButtonContinue", &GameManager::ButtonContinue);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("help1", help1);
  f("paper1", paper1);
  f("paper2", paper2);
  f("animCam", animCam);
  f("rewardedButtons", rewardedButtons);
  f("ref1", ref1);
  f("ref2", ref2);
  f("buttonClear", buttonClear);
  f("buttonDone", buttonDone);
  f("followUp", followUp);
  f("camera", camera);
  f("neutralColor", neutralColor);
  f("lineWidth", lineWidth);
  f("lineRendererMaterial", lineRendererMaterial);
}

void GameManager::Start() {
  if (!camera) camera = engine::Camera::main();
  LoadPaperToDraw();
  SkillLevel::Start();
}

void GameManager::BeginPlay() {
  skill::Show(help1);
}

engine::Routine GameManager::StartSequence() {
  co_await skill::WhileActive(tapToPlay);
}

// A fresh copy of the sheet for this drawing, beside its template.
void GameManager::LoadPaperToDraw() {
  // The counter goes up once the first drawing is on the fridge, so ButtonClear before that copies
  // paper1 again, and RetryLevel after it copies paper2.
  const engine::Ref<engine::GameObject>& sheet = counterLevelTry <= 0 ? paper1 : paper2;
  if (!sheet) return;
  engine::Transform* parent = sheet->transform().parent();
  currentPaper = engine::Instantiate(*sheet, parent ? &parent->gameObject() : nullptr);
  if (!currentPaper) return;
  // Pointer rays are tested against this collider alone, so it has to be replaced together with
  // the sheet.
  surface = currentPaper->GetComponent<engine::Collider>();
  currentPaper->SetActive(true);
}

engine::Animator* GameManager::PaperAnimator() const {
  return currentPaper ? currentPaper->GetComponent<engine::Animator>() : nullptr;
}

bool GameManager::PointerOnSheet() {
  if (!camera || !surface) return false;
  // A hit also fills hitInfo, which StartLine and ExtendLine read, so both must run only after
  // this has returned true.
  return surface->Raycast(camera->ScreenPointToRay(Input::mousePosition()), hitInfo, kRayLength);
}

void GameManager::Update() {
  if (isOnButton || isDonePainting) return;
  // On the frame of a press both this and the next line run, so a new stroke gets its first point
  // at once.
  if (Input::GetMouseButtonDown(0) && PointerOnSheet()) StartLine();
  if (Input::GetMouseButton(0) && PointerOnSheet()) ExtendLine();
  if (Input::GetMouseButtonUp(0)) points.clear();
}

// A new stroke lies on the sheet where the finger went down, facing out of it.
void GameManager::StartLine() {
  engine::GameObject& stroke = engine::GameObject::Create("Line");
  // Being a child of the sheet, the stroke is hidden with it by ButtonClear and travels with it to
  // the fridge.
  stroke.transform().SetParent(&currentPaper->transform());
  stroke.transform().SetPosition(hitInfo.point);
  stroke.transform().SetForward(-hitInfo.normal);
  auto& simple = stroke.AddComponent<kivo::SimpleLine>();
  simple.SetColor(neutralColor);
  simple.SetWidth(lineWidth);
  if (lineRendererMaterial) simple.SetMaterial(lineRendererMaterial);
  line = &simple;
}

// The finger's point joins the stroke of the last press on a sheet (none before the first).
void GameManager::ExtendLine() {
  engine::Log::Info("RayCast Happen");
  if (!line) return;
  // Points are kept in the stroke's own space, where the sheet is the x-y plane. That is why z can
  // be dropped when the shape is built below.
  const engine::Vec3 p = line->transform().InverseTransformPoint(hitInfo.point);
  if (!points.empty()) {
    const engine::Vec3 step = points.back() - p;
    // The limit is a squared length: a step of 0.03 gives 0.0009 and is dropped, while 0.04 gives
    // 0.0016 and is kept. Without it a resting finger would add a point every frame, and the whole
    // shape is rebuilt for each point added.
    if (step.x * step.x + step.y * step.y + step.z * step.z <= kLeastPointStep) return;
  }
  points.push_back(p);
  std::vector<engine::Vec2> shape;
  shape.reserve(points.size());
  for (const engine::Vec3& q : points) shape.emplace_back(q.x, q.y);
  line->SetPoints(std::move(shape));
  line->SetColor(neutralColor);
}

void GameManager::PaperDrag() {
  // The first follower stands for the whole list: once it is active, the placing is skipped.
  // Followers are moved before they are shown, so they do not appear at an old position.
  if (!followUp.empty() && followUp.front() && !followUp.front()->activeSelf()) {
    const auto* drag = gameObject().GetComponent<DragManager>();
    for (const auto& follower : followUp) {
      if (!follower) continue;
      if (drag && drag->dragPoint) follower->transform().SetPosition(drag->dragPoint->transform().position());
      follower->SetActive(true);
    }
  }
  skill::Hide(help1);
  // Counts time spent dragging on the sheet, not time since the level began. At 0.02 s a frame,
  // Done appears after about 25 calls.
  pressTime += engine::Time::deltaTime();
  skill::Show(buttonClear);
  if (pressTime >= kDrawTimeForDone) skill::Show(buttonDone);
}

void GameManager::ButtonClear() {
  skill::Hide(buttonDone);
  // The new sheet is blank, so the wait for Done starts over.
  pressTime = 0.0f;
  skill::PlayClick();
  skill::Hide(currentPaper);
  LoadPaperToDraw();
  points.clear();
}

void GameManager::ButtonDone() {
  isDonePainting = true;
  skill::Hide(buttonClear);
  skill::Hide(buttonDone);
  StartCoroutine(AttachToFridge());
}

engine::Routine GameManager::AttachToFridge() {
  // PaperDrag does not look at isDonePainting. Taking the collider out keeps a further drag on the
  // sheet from bringing the buttons back.
  if (surface) surface->SetEnabled(false);
  co_await engine::NextFrame();
  if (engine::Animator* sheet = PaperAnimator()) sheet->SetTrigger("ShowPaper");
  skill::Trigger(animCam, "ShowPaper");
  co_await Wait(2.0f);
  // The trigger is Fridge1 for the first sheet and Fridge2 for the second, so the name has to be
  // built before the counter goes up below.
  if (engine::Animator* sheet = PaperAnimator()) sheet->SetTrigger("Fridge" + std::to_string(counterLevelTry + 1));
  skill::Trigger(animCam, "Fridge");
  co_await Wait(1.0f);
  co_await Confetti(1.5f);
  if (counterLevelTry <= 0) {
    ++counterLevelTry;
    skill::Show(rewardedButtons);
  } else {
    StartCoroutine(EndSequence());
  }
}

// After the rewarded ad: a second sheet on the table, the first stays on the fridge. The drawing time
// starts again, or Done would be offered at the first touch.
void GameManager::RetryLevel() {
  skill::Hide(buttonDone);
  skill::Hide(buttonClear);
  skill::Hide(finishEffect);
  skill::Hide(ref1);
  skill::Show(ref2);
  skill::Hide(rewardedButtons);
  LoadPaperToDraw();
  skill::Trigger(animCam, "Reset");
  isDonePainting = false;
  points.clear();
  // If a button was hidden with the pointer still on it and no exit followed, the flag would stay
  // set and Update would refuse to draw.
  isOnButton = false;
  pressTime = 0.0f;
}

void GameManager::ButtonContinue() {
  skill::PlayClick();
  StartCoroutine(EndSequence());
}

engine::Routine GameManager::EndSequence() {
  // Both ButtonContinue and the second fridge sequence start this coroutine; a run that does not
  // get the win stops before it can load a level.
  if (!TakeWin()) co_return;
  skill::Hide(rewardedButtons);
  co_await engine::NextFrame();
  skill::Show(continueButton);
  co_await Wait(1.5f);
  LoadNextLevel(1);
}

void PaperMan::OnMouseDrag() {
  if (GameManager* gm = GameManager::instance.get()) gm->PaperDrag();
}

}  // namespace DrawWithBabyMiniGame
