#pragma once

// The moving parts of the ambulance level (see GameManager.h).
//
//   {"name": "Ambulance", "position": [0, 0.41, 0], "components": [
//     {"type": "Rigidbody", "fields": {"useGravity": false, "constraints": 126}},
//     {"type": "BoxCollider", "fields": {"size": [0.32, 0.4, 0.6]}},
//     {"type": "DrivingHospital.DrivingController", "fields": {"sirenAudioSource": "Ambulance/Siren",
//       "idleAudioSource": "Ambulance/Engine", "sirenLight": "Ambulance/SirenLight",
//       "joystic": "Canvas/Controls/Joystick", "crashEffect": "CrashEffect"}}],
//    "children": [{"name": "NearMiss", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true,
//       "size": [1.1, 0.4, 1.0]}}]}, ...]}
//   {"name": "Car1", "rotation": [0, -90, 0], "components": [{"type": "BoxCollider", ...},
//     {"type": "DrivingHospital.AI"}]}                     a car drives along its own right axis
//   {"name": "Set1", "components": [{"type": "DrivingHospital.Set"}]}
//   {"name": "HospitalSet", "active": false, "components": [{"type": "DrivingHospital.Set"},
//     {"type": "DrivingHospital.Hospital", "fields": {"stopPoint": "Road/HospitalSet/StopPoint", ...}}],
//    "children": [{"name": "HospitalLine", "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]}]}
//   {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "DrivingHospital.CameraController",
//     "fields": {"targetFollow": "Ambulance/CameraFollow", "targetLook": "Ambulance/CameraLook",
//                "targetFollow2": "Ambulance/CameraFollow2"}}]}

#include <array>
#include <string>

#include "kit/VirtualJoystick.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace DrivingHospital {

class DrivingController : public engine::Component {
 public:
  static inline engine::Ref<DrivingController> instance;

  DrivingController();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  // Play begins: the siren sounds (with the sound switch on), the engine falls silent, the light flashes.
  void CheckSirenAndLight();
  void OnTriggerEnter(engine::Collider* other);
  void OnTriggerExit(engine::Collider* other);
  void OnCollisionEnter(engine::Collision* collision);

  engine::Ref<engine::AudioSource> sirenAudioSource;
  engine::Ref<engine::AudioSource> idleAudioSource;
  engine::Ref<engine::GameObject> sirenLight;
  bool stop = false;
  float tapSpeed = 0.0f;
  engine::Ref<engine::GameObject> stopPoint;
  engine::Ref<kivo::VirtualJoystick> joystic;
  float counter = 0.0f;
  float speed = 2.0f;
  engine::Ref<engine::GameObject> crashEffect;
  int hitCounts = 0;
  int counterHit = 0;
  static constexpr std::array<const char*, 4> randomWords{"Nice", "Great", "Good", "Perfect"};

 private:
  void Steer();
  void Crash(engine::Collision& collision, class AI& car);
};

class AI : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;

  float forwardSpeed = 2.0f;
  bool stop = false;
};

class CameraController : public engine::Component {
 public:
  static inline engine::Ref<CameraController> instance;

  void Bind(engine::Fields& f) override;
  void Awake() override;
  void LateUpdate() override;

  float targetFollowSpeed = 2.0f;
  engine::Ref<engine::GameObject> targetFollow;
  engine::Ref<engine::GameObject> targetLook;
  engine::Ref<engine::GameObject> targetFollow2;
};

class Hospital : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;

  engine::Ref<engine::GameObject> stopPoint;
  engine::Ref<engine::GameObject> cameraFollow;
  engine::Ref<engine::GameObject> cameraLook;
};

// A road segment: scrolls with the road while the finger drives, and goes ahead again once behind.
class Set : public engine::Component {
 public:
  void Update() override;
};

}  // namespace DrivingHospital
