/*
 * Turns a tap into a call on one of two level controllers, chosen by comparing the action text
 * exactly, case included.
 */
#include "kit/TapObjectEvent.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "kit/LevelControllers.h"

namespace kivo {
namespace {

// A name added here is forwarded without further changes, since DrumHit receives the matched text
// itself.
constexpr std::array<std::string_view, 4> kDrums = {"YellowDrumLeft", "YellowDrumRight", "WhiteDrumLeft",
                                                    "WhiteDrumRight"};

}  // namespace

void TapObjectEvent::Bind(engine::Fields& f) {
  f("actionStr", actionStr);
}

void TapObjectEvent::OnMouseDown() {
  if (actionStr == "PurseClick") {
    LevelControllers::Call("StealSceneForDrum::GameManager", "PurseClick");
  } else if (std::find(kDrums.begin(), kDrums.end(), actionStr) != kDrums.end()) {
    LevelControllers::Call("MiniGameDrum::GameManager", "DrumHit", actionStr);
  }
}

}  // namespace kivo
