#pragma once

#include <array>
#include <string_view>

namespace kivo {

// The eleven module keys, in the root's order.
namespace ModuleKeys {
inline constexpr std::string_view GameEvent = "game-event-module";
inline constexpr std::string_view Data = "data-module";
inline constexpr std::string_view GameMod = "game-mod-module";
inline constexpr std::string_view ABTesting = "ab-testing-module";
inline constexpr std::string_view GameState = "game-state-module";
inline constexpr std::string_view Advertisement = "advertisement-module";
inline constexpr std::string_view Analytics = "analytics-module";
inline constexpr std::string_view Attribution = "attribution-module";
inline constexpr std::string_view UI = "ui-module";
inline constexpr std::string_view GameEconomics = "game-economics-module";
inline constexpr std::string_view Consent = "consent-module";
inline constexpr std::array<std::string_view, 11> All = {
    GameEvent, Data, GameMod, ABTesting, GameState, Advertisement, Analytics, Attribution, UI, GameEconomics, Consent};
}  // namespace ModuleKeys

// The settings contexts of every module by its key: which names are valid and which are current on
// the running platform. The module classes answer their static context tests through it, so the
// selector needs none of the modules' libraries.
class ModuleFactory {
 public:
  // False for a module key that is none of the eleven; names compare exactly.
  static bool IsValidContext(std::string_view moduleKey, std::string_view contextKey);
  static bool IsCurrentContext(std::string_view moduleKey, std::string_view contextKey);
};

}  // namespace kivo
