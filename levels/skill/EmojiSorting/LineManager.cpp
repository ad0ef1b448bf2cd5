/*
 * Draws the tap form's line and tells the level which emojis it starts and ends on. A press on an
 * emoji reaches GameManager, which keeps it in itemIn; Hold then creates and extends the line, and
 * Release looks for an emoji under the finger.
 */
#include "levels/skill/EmojiSorting/LineManager.h"

#include "levels/skill/EmojiSorting/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"

namespace EmojiSorting {

using engine::Input;

void EmojiItem::OnMouseDown() {
  if (GameManager* gm = GameManager::instance.get()) gm->EmojiPressed(this);
}

void LineManager::Bind(engine::Fields& f) {
  f("activeline", activeline);
  f("lineController", lineController);
  f("cam", cam);
  f("obj", obj);
}

void LineManager::Update() {
  GameManager* gm = GameManager::instance.get();
  if (!gm || gm->stopDrawing) return;
  // Only the reference is dropped, so a line left from an earlier match stays in the scene while
  // Hold makes a new one.
  if (Input::GetMouseButtonDown(0)) activeline = nullptr;
  if (Input::GetMouseButton(0)) Hold();
  if (Input::GetMouseButtonUp(0)) Release();
}

bool LineManager::RayUnderFinger(engine::RaycastHit& hit) const {
  engine::Camera* camera = cam ? cam.get() : engine::Camera::main();
  return camera && engine::Physics::Raycast(camera->ScreenPointToRay(Input::mousePosition()), hit);
}

void LineManager::Hold() {
  engine::RaycastHit hit;
  if (!RayUnderFinger(hit)) return;
  // Made on the first hit rather than on the press, so a finger over nothing creates no line.
  if (!activeline && lineController) {
    if (engine::GameObject* made = engine::Instantiate(*lineController))
      activeline = made->GetComponent<kivo::LineController>();
  }
  if (obj) obj->transform().SetPosition(hit.point);
  if (!activeline) return;
  activeline->UpadateLine(hit.point);
  activeline->gameObject().SetActive(true);
}

void LineManager::Release() {
  engine::RaycastHit hit;
  if (!RayUnderFinger(hit)) return;
  GameManager* gm = GameManager::instance.get();
  EmojiItem* item = hit.collider ? hit.collider->gameObject().GetComponent<EmojiItem>() : nullptr;
  // A release counts only if an emoji was pressed before it.
  if (!gm || !gm->itemIn || !item) {
    HideActiveLine();
    activeline = nullptr;
    return;
  }
  // activeline must still be set here, because EmojiReleased colours or hides the line through it.
  gm->EmojiReleased(item);
}

void LineManager::HideActiveLine() {
  if (activeline) activeline->gameObject().SetActive(false);
}

}  // namespace EmojiSorting
