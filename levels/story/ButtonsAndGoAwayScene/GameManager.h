#pragma once

#include "levels/story/Common/GuestAtDoor.h"

namespace ButtonsAndGoAwayScene {

// A guest at the door, with a sad opening and the walk to the door each switched in the scene.
class GameManager : public kivo::story::GuestAtDoor<GameManager> {
 public:
  void Bind(engine::Fields& f) override {
    BindGuest(f);
    f("showSadFace", showSadFace);
    f("goToDoor", goToDoor);
  }

  bool showSadFace = false;
  bool goToDoor = false;

 private:
  bool SadOpening() const override { return showSadFace; }
  bool ToTheDoor() const override { return goToDoor; }
};

}  // namespace ButtonsAndGoAwayScene
