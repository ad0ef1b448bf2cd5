#pragma once

#include "kit/VirtualJoystick.h"
#include "levels/skill/Common/SkillLevel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace PutBabyToSleep {

// The sleep level: small sideways strokes close the baby's eyes, the joystick rocks the crib, and the baby
// falls asleep once the eyes are closed and no stroke has come for three seconds.
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  static constexpr float kQuietSeconds = 3.0f;

  void Bind(engine::Fields& f) override;
  void Update() override;

  engine::Ref<engine::GameObject> help;
  engine::Ref<engine::GameObject> helpText;
  engine::Ref<engine::GameObject> controls;
  engine::Ref<engine::Transform> crip;
  float rotationVal = 0.0f;
  engine::Ref<kivo::VirtualJoystick> virtualJoysticlk;
  float clamSpeed = 0.0f;
  engine::Ref<engine::SkinnedMeshRenderer> babyEyeBlendShape;
  float lastTimeEyeClosed = 0.0f;
  bool isBabySlept = false;
  float swipeRange = 0.25f;

 private:
  engine::Routine StartSequence() override;
  engine::Routine CompletionSequence();
  float Eyes() const;
  void Stroke();
  void Rock();
};

}  // namespace PutBabyToSleep
