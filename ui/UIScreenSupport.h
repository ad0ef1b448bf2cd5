/*
 * Looks up the root afresh on each call and turns a missing root, module or record into null, zero
 * or no action, so a caller has one result to test. The parsers accept a text only as a whole and
 * return an empty optional otherwise, which lets callers tell a bad payload from a real zero.
 */
#pragma once

// What the framework's screen components share: the root's modules, reading game-over payload texts,
// and setting optional scene texts.
#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "core/IDataManager.h"
#include "core/IGameEventManager.h"
#include "core/IGameModManager.h"
#include "core/IGameStateManager.h"
#include "core/KivoGameManager.h"
#include "core/contracts/IAdManager.h"
#include "core/contracts/IGameEconomicsManager.h"
#include "core/contracts/IUIManager.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"

namespace kivo::screens {

inline KivoGameManager* Root() {
  return KivoGameManager::Instance();
}
inline std::shared_ptr<IAdManager> Ads() {
  return Root() ? Root()->AdManager() : nullptr;
}
inline std::shared_ptr<IUIManager> Ui() {
  return Root() ? Root()->UIManager() : nullptr;
}
inline std::shared_ptr<IGameEconomicsManager> Economy() {
  return Root() ? Root()->GameEconomicsManager() : nullptr;
}
inline std::shared_ptr<IGameEventManager> Events() {
  return Root() ? Root()->GameEventManager() : nullptr;
}
inline std::shared_ptr<IGameModManager> Catalog() {
  return Root() ? Root()->GameModManager() : nullptr;
}
inline std::shared_ptr<IDataManager> Data() {
  return Root() ? Root()->DataManager() : nullptr;
}

// Sends the event without a payload; listeners receive an empty optional.
inline void DispatchGameEvent(GameEventType type) {
  if (auto events = Events()) events->DispatchGameEvent(type, std::nullopt);
}
inline void SetGameState(GameState state) {
  auto states = Root() ? Root()->GameStateManager() : nullptr;
  if (states) states->SetCurrentState(state);
}
// The player record, or null before it loaded.
inline std::shared_ptr<PlayerData> Player() {
  auto data = Data();
  return data && data->GetPlayerData() ? data->GetPlayerData()->Data() : nullptr;
}
// A missing record also gives 0, so the result cannot tell "not loaded" from "none owned".
inline int32_t CurrencyAmount(int32_t currencyId) {
  auto data = Data();
  auto record = data && data->GetCurrency() ? data->GetCurrency()->Data() : nullptr;
  return record ? record->GetCurrencyByID(currencyId).amount : 0;
}

// Payload texts: integers and floats as invariant decimal text, booleans as "True" or "False".
inline std::optional<int> ParseInt(std::string_view text) {
  // The whole text must be used up: "12" gives 12, while "12px", " 12", "+12" and an empty text
  // give nothing. A number too large for int is refused as well, not clamped.
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}
// Works like ParseInt and ignores the locale: "0.5" is read, "0,5" stops at the comma and is
// refused.
inline std::optional<float> ParseFloat(std::string_view text) {
  float value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}
inline std::optional<bool> ParseBool(std::string_view text) {
  // Case matters: "true" or "1" is not a boolean here.
  if (text == "True") return true;
  if (text == "False") return false;
  return std::nullopt;
}

// A text that the scene leaves unassigned is skipped.
inline void SetText(const engine::Ref<engine::Text>& text, std::string_view value) {
  if (text) text->SetText(value);
}

}  // namespace kivo::screens
