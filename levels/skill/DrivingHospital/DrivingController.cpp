/*
 * Drives an ambulance through traffic by moving the world past it: the ambulance only steers
 * sideways, while road pieces and cars slide towards it as long as the finger is held. Its
 * tapSpeed is the shared throttle, 1 when driving and 0 when not, and the road and the cars
 * multiply their motion by it. Crossing the hospital line sets stopPoint, which halts the road,
 * sends the ambulance itself gliding to the door and gives the camera new targets. A crash sets
 * stop instead, which holds the ambulance and the camera still.
 */
#include "levels/skill/DrivingHospital/DrivingController.h"

#include <algorithm>

#include "flow/StaticData.h"
#include "levels/skill/Common/SkillTemplate.h"
#include "levels/skill/DrivingHospital/GameManager.h"
#include "platform/engine/Math.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/services/haptics/Haptics.h"

namespace DrivingHospital {

namespace skill = kivo::skill;
using kivo::eClipName;
using kivo::StaticData;

namespace {
constexpr float kSteerLimit = 1.0f;
constexpr float kArrivedWithin = 0.3f;
constexpr float kSetRecycledAt = -30.0f;
constexpr float kCarRecycledAt = -10.0f;
constexpr float kClearTheWayWithin = 4.0f;
constexpr float kClearTheWayFactor = 3.0f;
// Far enough below zero that eleven more cars must enter the trigger before OnTriggerExit can
// praise again.
constexpr int kNoMorePraise = -10;
// Multiplied by the frame time and capped at 1: at 60 frames a second 70 / 60 is over 1 and the
// camera turns fully at once, while at 100 frames it covers 0.7 of the turn.
constexpr float kLookTurnFactor = 70.0f;

bool SoundOn() {
  return StaticData::IsOnOff("Music", "true");
}
bool FingerHeld() {
  return engine::Input::GetMouseButton(0);
}
bool Playing() {
  GameManager* gm = GameManager::instance.get();
  return gm && gm->gameStarted;
}
}  // namespace

// --- The ambulance ---

DrivingController::DrivingController() {
  Expose("OnTriggerEnter", &DrivingController::OnTriggerEnter);
  Expose("OnTriggerExit", &DrivingController::OnTriggerExit);
  Expose("OnCollisionEnter", &DrivingController::OnCollisionEnter);
}

void DrivingController::Bind(engine::Fields& f) {
  f("sirenAudioSource", sirenAudioSource);
  f("idleAudioSource", idleAudioSource);
  f("sirenLight", sirenLight);
  f("joystic", joystic);
  f("speed", speed);
  f("crashEffect", crashEffect);
  f("hitCounts", hitCounts);
}

void DrivingController::Awake() {
  instance = this;
}

void DrivingController::Start() {
  if (idleAudioSource && SoundOn()) idleAudioSource->SetVolume(1.0f);
}

void DrivingController::CheckSirenAndLight() {
  if (sirenAudioSource && SoundOn()) sirenAudioSource->SetVolume(0.75f);
  if (idleAudioSource) idleAudioSource->SetVolume(0.0f);
  skill::Show(sirenLight);
}

void DrivingController::Update() {
  GameManager* gm = GameManager::instance.get();
  if (!gm || !gm->gameStarted) return;
  // The glide to the door goes on even after a crash on the way.
  if (stopPoint) {
    // Halts the road, since from here on the ambulance itself moves.
    tapSpeed = 0.0f;
    const engine::Vec3 here = transform().position();
    const engine::Vec3 door = stopPoint->transform().position();
    const engine::Vec3 target{door.x, here.y, door.z};
    // Covers a share of the remaining distance each frame, so the ambulance slows as it nears the
    // door. With a speed of 2 and a frame of 0.02 s the share is 4%.
    transform().SetPosition(engine::math::Lerp(here, target, engine::Time::deltaTime() * speed));
    // The glide keeps the ambulance's own height, but this distance includes height. The stop
    // point must therefore lie less than 0.3 above or below it, or arrival is never reported.
    // Nothing here clears stopPoint, so the report repeats each frame while gameStarted holds.
    if (engine::math::Distance(transform().position(), door) <= kArrivedWithin) gm->HospitalReached();
    return;
  }
  if (stop) {
    tapSpeed = 0.0f;
    return;
  }
  if (FingerHeld()) {
    counter += engine::Time::deltaTime();
    gm->UpdateBar();
    tapSpeed = 1.0f;
    skill::Hide(gm->tapAndSwipeHelp);
  } else {
    tapSpeed = 0.0f;
  }
  Steer();
}

void DrivingController::Steer() {
  const float h = engine::Input::GetAxis("Horizontal") + (joystic ? joystic->HorizontalValue() : 0.0f);
  const float x = transform().position().x;
  // The limit is tested before the step, so the last step may pass it slightly: from 0.99 a full
  // push over 0.02 s ends at 1.01, and then only steering back is accepted.
  if ((h < 0.0f && x > -kSteerLimit) || (h > 0.0f && x < kSteerLimit))
    transform().Translate(engine::kRight * (h * engine::Time::deltaTime()));
}

void DrivingController::OnTriggerEnter(engine::Collider* other) {
  if (!other) return;
  if (other->gameObject().name() == "HospitalLine") {
    engine::GameObject* parent = other->gameObject().parent();
    Hospital* hospital = parent ? parent->GetComponent<Hospital>() : nullptr;
    // Without the Hospital component there is no stop point, and the drive simply goes on.
    if (!hospital) return;
    stopPoint = hospital->stopPoint;
    if (CameraController* camera = CameraController::instance.get()) {
      camera->targetFollowSpeed = 1.2f;
      camera->targetFollow = hospital->cameraFollow;
      camera->targetLook = hospital->cameraLook;
      // A held finger makes the camera prefer targetFollow2, so it has to go for the hospital view
      // to take hold.
      camera->targetFollow2 = nullptr;
    }
    return;
  }
  if (other->gameObject().GetComponent<AI>()) ++counterHit;
}

void DrivingController::OnTriggerExit(engine::Collider* other) {
  if (!other || !other->gameObject().GetComponent<AI>() || counterHit <= 0) return;
  // Leaving adds to the counter as entering does, so it is no count of cars nearby. Being above
  // zero is what allows praise, and a crash takes that away.
  ++counterHit;
  if (GameManager* gm = GameManager::instance.get())
    gm->ShowTextFlyer(randomWords[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(randomWords.size())))]);
}

