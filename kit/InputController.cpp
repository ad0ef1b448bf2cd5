/*
 * Puts the shared static input values back to rest, axes and flags alike.
 */
#include "kit/InputController.h"

namespace TPSShooter {

void InputController::Reset() {
  HorizontalMovement = 0.0f;
  VerticalMovement = 0.0f;
  HorizontalRotation = 0.0f;
  VerticalRotation = 0.0f;
  Run = false;
  Brake = false;
}

}  // namespace TPSShooter
