#pragma once

#include <concepts>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"

namespace kivo {

// The level controllers that kit components call (clip-event and tap relays), reached by the name of
// their class. The kit cannot see the levels, so each level registers its controller here with the
// registration of its types; a call then reads the class-wide `instance` at that moment, so a
// controller destroyed with an earlier scene counts as absent and nothing is called.
//
//   kivo::LevelControllers::Register<StealSceneForDrum::GameManager>("StealSceneForDrum::GameManager");
//
// A controller answers the relay's method names with Expose(); a controller with a `sceneToLoad` text
// also hands that text out.
class LevelControllers {
 public:
  template <typename Controller>
  static void Register(std::string_view name) {
    Entry entry;
    entry.live = []() -> engine::Component* { return Controller::instance.get(); };
    if constexpr (requires(Controller & c) {
                    { c.sceneToLoad } -> std::convertible_to<std::string>;
                  }) {
      entry.sceneToLoad = [](engine::Component& c) -> std::string { return static_cast<Controller&>(c).sceneToLoad; };
    }
    Add(name, std::move(entry));
  }

  // The live controller of that name, or none (never registered, or no live instance).
  static engine::Component* Live(std::string_view name);
  // Calls `method` on the live controller of that name; false when there is none. A live controller
  // that does not answer the method is a contract error between scene and code: logged.
  static bool Call(std::string_view name, std::string_view method, const engine::MessageArg& arg = {});
  // The `sceneToLoad` of the live controller of that name; none without a live one or such a field.
  static std::optional<std::string> SceneToLoad(std::string_view name);

  // Forgets every registration (tests).
  static void Reset();

 private:
  struct Entry {
    std::function<engine::Component*()> live;
    std::function<std::string(engine::Component&)> sceneToLoad;
  };
  static void Add(std::string_view name, Entry entry);
  static const Entry* Find(std::string_view name);
  static std::map<std::string, Entry, std::less<>>& Entries();
};

}  // namespace kivo
