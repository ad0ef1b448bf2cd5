#pragma once

#include <vector>

#include "kit/paint/DBW_PaintTriggers.h"
#include "levels/skill/Common/PaintLevel.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace DoNail {

// The nail brush: it flies from nail to nail and paints with its painting object while that shows.
class NailBrush : public engine::Component {
 public:
  NailBrush();
  void Bind(engine::Fields& f) override;
  void Update() override;

  void MoveTo(engine::GameObject* point);
  void SetBrushColor(const engine::Color& color);
  void SetBlendShapTo(float value);

  engine::Ref<engine::SkinnedMeshRenderer> skin;
  engine::Ref<engine::GameObject> main;
  engine::Ref<engine::GameObject> moveToPoint;
  float forwardSpeed = 0.0f;
  bool moveTo = false;
};

// A polish bottle: tapped while the bubble asks, it rises and hands its colour to its brush.
class NailPolishBottle : public engine::Component, public engine::ColliderPointerHandler {
 public:
  NailPolishBottle();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void OnMouseDown() override;
  // The end of the rising clip.
  void OnNailPolishUp();

  engine::Ref<NailBrush> brush;
  engine::Color color;
  engine::Ref<kivo::DBW_PaintBetween> pB;
  engine::Ref<engine::Renderer> renderer;
};

// A data holder of a nail's counter objects; nothing in the level reads it.
class Nail : public engine::Component {
 public:
  void Bind(engine::Fields& f) override { f("counters", counters); }
  std::vector<engine::Ref<engine::GameObject>> counters;
};

// Carries an object under the finger while it is held.
class DragManager : public kivo::skill::PaintDragManager {
 public:
  DragManager() : PaintDragManager(WithoutReleaseCheck{}) {}
};

}  // namespace DoNail
