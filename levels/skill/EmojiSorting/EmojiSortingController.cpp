/*
 * Turns a drag over one surface into a drawn line and judges whether it joins the two items of a
 * pair. Update sends the mouse to Press, Hold and Release: Press creates the line and notes the
 * first item, Hold adds points and previews the verdict by colour, and Release settles it. A set
 * _line means a drag is under way, so a press that misses the surface starts nothing. The results
 * leave through the three scene events.
 */
#include "levels/skill/EmojiSorting/EmojiSortingController.h"

#include <algorithm>
#include <limits>

#include "levels/skill/EmojiSorting/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"

namespace EmojiSorting {

using engine::Input;

namespace {
constexpr float kRayLength = 1000.0f;
// Points closer than this (squared) to the last one add nothing.
constexpr float kLeastPointStep = 0.001f;
constexpr float kWrongLineStays = 0.5f;

float SqrDistance(const engine::Vec3& a, const engine::Vec3& b) {
  const engine::Vec3 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}
}  // namespace

void EmojiSortingItem::Bind(engine::Fields& f) {
  f("correctOutline", correctOutline);
  f("incorrectOutline", incorrectOutline);
}

void EmojiSortingItem::Correct() {
  SetShown(correctOutline, true);
  SetShown(incorrectOutline, false);
}

void EmojiSortingItem::Incorrect() {
  SetShown(correctOutline, false);
  SetShown(incorrectOutline, true);
}

void EmojiSortingItem::Reset() {
  SetShown(correctOutline, false);
  SetShown(incorrectOutline, false);
}

void EmojiSortingController::ItemPair::Bind(engine::Fields& f) {
  f("item1", item1);
  f("item2", item2);
  // Read from the scene too, so a pair can start as joined and count towards success.
  f("done", done);
}

EmojiSortingController::EmojiSortingController() {
  Expose("EndSequence", &EmojiSortingController::EndSequence);
}

void EmojiSortingController::Bind(engine::Fields& f) {
  f("surface", surface);
  f("camera", camera);
  f("itemPairs", itemPairs);
  f("lineRendererMaterial", lineRendererMaterial);
  f("correctColor", correctColor);
  f("incorrectColor", incorrectColor);
  f("neutralColor", neutralColor);
  f("lineWidth", lineWidth);
  f("onPairDone", onPairDone.persistentCalls);
  f("onPairFail", onPairFail.persistentCalls);
  f("onSuccess", onSuccess.persistentCalls);
}

// The order lets Hold add the first point in the same frame in which Press made the line.
void EmojiSortingController::Update() {
  if (Input::GetMouseButtonDown(0)) Press();
  if (Input::GetMouseButton(0) && _line) Hold();
  if (Input::GetMouseButtonUp(0) && _line) Release();
}

bool EmojiSortingController::RayOnSurface(engine::RaycastHit& hit) const {
  engine::Camera* cam = camera ? camera.get() : engine::Camera::main();
  if (!surface || !cam || !surface->isActiveAndEnabled()) return false;
  // Casts against this one collider, so other colliders in front of it don't block the finger.
  return surface->Raycast(cam->ScreenPointToRay(Input::mousePosition()), hit, kRayLength);
}

void EmojiSortingController::Press() {
  engine::RaycastHit hit;
  if (!RayOnSurface(hit)) return;
  _hitInfo = hit;
  auto& lineObject = engine::GameObject::Create("Line", &surface->gameObject());
  lineObject.transform().SetPosition(hit.point);
  // Turns the line's local z axis along the surface normal, which leaves x and y lying in the
  // surface. Hold depends on this when it flattens the points.
  lineObject.transform().SetRotation(engine::math::LookRotation(-hit.normal));
  auto& line = lineObject.AddComponent<kivo::SimpleLine>();
  line.SetColor(neutralColor);
  line.SetWidth(lineWidth);
  line.SetMaterial(lineRendererMaterial);
  _line = &line;
  _points.clear();
  _selectedItem = ClosestItem(hit.point);
}

void EmojiSortingController::Hold() {
  engine::RaycastHit hit;
  if (!RayOnSurface(hit)) return;
  _hitInfo = hit;
  const engine::Vec3 local = _line->transform().InverseTransformPoint(hit.point);
  // The limit applies to a squared length, so the finger must move about 0.032 local units (0.032
  // squared is roughly 0.001) before a point is added and the colour is checked again.
  if (!_points.empty() && SqrDistance(_points.back(), local) <= kLeastPointStep) return;
  _points.push_back(local);
  std::vector<engine::Vec2> flat;
  flat.reserve(_points.size());
  // Depth can be dropped because local z runs along the normal at the press; on a flat surface it
  // stays near zero.
  for (const auto& p : _points) flat.emplace_back(p.x, p.y);
  _line->SetPoints(std::move(flat));

  const EmojiSortingItem* nearest = ClosestItem(hit.point);
  if (nearest == _selectedItem.get()) {
    ColourLine(neutralColor);
  } else if (const ItemPair* pair = PairFromItem(nearest); pair && pair->Holds(_selectedItem.get())) {
    ColourLine(correctColor);
  } else {
    ColourLine(incorrectColor);
  }
}

void EmojiSortingController::Release() {
  // Uses the last point that hit the surface, so a finger lifted outside it is judged by where it
  // was last seen on it.
  _selectedItem2 = ClosestItem(_hitInfo.point);
  EmojiSortingItem* first = _selectedItem.get();
  EmojiSortingItem* second = _selectedItem2.get();
  ItemPair* pair = PairFromItem(second);
  // Has to come before the pair test: a pair holds both of its own items, so a line from an emoji
  // back to itself would otherwise count as joined. It also catches the case where no item was
  // found at all.
  if (second == first) {
    ColourLine(neutralColor);
    if (first) first->Reset();
    engine::Destroy(&_line->gameObject());
  } else if (pair && pair->Holds(first)) {
    ColourLine(correctColor);
    // Set before the check below, or the last pair would never complete the set: with two of three
    // already done, this release makes it three.
    pair->done = true;
    onPairDone.Invoke();
    if (std::all_of(itemPairs.begin(), itemPairs.end(), [](const ItemPair& p) { return p.done; })) onSuccess.Invoke();
    if (first) first->Correct();
    if (second) second->Correct();
  } else {
    ColourLine(incorrectColor);
    onPairFail.Invoke();
    if (first) first->Incorrect();
    if (second) second->Incorrect();
    // The coroutine gets its own references, because _line is cleared just below and a new drag
    // may replace the selected items during the wait.
    StartCoroutine(RemoveIncorrect(_line, _selectedItem, _selectedItem2));
  }
  // Ends the drag without removing the line, so a correct one stays on the surface.
  _line = nullptr;
  _points.clear();
}

void EmojiSortingController::ColourLine(const engine::Color& color) {
  if (_line) _line->SetColor(color);
}

engine::Routine EmojiSortingController::RemoveIncorrect(engine::Ref<kivo::SimpleLine> line,
                                                        engine::Ref<EmojiSortingItem> item1,
                                                        engine::Ref<EmojiSortingItem> item2) {
  co_await engine::Wait(kWrongLineStays);
  // Each reference is tested again, since the objects may have gone during the wait.
  if (item1) item1->Reset();
  if (item2) item2->Reset();
  if (line) engine::Destroy(&line->gameObject());
}

void EmojiSortingController::EndSequence() {
  if (GameManager* gm = GameManager::instance.get()) gm->EndSequenceNow();
}

// There is no distance limit: a press far from every emoji still picks the nearest one, and null
// means that no item was found to compare. Squared distances rank the same as real ones (4 against
// 9 for 2 against 3), so no root is taken.
EmojiSortingItem* EmojiSortingController::ClosestItem(const engine::Vec3& point) const {
  EmojiSortingItem* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const auto& pair : itemPairs) {
    for (EmojiSortingItem* item : {pair.item1.get(), pair.item2.get()}) {
      if (!item) continue;
      const float d = SqrDistance(item->transform().position(), point);
      if (d < bestDistance) {
        bestDistance = d;
        best = item;
      }
    }
  }
  return best;
}

// Returns the first pair that holds the item, so an emoji should belong to one pair only; in a
// second pair its partner would never be matched from here. The pointer leads into itemPairs and
// doesn't outlast a change to that vector.
EmojiSortingController::ItemPair* EmojiSortingController::PairFromItem(const EmojiSortingItem* item) {
  if (!item) return nullptr;
  for (auto& pair : itemPairs)
    if (pair.Holds(item)) return &pair;
  return nullptr;
}

}  // namespace EmojiSorting
