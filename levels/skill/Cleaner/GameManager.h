#pragma once

// The vacuum level: sub-levels one after the other in one scene. In a dirt sub-level the vacuum cleans
// the carpet (the painter reports every newly painted pixel row here) until more rows than
// `totalXValues` are clean; in a trash sub-level the trash the vacuum touches flies into the dustpan
// until none is left. Dots show the sub-levels done; after the last one the level-completed page's
// continue button loads `sceneToLoad`. No resume check, no overlay, the saved level is left alone.
//
//   {"name": "GameManager", "components": [{"type": "Cleaner.GameManager", "fields": {
//     "totalXValues": 40, "levelObj": ["Levels/Carpet", "Levels/Trash1", "Levels/Trash2"],
//     "spriteCircle": "Sprites/Cleaner/Circle", "spriteCircleStroke": "Sprites/Cleaner/CircleStroke",
//     "img": ["Canvas/Dots/Dot1", "Canvas/Dots/Dot2", "Canvas/Dots/Dot3"], "confiteeEffect": "Confetti",
//     "paintableobject": "Levels/Carpet/Rug", "levelCompletedPage": "Canvas/LevelCompleted",
//     "sceneToLoad": "TeachTheBaby",
//     "gameSettings": "settings/GameSettings"}}]}
//
// The vacuum drivers are in CarpetCleaner.h, the trash parts in Trash.h.

#include <memory>
#include <string>
#include <vector>

#include "flow/GameSettings.h"
#include "kit/paint/DBW_Paintable.h"
#include "kit/paint/DBW_Painter.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace Cleaner {

class GameManager : public engine::Component, public kivo::DBW_RowReceiver {
 public:
  static inline engine::Ref<GameManager> instance;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Start() override;

  // The dirt ratio again; past a clean carpet the dirt sub-level is done.
  void CarpetDirtRemoved() override;
  // No trash is left.
  void CarpetTrashRemoved();
  void LoadLevelCompleted();
  void UpdateLevelDots();
  void ButttonContinue();

  float RowFillRatio() const override { return currentTotalXValues; }
  float RowFillTotal() const override { return totalXValues; }
  void TakeRowList(const kivo::DBW_RowList& rows) override { xval = rows; }

  kivo::DBW_RowList xval = std::make_shared<std::vector<int32_t>>();
  float currentTotalXValues = 0.0f;
  float totalXValues = 100.0f;
  std::vector<engine::Ref<engine::GameObject>> levelObj;
  int level = 0;
  std::shared_ptr<engine::Sprite> spriteCircle;
  std::shared_ptr<engine::Sprite> spriteCircleStroke;
  std::vector<engine::Ref<engine::Image>> img;
  engine::Ref<engine::GameObject> confiteeEffect;
  engine::Ref<kivo::DBW_Paintable> paintableobject;
  bool isTrashRemoved = false;
  bool isCarpetDirtRemoved = false;
  engine::Ref<engine::GameObject> levelCompletedPage;
  std::string sceneToLoad;
  // The playing order, so that a fixed exit to a later level of the order goes on from there.
  std::shared_ptr<kivo::GameSettings> gameSettings;

 private:
  void Celebrate();
};

}  // namespace Cleaner
