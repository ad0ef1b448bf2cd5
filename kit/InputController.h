#pragma once

namespace TPSShooter {

// The shooter template's input record: movement and rotation axes, run and brake. Nothing in the game
// writes or reads it.
class InputController {
 public:
  static inline float HorizontalMovement = 0.0f;
  static inline float VerticalMovement = 0.0f;
  static inline float HorizontalRotation = 0.0f;
  static inline float VerticalRotation = 0.0f;
  static inline bool Run = false;
  static inline bool Brake = false;

  static void Reset();
};

}  // namespace TPSShooter
