#pragma once

// Followers that glide an object after a target, and small look and walk helpers. A scene sets them
// up beside the object that moves:
//
//   {"type": "FollowSmoothly", "fields": {"target": "Hand", "speedToMove": 4, "restricArea": true,
//       "inBoudary": true, "yValue": -6, "yValueUp": 2, "fixedX": true}}
//   {"type": "FollowPaintingBehaviour", "fields": {"target": "Brush", "myObj": "BrushShadow"}}
//   {"type": "LookAtFather", "fields": {"toFatherPoint": "Father/Head", "toFatherPos": "CameraSpot",
//       "parentObj": "CameraRig"}}
//   {"type": "LookMeUp", "fields": {"lookTo": "Baby"}}    {"type": "Character", "fields": {"forwardSpeed": 2}}

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Transform.h"

namespace kivo {

// Glides toward its target; in restricted mode it keeps to a vertical band and tilts while low.
class FollowSmoothly : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  engine::Ref<engine::Transform> target;
  float speedToMove = 1.2f;
  bool restricArea = false;
  bool inBoudary = false;
  float yValue = 0.0f;
  float yValueUp = 0.0f;
  bool fixedX = false;
  float fixedXVal = 0.0f;
  engine::Vec3 currentPos{0.0f};
};

// Glides toward its target and shows `myObj` exactly while the target is active.
class FollowPaintingBehaviour : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;

  engine::Ref<engine::Transform> target;
  engine::Ref<engine::GameObject> myObj;
  float speedToMove = 1.2f;
};

// Turns toward a point while its parent object glides to a position (a camera rig).
class LookAtFather : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;

  engine::Ref<engine::Transform> toFatherPoint;
  engine::Ref<engine::Transform> toFatherPos;
  engine::Ref<engine::Transform> parentObj;
  float turnSpeed = 12.0f;
  float forwardSpeed = 10.0f;
};

// Looks at `lookTo`, with the world right axis as its up direction.
class LookMeUp : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;

  engine::Ref<engine::Transform> lookTo;
};

// Walks along its own forward axis.
class Character : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;

  float forwardSpeed = 0.0f;
};

}  // namespace kivo
