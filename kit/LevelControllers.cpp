/*
 * Holds the table that leads from a controller's name to functions that fetch its current instance
 * and its scene text. Lookups go through Find, and no controller pointer is kept between calls.
 */
#include "kit/LevelControllers.h"

#include "platform/engine/Log.h"

namespace kivo {
// Built on first use, so a registration made during static initialization never meets an unbuilt
// map.
std::map<std::string, LevelControllers::Entry, std::less<>>& LevelControllers::Entries() {
  static std::map<std::string, Entry, std::less<>> entries;
  return entries;
}

void LevelControllers::Add(std::string_view name, Entry entry) {
  // Registering a name again replaces the earlier entry.
  Entries().insert_or_assign(std::string(name), std::move(entry));
}

const LevelControllers::Entry* LevelControllers::Find(std::string_view name) {
  auto& entries = Entries();
  auto it = entries.find(name);
  return it == entries.end() ? nullptr : &it->second;
}

engine::Component* LevelControllers::Live(std::string_view name) {
  const Entry* entry = Find(name);
  return entry && entry->live ? entry->live() : nullptr;
}

bool LevelControllers::Call(std::string_view name, std::string_view method, const engine::MessageArg& arg) {
  engine::Component* controller = Live(name);
  if (!controller) return false;
  if (!controller->ReceiveMessage(method, arg)) {
    engine::Log::Error("[Relay] " + std::string(name) + " does not answer '" + std::string(method) + "'");
  }
  // Still true when the method went unanswered: the result only says that a live controller was
  // found.
  return true;
}

std::optional<std::string> LevelControllers::SceneToLoad(std::string_view name) {
  const Entry* entry = Find(name);
  engine::Component* controller = entry && entry->live ? entry->live() : nullptr;
  if (!controller || !entry->sceneToLoad) return std::nullopt;
  return entry->sceneToLoad(*controller);
}

void LevelControllers::Reset() {
  Entries().clear();
}

}  // namespace kivo
