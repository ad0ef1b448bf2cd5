#pragma once

#include <memory>
#include <string>

#include "flow/GameSettings.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

class XRayObj;

namespace XRay {

// The X-ray level: the mother walks to the scanner, the player drags the device over her, and the first
// hidden thing it touches shows its marker and then the win. A fixed-exit level: no resume check, no
// overlay; the continue button loads `sceneToLoad`.
class GameManager : public engine::Component {
 public:
  static inline engine::Ref<GameManager> instance;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;

  void ReachesForScanned();
  void DetectedObject();
  void EnableXRayScale();
  void LoadEffect();
  void LoadContinueButton();
  void ButtonContinue();

  std::shared_ptr<kivo::GameSettings> gameSettings;
  engine::Ref<engine::GameObject> scanningObj;
  engine::Ref<XRayObj> xRay;
  engine::Ref<engine::GameObject> finishEffect;
  engine::Ref<engine::GameObject> continueButton;
  std::string sceneToLoad;
};

}  // namespace XRay
