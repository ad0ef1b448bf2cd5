#pragma once

#include "kit/VirtualJoystick.h"
#include "levels/skill/Common/SkillLevel.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace IceCream {

class DragManager;
class FlavourContainer;
class IceCreemBall;

// Scoop ice cream from the tub into the bowl; once enough scoops have landed, top them from two bottles.
// The level is won when the bar of scoops is full.
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void OnDestroy() override;

  void OnIcreamDrop();
  void UpdateBar();
  void LoadFlavourMode();
  void StartFlavourPart();
  void CheckNextHelp();
  void DisableHelp();
  void OnDropFlavour();
  void DropThisIcreamToBown(IceCreemBall* ball);
  // Input components do nothing while the overlay shows.
  bool OverlayShows() const { return tapToPlay && tapToPlay->activeInHierarchy(); }

  engine::Ref<kivo::VirtualJoystick> joystic;
  engine::Ref<engine::GameObject> bowl;
  int icreamCount = 0;
  int flavourPoint = 0;
  int totalIceCreamToDrop = 3;
  int totalPoints = 3;
  bool useBottlePart = false;
  bool startFlavourPart = false;
  engine::Ref<engine::GameObject> iceFlavourGrp;
  engine::Ref<engine::Animator> animCam;
  engine::Ref<engine::GameObject> scoopHelp;
  engine::Ref<engine::GameObject> swipeOnlyHelp;
  engine::Ref<FlavourContainer> f1;
  engine::Ref<FlavourContainer> f2;
  engine::Ref<engine::GameObject> flavourHelp1;
  engine::Ref<engine::GameObject> flavourHelp2;
  engine::Ref<DragManager> dragManager;
  engine::Ref<engine::GameObject> dropPoint;

 private:
  void BeginPlay() override;
  engine::Routine EndSequence();
};

}  // namespace IceCream
