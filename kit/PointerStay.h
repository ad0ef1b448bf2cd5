#pragma once

#include "platform/engine/Component.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/SceneEvent.h"

namespace TPSShooter::UI {

// A hold button of the shooter template: raises `onPointerStay` every frame while it is pressed.
// Wired to nothing in the game.
class PointerStay : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  void Bind(engine::Fields& f) override;
  void Update() override;
  void OnDisable() override { _pressed = false; }
  void OnPointerDown(engine::PointerEventData&) override { _pressed = true; }
  void OnPointerUp(engine::PointerEventData&) override { _pressed = false; }

  bool pressed() const { return _pressed; }

  engine::SceneEvent<> onPointerStay{"onPointerStay"};

 private:
  bool _pressed = false;
};

}  // namespace TPSShooter::UI