void DrivingController::OnCollisionEnter(engine::Collision* collision) {
  GameManager* gm = GameManager::instance.get();
  AI* car = collision && collision->gameObject() ? collision->gameObject()->GetComponent<AI>() : nullptr;
  // A crashed ambulance stands still: cars that run into it afterwards change nothing.
  if (!gm || !car || stop) return;
  const bool forgiving = gm->gameSettings && gm->gameSettings->disableDoneButton;
  // With hitCounts starting at 0, the first bump is forgiven and raises it to 1, and the next one
  // is a crash. When disableDoneButton is set, every bump is forgiven.
  if (hitCounts < 1 || forgiving) {
    // With its collider off, the bumped car cannot strike again and use up the next chance.
    if (collision->collider) collision->collider->SetEnabled(false);
    gm->ShowTextFlyer("Oops!");
    ++hitCounts;
    // Undoes any turn the impact gave the ambulance.
    transform().SetLocalRotation(engine::math::Euler({0.0f, 0.0f, 0.0f}));
    return;
  }
  Crash(*collision, *car);
}

void DrivingController::Crash(engine::Collision& collision, AI& car) {
  engine::Haptics::HeavyImpact();
  if (crashEffect) {
    // A collision may carry no contact points; the effect then plays where it already stands.
    if (collision.contactCount() > 0) crashEffect->transform().SetPosition(collision.GetContact(0).point);
    crashEffect->SetActive(true);
  }
  skill::Hide(sirenLight);
  if (sirenAudioSource) sirenAudioSource->SetVolume(0.0f);
  if (idleAudioSource) {
    if (SoundOn()) idleAudioSource->SetVolume(0.5f);
    // The engine sound is left to run out instead of looping on after the crash.
    idleAudioSource->SetLoop(false);
  }
  skill::PlayClip(eClipName::crashAmbulance);
  if (GameManager* gm = GameManager::instance.get()) gm->ShowFailedByDelay();
  // From now on Update holds tapSpeed at 0, which freezes the road, while cars other than the one
  // hit drive on under their own speed.
  stop = true;
  car.stop = true;
  counterHit = kNoMorePraise;
}

