#pragma once

#include <vector>

#include "levels/skill/Common/SkillLevel.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

namespace PuzzlePieces {

// The jigsaw: one of the boards (by the saved "PuzzleLevel"), whose pieces are dragged onto their slots.
// A piece dropped on its own slot snaps in; any other drop sends it back to where it stood.
class GameManager : public kivo::skill::SkillLevel<GameManager> {
 public:
  static constexpr const char* kBoardKey = "PuzzleLevel";

  void Bind(engine::Fields& f) override;
  void Start() override;
  void Matched();

  engine::Ref<engine::GameObject> dragHelp;
  int totalToMatch = 0;
  int currentMatched = 0;
  std::vector<engine::Ref<engine::GameObject>> levels;

 private:
  void BeginPlay() override;
  engine::Routine EndSequence();
};

// A piece (`isObject`) or a slot; a piece and its slot share `objectno`.
class PuzzleObject : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void Start() override;
  void SetPuzzle();

  bool isObject = false;
  int objectno = 0;
  bool isMatch = false;
  engine::Ref<engine::Transform> puzzelplace;
  engine::Vec3 origenplace{0.0f};
};

// Carries the picked piece under the finger at the drag depth.
class DragManager : public engine::Component {
 public:
  static inline engine::Ref<DragManager> instance;

  void Bind(engine::Fields& f) override;
  void Start() override { instance = this; }
  void Update() override;

  bool startDrag = false;
  engine::Ref<engine::Camera> cam;
  engine::Ref<engine::GameObject> dragPoint;
  engine::Ref<engine::GameObject> dragObject;
  float multiplier = 1.0f;
  float offsetZ = 0.0f;
  engine::RaycastHit hit;

 private:
  PuzzleObject* PieceUnderPointer();
  void Press();
  void Hold();
  void Release();
};

}  // namespace PuzzlePieces
