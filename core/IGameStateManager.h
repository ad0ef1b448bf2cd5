/*
 * Defines the game states, their names and the interface through which the current state is read,
 * set and watched.
 */
#pragma once

#include <array>
#include <string_view>

#include "core/Delegate.h"
#include "core/IModule.h"

namespace kivo {

// The numbers index kGameStateNames, so a new state needs its name at the same position there.
enum class GameState { Start = 0, MainMenu = 1, CoreGame = 2, AdBreak = 3, GameOverDefeat = 4, GameOverVictory = 5 };

inline constexpr std::array<std::string_view, 6> kGameStateNames = {"Start",   "MainMenu",       "CoreGame",
                                                                    "AdBreak", "GameOverDefeat", "GameOverVictory"};
// A negative number becomes a very large size_t, so one comparison covers both ends: 3 gives
// "AdBreak", while 6 and -1 give an empty view.
inline std::string_view GameStateName(GameState s) {
  auto i = static_cast<size_t>(s);
  return i < kGameStateNames.size() ? kGameStateNames[i] : std::string_view{};
}

using OnStateChanged = Delegate<GameState>;

class IGameStateSettings {
 public:
  virtual ~IGameStateSettings() = default;
};

// The current UI flow state; no transition rules.
class IGameStateManager : public IModule, public IConfigurable<IGameStateSettings> {
 public:
  virtual GameState GetCurrentState() const = 0;
  // Logs, stores and notifies, also when the state is the same.
  virtual void SetCurrentState(GameState state) = 0;
  virtual void SubscribeStateChange(const OnStateChanged& callback) = 0;
  virtual void UnsubscribeStateChange(const OnStateChanged& callback) = 0;
};

}  // namespace kivo
