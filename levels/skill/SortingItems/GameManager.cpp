/*
 * Lets the player drag cans into two bins and shows the completion object once both hold exactly
 * the required number. A press on a can hands it to DragManager, which moves a drag point under
 * the pointer with the can as its child and, on release, tells the can to settle. Meanwhile
 * trigger events do the judging: the bin updates its list and asks GameManager to check both bins,
 * while the can notes whether that bin was of the wrong kind. The parts reach each other through
 * the static instances.
 */
#include "levels/skill/SortingItems/GameManager.h"

#include <algorithm>

#include "levels/skill/Common/SkillTemplate.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace SortingItems {

namespace skill = kivo::skill;
using engine::Input;

namespace {
constexpr int kCountSortingOrder = 3;
constexpr std::string_view kGreenTag = "GreenCan";
constexpr std::string_view kYellowTag = "YellowCan";
}  // namespace

// --- Bins ---

Checking::Checking() {
  Expose("OnTriggerEnter", &Checking::OnTriggerEnter);
  Expose("OnTriggerExit", &Checking::OnTriggerExit);
}

void Checking::Bind(engine::Fields& f) {
  f("id", id);
  f("CountText", CountText);
}

void Checking::Start() {
  if (CountText) CountText->SetSortingOrder(kCountSortingOrder);
}

void Checking::OnTriggerEnter(engine::Collider* other) {
  MyDrag* can = other ? other->gameObject().GetComponent<MyDrag>() : nullptr;
  if (!can || can->id != id) return;
  // A can that enters again without having left, for instance through a second collider, must not
  // be counted twice.
  if (std::find(cans.begin(), cans.end(), can) == cans.end()) cans.emplace_back(can);
  ShowCount();
  if (GameManager* gm = GameManager::instance.get()) gm->complete();
}

// A can taken out again: also checked, so taking an extra can out of a full bin completes the level.
void Checking::OnTriggerExit(engine::Collider* other) {
  MyDrag* can = other ? other->gameObject().GetComponent<MyDrag>() : nullptr;
  if (!can || can->id != id) return;
  std::erase(cans, engine::Ref<MyDrag>(can));
  ShowCount();
  if (GameManager* gm = GameManager::instance.get()) gm->complete();
}

void Checking::ShowCount() {
  // One can inside shows 2 and three show 0; a fourth of the same kind would show -1.
  if (CountText) CountText->SetText(std::to_string(kCansPerBin - static_cast<int>(cans.size())));
}

// --- The level ---

GameManager::GameManager() {
  Expose("complete", &GameManager::complete);
  Expose("DragToStartButton", &GameManager::DragToStartButton);
  Expose("ButtonContinue", &GameManager::ButtonContinue);
}

void GameManager::Bind(engine::Fields& f) {
  f("gameSettings", gameSettings);
  f("levelComplete", levelComplete);
  f("startbtn", startbtn);
  f("green", green);
  f("yellow", yellow);
}

void GameManager::Awake() {
  skill::EnterFixedExitLevel();
}

void GameManager::Start() {
  instance = this;
}

void GameManager::complete() {
  auto full = [](const engine::Ref<Checking>& bin) {
    return bin && static_cast<int>(bin->cans.size()) == Checking::kCansPerBin;
  };
  if (full(green) && full(yellow)) skill::Show(levelComplete);
}

void GameManager::DragToStartButton() {
  skill::Hide(startbtn);
}

void GameManager::ButtonContinue() {
  skill::PlayClick();
  skill::LoadNextLevel(gameSettings.get(), 1);
}

// --- Dragging ---

void DragManager::Bind(engine::Fields& f) {
  f("cam", cam);
  f("dragPoint", dragPoint);
  f("multiplier", multiplier);
}

void DragManager::Awake() {
  instance = this;
}

void DragManager::Update() {
  if (Input::GetMouseButtonDown(0)) {
    startDrag = true;
  } else if (!startDrag) {
    return;
  }
  if (Input::GetMouseButton(0)) {
    if (cam && dragPoint) {
      // Turning a screen point into a world point needs a depth; using the drag point's own keeps
      // it at the same distance from the camera while it follows the pointer.
      const float depth = cam->WorldToScreenPoint(dragPoint->transform().position()).z;
      const engine::Vec3 pointer = Input::mousePosition();
      dragPoint->transform().SetPosition(
          cam->ScreenToWorldPoint({pointer.x * multiplier, pointer.y * multiplier, depth}));
      if (dragObject) dragObject->transform().SetParent(&dragPoint->transform());
    }
  }
  if (Input::GetMouseButtonUp(0)) {
    startDrag = false;
    if (dragObject) {
      if (auto* can = dragObject->GetComponent<MyDrag>()) can->Release();
      dragObject->transform().SetParent(nullptr);
      // Clearing the reference ends the carry, so a later press on empty space moves the drag
      // point without a can.
      dragObject = nullptr;
    }
  }
}

// --- Cans ---

MyDrag::MyDrag() {
  Expose("OnTriggerEnter", &MyDrag::OnTriggerEnter);
}

void MyDrag::Bind(engine::Fields& f) {
  f("id", id);
}

void MyDrag::Start() {
  originalPos = transform().position();
  originalRotation = transform().localEulerAngles();
}

void MyDrag::OnMouseDown() {
  DragManager* drag = DragManager::instance.get();
  if (drag) drag->dragObject = &gameObject();
  // Physics must not pull on the can while it is carried; Release turns this off again.
  SetKinematic(true);
  engine::Camera* camera = engine::Camera::main();
  if (!drag || !camera) return;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), hit) || !hit.collider) return;
  engine::GameObject& struck = hit.collider->gameObject();
  // The pressed object is the default; when the ray from the main camera strikes something with a
  // can tag, that object is carried instead.
  if (struck.CompareTag(kGreenTag) || struck.CompareTag(kYellowTag)) drag->dragObject = &struck;
}

void MyDrag::OnMouseDrag() {
  if (GameManager* gm = GameManager::instance.get()) gm->DragToStartButton();
}

void MyDrag::OnTriggerEnter(engine::Collider* other) {
  auto* bin = other ? other->gameObject().GetComponent<Checking>() : nullptr;
  // Colliders without a bin leave the flag alone, and so does leaving a bin. A "Green" can passing
  // through the yellow bin gets true, then false on entering the green one, so it stays there when
  // let go.
  if (bin) reset = bin->id != id;
}

void MyDrag::Release() {
  if (reset) {
    transform().SetPosition(originalPos);
    transform().SetLocalEulerAngles(originalRotation);
  }
  SetKinematic(false);
}

void MyDrag::SetKinematic(bool kinematic) {
  if (auto* body = gameObject().GetComponent<engine::Rigidbody>()) body->SetIsKinematic(kinematic);
}

}  // namespace SortingItems
