#pragma once

#include "levels/skill/Common/SkillTemplate.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

// The carpet vacuum: while the finger is down it drives toward its target point, which the finger's
// motion steers inside the carpet's bounds; on release the target comes back to the vacuum.
//
//   {"type": "CarpetCleaner", "fields": {"moveTo": "VacuumTarget", "forwardSpeed": 2, "sensitivityX": 12,
//     "sensitivityY": 12, "androidConst": 0.03}}
class CarpetCleaner : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  engine::Ref<engine::GameObject> moveTo;
  float forwardSpeed = 2.0f;
  float sensitivityX = 12.0f;
  float sensitivityY = 12.0f;
  float androidConst = 0.03f;
  float iosConst = 0.03f;
  float mobileConst = 0.0f;
  engine::Vec3 moveToLastPos{0.0f};
  engine::Vec3 currentPos{0.0f};
  float delayBwtViberation = 0.25f;
  float lastViberate = kivo::skill::kNeverPulsed;
  int counter = 0;

 private:
  void Drive();
};
