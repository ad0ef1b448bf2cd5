#pragma once

#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

// Keys the game can ask for, with the numbers scene data uses for them (letters and digits by their
// lower-case character, the arrows from 273, the pointer buttons from 323: Mouse0 is the primary pointer).
// Names (for scripts and scene data) are the enumerator names.
// clang-format off
enum class KeyCode {
  None = 0,
  Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32,
  Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  UpArrow = 273, DownArrow = 274, RightArrow = 275, LeftArrow = 276,
  LeftShift = 304, LeftControl = 306,
  Mouse0 = 323, Mouse1 = 324, Mouse2 = 325,
};
// clang-format on

const char* KeyName(KeyCode key);
// KeyCode::None for a name that is not a key.
KeyCode KeyFromName(std::string_view name);

// What the device reports for one frame: the primary pointer (a finger or the left mouse button),
// the keys held and the text typed. Screen positions are pixels from the bottom-left corner.
struct InputSample {
  bool pressed = false;
  Vec2 position{0.0f};
  std::vector<KeyCode> keysHeld;
  std::string typed;
};

// Where input comes from: a script (tests, autoplay) or nothing. Asked once at the start of every frame.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual InputSample Next() = 0;
};

}  // namespace engine
