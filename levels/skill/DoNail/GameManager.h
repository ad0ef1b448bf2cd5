/*
 * Declares the level controller that ties the polish bottles, the brush, the paint scripts and the
 * progress bar together. The per-nail lists are parallel: one index, currentNailId, picks the
 * point, the coverage target and the dummy nail, so their entries must be in the same order.
 */
#pragma once

#include <vector>

#include "kit/ColoringHelper.h"
#include "kit/VirtualJoystick.h"
#include "kit/paint/DBW_Paintable.h"
#include "levels/skill/Common/SkillLevel.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"

namespace DoNail {

class NailPolishBottle;

// Paint the nails one by one: pick a polish, then steer the brush over each nail until its coverage
// reaches its target. One of the two self-care levels: it offers the other one as a bonus.
class GameManager : public kivo::skill::SkillLevel<GameManager>, public kivo::IEachHitColoring {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

  void NailPolishChoose(NailPolishBottle* bottle);
  void BrushReached();
  void EachHitColoring() override;
  // Does nothing, but the constructor exposes it by name, so removing it means removing that line
  // too.
  void IsColoringCompleted() {}
  void ButtonDone();
  void DoneEvent();
  engine::Routine AddFewMore();

  engine::Ref<engine::GameObject> talkingBubble1;
  engine::Ref<kivo::ColoringHelper> helper;
  std::vector<engine::Ref<engine::GameObject>> nailsPoint;
  std::vector<engine::Ref<kivo::DBW_Paintable>> paintsScripts;
  std::vector<float> fillValuesForNail;
  // Only the last entry is read, as the level at which AddFewMore stops topping up the bar.
  std::vector<float> fillValuesForNailActual;
  std::vector<engine::Ref<engine::Renderer>> dummyNail;
  engine::Ref<engine::Renderer> nail;
  engine::Ref<engine::Animator> animChar;
  engine::Ref<NailPolishBottle> nailPolish;
  engine::Ref<engine::GameObject> moveTo;
  // Taken from the nail's point on arrival; the steering limits and the brush's resting height are
  // both measured from it.
  engine::Vec3 nailPolishStartPos{0.0f};
  engine::Vec2 boundaryX{0.1f, 0.1f};
  // Limits movement along world z, despite the Y in its name.
  engine::Vec2 boundaryY{0.1f, 0.1f};
  float brushDownValue = 0.0f;
  engine::Vec3 currentPos{0.0f};
  float sensitivityX = 12.0f;
  float sensitivityY = 12.0f;
  float mobileConst = 1.0f;
  float forwardSpeed = 4.0f;
  float currentBlendShap = 0.0f;
  // Stays at -1 until the brush first arrives, and EachHitColoring does nothing while it is
  // negative.
  int currentNailId = -1;
  engine::Ref<kivo::VirtualJoystick> joystics;
  engine::Ref<engine::Canvas> controlCanvas;

 private:
  engine::Routine StartSequence() override;
  engine::Routine EndSequence();
  void Steer();
  void PressShape(float motionY);
  engine::Vec3 SteeredTarget() const;
  void ShowDummy(int nailId);
  void NextNail();
  void LastNail();
};

}  // namespace DoNail
