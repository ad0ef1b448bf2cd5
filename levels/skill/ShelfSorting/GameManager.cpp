/*
 * Sorts items by swapping two at a time until each listed place holds a single kind. A press on a
 * DragObject reaches OnItemTapped, where the first tap selects and the second swaps positions.
 * Checking records in cans the items that enter and leave its trigger. Both swaps and entries call
 * CheckLevelComplete, which reads those lists and starts EndSequence through TakeWin.
 */
#include "levels/skill/ShelfSorting/GameManager.h"

#include <algorithm>

#include "levels/skill/Common/SkillTemplate.h"
#include "platform/engine/Log.h"
#include "platform/render/Material.h"

namespace ShelfSorting {

namespace skill = kivo::skill;
using engine::Wait;
using kivo::eClipName;

namespace {
// A place with fewer items holds back the win, so one emptied during a swap doesn't pass as
// sorted.
constexpr size_t kLeastPerPlace = 2;
}  // namespace

GameManager::GameManager() {
  Expose("CheckLevelComplete", &GameManager::CheckLevelComplete);
  Expose("DragToStartButton", &GameManager::DragToStartButton);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("forceLoadTapToPlay", forceShowTapToPlay);
  f("startbtn", startbtn);
  f("tapRect", tapRect);
  f("listOfSlots", listOfSlots);
}

void GameManager::BeginPlay() {
  skill::Show(startbtn);
  skill::Show(tapRect);
}

void GameManager::DragToStartButton() {
  skill::Hide(tapRect);
  skill::Hide(startbtn);
}

void GameManager::OnItemTapped(DragObject& item) {
  if (tapToPlay && tapToPlay->activeSelf()) return;
  skill::PlayClick();
  ++onClick;
  // onClick is 1 while an item is selected and 0 after a swap. If the selected object is gone, the
  // count is put back to 1 and this tap becomes a new first one.
  if (onClick == 1 || !dragobject) {
    onClick = 1;
    DragToStartButton();
    dragobject = &item.gameObject();
    lastHighlightObj = &item;
    item.Outline(true);
    return;
  }
  // The second tap: the two swap places (a tap on the selected item swaps it with itself).
  engine::Transform& selected = dragobject->transform();
  const engine::Vec3 from = selected.position();
  selected.SetPosition(item.transform().position());
  item.transform().SetPosition(from);
  dragobject = &item.gameObject();
  onClick = 0;
  // The cans lists are updated in the trigger callbacks, not by the swap itself, so OnTriggerEnter
  // repeats this check when an item arrives.
  CheckLevelComplete();
  if (lastHighlightObj) lastHighlightObj->Outline(false);
}

void GameManager::CheckLevelComplete() {
  for (const auto& place : listOfSlots)
    if (!place || place->cans.size() < kLeastPerPlace || !place->OfOneKind()) return;
  if (TakeWin()) StartCoroutine(EndSequence());
}

engine::Routine GameManager::EndSequence() {
  co_await Wait(0.5f);
  skill::Show(finishEffect);
  skill::PlayClip(eClipName::confitee);
  co_await Wait(1.5f);
  co_await ContinueThenAdvance(1.5f);
}

DragObject::DragObject() {
  Expose("originalPosition", &DragObject::originalPosition);
}

void DragObject::Bind(engine::Fields& f) {
  f("id", id);
  f("origPos", origPos);
  f("ren", ren);
  f("outlineWidth", outlineWidth);
}

void DragObject::OnMouseDown() {
  if (GameManager* gm = GameManager::instance.get()) gm->OnItemTapped(*this);
}

void DragObject::Outline(bool on) {
  // An item without an id gets no outline, though it can still be selected and swapped.
  if (id.empty() || !ren) return;
  for (const auto& material : ren->materials())
    if (material) material->SetFloat("_OutlineWidth", on ? outlineWidth : 0.0f);
}

void DragObject::originalPosition() {
  transform().SetPosition(origPos);
}

Checking::Checking() {
  Expose("OnTriggerEnter", &Checking::OnTriggerEnter);
  Expose("OnTriggerExit", &Checking::OnTriggerExit);
}

void Checking::OnTriggerEnter(engine::Collider* other) {
  DragObject* item = other ? other->gameObject().GetComponent<DragObject>() : nullptr;
  // An item already listed isn't added again, so the size of cans counts different items, as the
  // minimum per place requires.
  if (!item || std::find(cans.begin(), cans.end(), engine::Ref<DragObject>(item)) != cans.end()) return;
  cans.emplace_back(item);
  if (GameManager* gm = GameManager::instance.get()) gm->CheckLevelComplete();
}

void Checking::OnTriggerExit(engine::Collider* other) {
  DragObject* item = other ? other->gameObject().GetComponent<DragObject>() : nullptr;
  if (!item) return;
  engine::Log::Info("Id is " + item->id);
  // No win check follows a removal; the next entry or swap makes it.
  std::erase(cans, engine::Ref<DragObject>(item));
}

bool Checking::OfOneKind() const {
  // Points at the first id that isn't empty, and the later ones are compared with it. Items
  // without an id are passed over: "Star", none, "Star" is one kind, while "Star", "Moon" is not.
  // A place with no ids at all also counts as one kind.
  const std::string* kind = nullptr;
  for (const auto& can : cans) {
    if (!can || can->id.empty()) continue;
    if (!kind) {
      kind = &can->id;
    } else if (can->id != *kind) {
      return false;
    }
  }
  return true;
}

}  // namespace ShelfSorting
