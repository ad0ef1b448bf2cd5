/*
 * Turns a press on its collider into CharClick(id) on the current ThirdScene manager; without one
 * the press is dropped.
 */
#include "levels/skill/ThirdScene/Collider3D.h"

#include "levels/skill/ThirdScene/GameManager.h"

void Collider3D::Bind(engine::Fields& f) {
  f("id", id);
}

void Collider3D::OnMouseDown() {
  ThirdScene::GameManager* gm = ThirdScene::GameManager::instance.get();
  if (!gm || !gm->talkingBubble || !gm->talkingBubble->activeInHierarchy()) return;
  gm->CharClick(id);
}
