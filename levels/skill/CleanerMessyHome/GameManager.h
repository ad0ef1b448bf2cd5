#pragma once

#include <vector>

#include "levels/skill/Cleaner/CarpetCleaner.h"
#include "levels/skill/Common/SkillLevel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"

namespace CleanerMessyHome {

class TidyUp;

// Tidy the room: tapped things fly back to their places, and the vacuum cleans the rug until the
// coverage counter on this object completes.
//
//   {"type": "CleanerMessyHome.GameManager", "fields": {"tidyUp": ["Items/Toy"], "helpTap": "Canvas/HelpTap",
//     "helpSwipe": "Canvas/HelpSwipe", "controls": "Canvas/Controls", "cleaner": "Vacuum",
//     "fillBar": "Canvas/BarFrame/FillBar", "cleanRug": "Rug/Clean", "unCleanRug": "Rug/Dirty", ...}}
class GameManager : public kivo::skill::SkillLevel<GameManager>, public Cleaner::SwipeHelpOwner {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  // The carpet cleaner hides this level's swipe hint once the vacuum has been moved.
  engine::GameObject* HelpSwipe() const override { return helpSwipe.get(); }

  void CheckForTidyUpComplete();
  void IsColoringCompleted();
  void ButtonDone();

  std::vector<engine::Ref<TidyUp>> tidyUp;
  engine::Ref<engine::GameObject> helpTap;
  engine::Ref<engine::GameObject> helpSwipe;
  engine::Ref<engine::GameObject> controls;
  engine::Ref<engine::GameObject> cleaner;
  engine::Ref<engine::Image> fillBar;
  bool autoComplete = false;
  engine::Ref<engine::GameObject> cleanRug;
  engine::Ref<engine::GameObject> unCleanRug;

 private:
  void BeginPlay() override;
  void ShowVacuum();
  void Fill(float amount);
  engine::Routine StartDoneSequence();
  engine::Routine AutoCompletIt();
  engine::Routine StartEndSequence();
};

// A thing out of place: a tap sends it along its path, ever faster once it has reached the first point,
// and it is put away (hidden) at the end.
//
//   {"type": "CleanerMessyHome.TidyUp", "fields": {"pointsToGo": ["Items/Toy/P1", "Items/Toy/P2"], "fSpeed": 2}}
class TidyUp : public engine::Component, public engine::ColliderPointerHandler {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;
  void OnMouseDown() override;

  std::vector<engine::Ref<engine::GameObject>> pointsToGo;
  int currentPoint = 0;
  float fSpeed = 2.0f;
  bool makeItGo = false;
  float waitEachPoint = 0.5f;
};

}  // namespace CleanerMessyHome
