#pragma once

#include "kit/LineController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace EmojiSorting {

// An emoji of the older form; the two of a pair share their `id`. A press on it starts a pairing.
class EmojiItem : public engine::Component, public engine::ColliderPointerHandler {
 public:
  void Bind(engine::Fields& f) override { f("id", id); }
  void OnMouseDown() override;

  int id = 0;
};

// The older form's line drawer: a line wherever the finger goes, handed to the level on release over an
// emoji.
class LineManager : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;

  engine::Ref<kivo::LineController> activeline;
  engine::Ref<engine::GameObject> lineController;
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::GameObject> obj;

  void HideActiveLine();

 private:
  bool RayUnderFinger(engine::RaycastHit& hit) const;
  void Hold();
  void Release();
};

}  // namespace EmojiSorting
