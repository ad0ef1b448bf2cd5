#pragma once

#include "levels/story/Common/GuestAtDoor.h"

namespace IamBored {

// The bored mother-to-be: a sad opening, then a guest at the door cheers her up.
class GameManager : public kivo::story::GuestAtDoor<GameManager> {
 public:
  void Bind(engine::Fields& f) override { BindGuest(f); }

 private:
  bool SadOpening() const override { return true; }
  bool ToTheDoor() const override { return true; }
};

}  // namespace IamBored
