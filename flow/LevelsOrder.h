#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Fields.h"

namespace kivo {

// The scene names in playing order. Levels count from 1: level n plays scenesName[n], and element 0
// repeats element 1. A scene may appear several times.
struct LevelsOrder {
  static constexpr std::string_view kRecordName = "LevelsOrder";
  std::vector<std::string> scenesName;
  void Bind(engine::Fields& f) { f("scenesName", scenesName); }
  friend bool operator==(const LevelsOrder&, const LevelsOrder&) = default;
};

// The two self-care skill scenes stand at their hub's place in an order and count under its name.
std::string_view SelfCarePlaceOf(std::string_view sceneName);

class LevelsOrderScriptable : public engine::Asset {
 public:
  void Bind(engine::Fields& f) override { f("levelsOrder", levelsOrder); }
  // Once the engine holds the build's scene list, an order naming a scene outside it fails to load.
  std::vector<std::string> LoadErrors() const override;

  // The scene of a saved level; past the end (or before the start) the game wraps to level 1.
  std::string GetNextScene(int level) const;
  // The place in this order that analytics is told for the next playing of `sceneName`.
  int GetUniqueLevelId(std::string_view sceneName) const;
  void ResetAllUniqueLevelIdData() const;

  LevelsOrder levelsOrder;
};

// Authoring holder with no run-time behaviour.
class LevelsOrderJsonGN : public engine::Asset {
 public:
  void Bind(engine::Fields& f) override { f("levelsOrderData", levelsOrderData); }
  std::shared_ptr<LevelsOrderScriptable> levelsOrderData;
};

}  // namespace kivo
