#pragma once

// The ambulance level: holding a finger drives (the road scrolls toward the camera while the ambulance
// keeps its depth), the joystick or the arrow keys steer across three lanes, and some seconds in the
// hospital joins the road; crossing its line glides the ambulance to the door and wins. The first touch
// of a car is forgiven, the next one crashes and fails; the retry reloads the scene.
//
//   {"name": "GameManager", "components": [{"type": "DrivingHospital.GameManager", "fields": {
//     "gameSettings": "settings/GameSettings", "tapToPlay": "Canvas/TapToPlay", "bar": "Canvas/Bar/Fill",
//     "finishEffect": "WinEffect", "continueButton": "Canvas/ContinueButton", "failedPage": "Canvas/FailedPage",
//     "continueBtnImage": "Canvas/ContinueButton", "textRetryAgain": "Canvas/ContinueButton/Text", ...,
//     "tapAndSwipeHelp": "Canvas/Help", "controls": "Canvas/Controls", "controlsCanvas": "Canvas/Controls",
//     "setSpeed": 10, "listSets": ["Road/Set1", "Road/Set2"], "hospitalSet": "Road/HospitalSet",
//     "hospitalSet2": "Road/HospitalSet2", "cars": ["Traffic/Car1", ...], "InvokeWithDelay": true,
//     "textFlyer": ["Canvas/Flyers/Flyer1", ...]}}]}
//
// The ambulance (DrivingController), the cars (AI), the road segments (Set), the hospital (Hospital) and
// the chase camera (CameraController) are in DrivingController.h.

#include <vector>

#include "levels/skill/Common/SkillLevel.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"

namespace DrivingHospital {

class AI;
class Set;

class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  GameManager();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  // A segment that fell behind goes ahead of the last one (the hospital's two pieces first, once asked).
  void ReachedSet(engine::GameObject& set);
  // A car that fell behind reappears ahead of the car furthest ahead, in a random lane.
  void ReachedCarSet(engine::GameObject& car);
  void UpdateBar();
  void HospitalReached();
  void ShowFailedByDelay();
  void ButtonDone();
  void DisableSiren();
  void LoadHospital();
  static float GetRandomV();

  engine::Ref<engine::Image> continueBtnImage;
  engine::Ref<engine::Image> doneBtnImg;
  engine::Ref<engine::Text> textRetryAgain;
  engine::Ref<engine::Text> textDone;
  bool gameStarted = false;
  engine::Ref<engine::GameObject> tapAndSwipeHelp;
  engine::Ref<engine::GameObject> controls;
  engine::Ref<engine::Canvas> controlsCanvas;
  float setSpeed = 10.0f;
  std::vector<engine::Ref<engine::GameObject>> listSets;
  engine::Ref<engine::GameObject> hospitalSet;
  engine::Ref<engine::GameObject> hospitalSet2;
  std::vector<engine::Ref<engine::GameObject>> cars;
  engine::Ref<engine::GameObject> lastSet;
  engine::Ref<engine::GameObject> lastCar;
  bool InvokeWithDelay = true;
  bool loadHospital = false;
  bool isHospitalReached = false;

 private:
  void BeginPlay() override;
  void LayOutRoad();
  void LayOutTraffic();
  // Places `piece` one segment length ahead of the segment furthest ahead, which it becomes.
  void PlaceAhead(engine::GameObject& piece);
};

}  // namespace DrivingHospital