// --- Traffic ---

void AI::Bind(engine::Fields& f) {
  f("forwardSpeed", forwardSpeed);
}

void AI::Update() {
  GameManager* gm = GameManager::instance.get();
  DrivingController* ambulance = DrivingController::instance.get();
  if (!gm || !gm->gameStarted || !ambulance) return;
  const float dt = engine::Time::deltaTime();
  const engine::Vec3 ambulanceAt = ambulance->transform().position();
  const engine::Vec3 here = transform().position();
  // Cars ahead of an ambulance bound for the door get an extra push so they leave its path. With
  // the finger up this adds to normal driving, 3 + 1 = 4 times forwardSpeed. With it held tapSpeed
  // is 0, so only the 3 remain. It stands outside the stop check, so a crashed car clears the way
  // too.
  if (ambulance->stopPoint && engine::math::Distance(here, ambulanceAt) < kClearTheWayWithin && here.z > ambulanceAt.z)
    transform().Translate(engine::kRight * (dt * forwardSpeed * kClearTheWayFactor));
  if (!stop) {
    if (!FingerHeld() || ambulance->stop) {
      transform().Translate(engine::kRight * (dt * forwardSpeed));
    } else {
      // A car's right axis is its driving direction, so the minus sign makes it fall back at the
      // road's speed. Its own speed is left out while the ambulance drives.
      transform().Translate(engine::kRight * (-dt * gm->setSpeed * ambulance->tapSpeed));
    }
  }
  if (transform().position().z <= kCarRecycledAt) gm->ReachedCarSet(gameObject());
}

// --- Road ---

void Set::Update() {
  GameManager* gm = GameManager::instance.get();
  DrivingController* ambulance = DrivingController::instance.get();
  // gameStarted is not checked here; before the start the road stays still only if tapSpeed is 0.
  if (!gm || !ambulance) return;
  if (transform().position().z <= kSetRecycledAt) gm->ReachedSet(gameObject());
  transform().Translate(
      engine::Vec3{0.0f, 0.0f, -1.0f} * (engine::Time::deltaTime() * gm->setSpeed * ambulance->tapSpeed), true);
}

// --- Camera ---

void CameraController::Bind(engine::Fields& f) {
  f("targetFollowSpeed", targetFollowSpeed);
  f("targetFollow", targetFollow);
  f("targetLook", targetLook);
  f("targetFollow2", targetFollow2);
}

void CameraController::Awake() {
  instance = this;
}

void CameraController::LateUpdate() {
  DrivingController* ambulance = DrivingController::instance.get();
  if (!Playing() || (ambulance && ambulance->stop)) return;
  // Holding the finger switches to the second viewpoint and letting go returns to the first; the
  // Lerp below turns the switch into a glide.
  const engine::Ref<engine::GameObject>& follow = FingerHeld() && targetFollow2 ? targetFollow2 : targetFollow;
  const float dt = engine::Time::deltaTime();
  if (follow)
    transform().SetPosition(
        engine::math::Lerp(transform().position(), follow->transform().position(), dt * targetFollowSpeed));
  if (!targetLook) return;
  const engine::Vec3 toLook = targetLook->transform().position() - transform().position();
  // With the camera exactly on its target there is no direction to look in, so the rotation is
  // left alone.
  if (glm::length(toLook) <= 0.0f) return;
  transform().SetRotation(engine::math::Slerp(transform().rotation(), engine::math::LookRotation(toLook, engine::kUp),
                                              std::min(1.0f, dt * kLookTurnFactor)));
}

// --- Hospital ---

void Hospital::Bind(engine::Fields& f) {
  f("stopPoint", stopPoint);
  f("cameraFollow", cameraFollow);
  f("cameraLook", cameraLook);
}

}  // namespace DrivingHospital
