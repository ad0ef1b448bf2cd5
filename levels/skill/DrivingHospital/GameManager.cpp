/*
 * Keeps a small stock of road pieces and cars circulating in front of the ambulance, and settles
 * how the level is won. Start spaces both out along z, then ReachedSet and ReachedCarSet move one
 * piece at a time to the front, with lastSet and lastCar marking where the front is. LoadHospital
 * only raises a flag, and the next ReachedSet uses it up. HospitalReached switches the bar from
 * UpdateBar to Update, hides the controls and times the way to the next scene.
 */
#include "levels/skill/DrivingHospital/GameManager.h"

#include <algorithm>
#include <array>

#include "levels/skill/Common/SkillTemplate.h"
#include "levels/skill/DrivingHospital/DrivingController.h"
#include "platform/engine/Random.h"

namespace DrivingHospital {

namespace skill = kivo::skill;
using kivo::eClipName;

namespace {
constexpr std::array<float, 3> kLanes{0.6f, 0.0f, -0.6f};
constexpr float kCarHeight = 0.41f;
constexpr float kSetLength = 20.0f;
constexpr float kCarSpacing = 8.0f;
constexpr float kFirstCarAhead = 8.0f;
constexpr size_t kCarsPlaced = 10;
constexpr float kHeldSecondsForFullBar = 17.0f;
constexpr float kArrivalFillPerFrame = 0.01f;
}  // namespace

// The strings matter: Invoke below asks for "LoadHospital" and "DisableSiren" by these names, so a
// rename has to change both places.
GameManager::GameManager() {
  Expose("ButtonDone", &GameManager::ButtonDone);
  Expose("DisableSiren", &GameManager::DisableSiren);
  Expose("LoadHospital", &GameManager::LoadHospital);
}

void GameManager::Bind(engine::Fields& f) {
  BindTemplate(f);
  f("continueBtnImage", continueBtnImage);
  f("doneBtnImg", doneBtnImg);
  f("textRetryAgain", textRetryAgain);
  f("textDone", textDone);
  f("tapAndSwipeHelp", tapAndSwipeHelp);
  f("controls", controls);
  f("controlsCanvas", controlsCanvas);
  f("setSpeed", setSpeed);
  f("listSets", listSets);
  f("hospitalSet", hospitalSet);
  f("hospitalSet2", hospitalSet2);
  f("cars", cars);
  f("InvokeWithDelay", InvokeWithDelay);
}

void GameManager::BeginPlay() {
  gameStarted = true;
  skill::Show(tapAndSwipeHelp);
  skill::Show(controls);
  if (DrivingController* ambulance = DrivingController::instance.get()) ambulance->CheckSirenAndLight();
}

void GameManager::Start() {
  SkillLevel::Start();
  LayOutRoad();
  LayOutTraffic();
  // The eight seconds run from Start, not from BeginPlay, and the hospital then waits for the next
  // segment to fall behind. With the switch off, LoadHospital has to be called some other way.
  if (InvokeWithDelay) Invoke("LoadHospital", 8.0f);
}

void GameManager::LayOutRoad() {
  for (const auto& set : listSets) {
    if (!set) continue;
    // The first segment present stays where the scene put it and anchors the rest: from z 0, the
    // next two go to 20 and 40.
    if (lastSet) {
      PlaceAhead(*set);
    } else {
      lastSet = set;
    }
  }
}

void GameManager::LayOutTraffic() {
  DrivingController* ambulance = DrivingController::instance.get();
  const float start = ambulance ? ambulance->transform().position().z : 0.0f;
  for (size_t a = 0; a < std::min(cars.size(), kCarsPlaced); ++a) {
    if (!cars[a]) continue;
    // The slot follows the index, so an empty entry leaves a gap. Ten cars from start 0 stand at
    // 8, 16 and so on up to 80; cars after the tenth are left untouched.
    const float z = start + kFirstCarAhead + kCarSpacing * static_cast<float>(a);
    cars[a]->transform().SetPosition({GetRandomV(), kCarHeight, z});
    cars[a]->SetActive(true);
    lastCar = cars[a];
  }
}

void GameManager::PlaceAhead(engine::GameObject& piece) {
  // Needs lastSet to be set. The piece takes its x and y as well as its depth.
  piece.transform().SetPosition(lastSet->transform().position() + engine::Vec3{0.0f, 0.0f, kSetLength});
  lastSet = &piece;
}

void GameManager::ReachedSet(engine::GameObject& set) {
  if (!lastSet) lastSet = &set;
  if (loadHospital) {
    // The order fixes the road: with the front at 40, hospitalSet2 goes to 60, hospitalSet to 80
    // and the segment that fell behind to 100.
    for (const auto& piece : {hospitalSet2, hospitalSet}) {
      if (!piece) continue;
      PlaceAhead(*piece);
      piece->SetActive(true);
    }
    loadHospital = false;
  }
  PlaceAhead(set);
}

void GameManager::ReachedCarSet(engine::GameObject& car) {
  const float z = (lastCar ? lastCar->transform().position().z : car.transform().position().z) + kCarSpacing;
  car.transform().SetPosition({GetRandomV(), kCarHeight, z});
  lastCar = &car;
}

float GameManager::GetRandomV() {
  // The draw must stay within 0 to 2 to index the array, so Range has to leave out its upper
  // bound.
  return kLanes[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(kLanes.size())))];
}

void GameManager::UpdateBar() {
  // Stops once the hospital is reached, or it would overwrite the fill that Update is then adding.
  // Before that, a counter of 8.5 gives half a bar.
  if (isHospitalReached || !bar) return;
  if (DrivingController* ambulance = DrivingController::instance.get())
    bar->SetFillAmount(ambulance->counter / kHeldSecondsForFullBar);
}

void GameManager::Update() {
  if (!isHospitalReached || !bar || bar->fillAmount() >= 1.0f) return;
  // The step is per frame, not per second: a bar at 0.6 needs about 40 frames to fill.
  bar->SetFillAmount(std::min(1.0f, bar->fillAmount() + kArrivalFillPerFrame));
}

void GameManager::HospitalReached() {
  if (isHospitalReached) return;
  // The win effect carries the level-end report, so it shows even with confetti off: its confetti then
  // hides itself and the sound player drops the confetti clip.
  skill::Show(finishEffect);
  skill::PlayClip(eClipName::confitee);
  isHospitalReached = true;
  TakeWin();  // a fail page still pending does nothing now
  for (engine::Graphic* g : std::initializer_list<engine::Graphic*>{textRetryAgain.get(), textDone.get(),
                                                                    doneBtnImg.get(), continueBtnImage.get()})
    if (g) g->SetEnabled(false);
  if (controlsCanvas) controlsCanvas->SetEnabled(false);
  Invoke("ShowContinueButton", 2.0f);
  Invoke("DisableSiren", 2.5f);
  Invoke("LoadNextScene", 3.0f);
}

void GameManager::ShowFailedByDelay() {
  skill::Hide(controls);
  Fail(2.0f);
}

void GameManager::ButtonDone() {
  skill::PlayClick();
  LoadNextLevel(1);
}

void GameManager::DisableSiren() {
  if (DrivingController* ambulance = DrivingController::instance.get())
    if (ambulance->sirenAudioSource) ambulance->sirenAudioSource->SetVolume(0.0f);
}

void GameManager::LoadHospital() {
  loadHospital = true;
}

}  // namespace DrivingHospital
