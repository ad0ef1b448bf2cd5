#pragma once

// The can-sorting level: green and yellow cans are dragged into the bin of their colour; once each bin
// holds exactly its three cans the completion object shows. No overlay, no resume, no timer: the
// completion object's continue button goes on to the next level. A scene sets it up as:
//
//   {"type": "SortingItems.DragManager", "fields": {"cam": "Main Camera", "dragPoint": "DragPoint"}}
//   {"type": "SortingItems.MyDrag", "fields": {"id": "Green"}}           beside a can's collider and body,
//                                                                        tagged "GreenCan" or "YellowCan"
//   {"type": "SortingItems.Checking", "fields": {"id": "Green", "CountText": "Bins/Green/Count"}}
//                                                                        beside a bin's trigger volume
//   {"type": "SortingItems.GameManager", "fields": {"levelComplete": "Canvas/LevelComplete",
//       "startbtn": "Canvas/StartHint", "green": "Bins/Green", "yellow": "Bins/Yellow"}}

#include <memory>
#include <string>
#include <vector>

#include "flow/GameSettings.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"

namespace SortingItems {

class MyDrag;

// A bin: counts the cans of its own kind inside it and shows how many are still missing.
class Checking : public engine::Component {
 public:
  static constexpr int kCansPerBin = 3;

  Checking();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider* other);
  void OnTriggerExit(engine::Collider* other);

  std::string id;
  engine::Ref<engine::TextMesh> CountText;
  std::vector<engine::Ref<MyDrag>> cans;

 private:
  void ShowCount();
};

class GameManager : public engine::Component {
 public:
  static inline engine::Ref<GameManager> instance;

  GameManager();
  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Start() override;

  void complete();
  void DragToStartButton();
  void ButtonContinue();

  std::shared_ptr<kivo::GameSettings> gameSettings;
  engine::Ref<engine::GameObject> levelComplete;
  engine::Ref<engine::GameObject> startbtn;
  engine::Ref<Checking> green;
  engine::Ref<Checking> yellow;
};

// Carries the pressed can with the finger and lets it go on release.
class DragManager : public engine::Component {
 public:
  static inline engine::Ref<DragManager> instance;

  void Bind(engine::Fields& f) override;
  void Awake() override;
  void Update() override;

  bool startDrag = false;
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::GameObject> dragPoint;
  engine::Ref<engine::GameObject> dragObject;
  float multiplier = 1.0f;
};

// A can: picked up by a press, and back to where it started when its last bin was of the other kind.
class MyDrag : public engine::Component, public engine::ColliderPointerHandler {
 public:
  MyDrag();
  void Bind(engine::Fields& f) override;
  void Start() override;
  void OnMouseDown() override;
  void OnMouseDrag() override;
  void OnTriggerEnter(engine::Collider* other);
  // The release step: back to the start pose when `reset`, and under physics again in every case.
  void Release();

  std::string id;
  engine::Vec3 originalPos{0.0f};
  engine::Vec3 originalRotation{0.0f};
  bool reset = false;

 private:
  void SetKinematic(bool kinematic);
};

// An empty marker component of the scene.
class LevelManager : public engine::Component {};

}  // namespace SortingItems
