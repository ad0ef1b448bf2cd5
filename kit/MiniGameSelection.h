#pragma once

// Loads a mini-game chosen from a list of scenes, from a scene button:
//
//   {"type": "MiniGameSelection", "fields": {"scenes": [{"m_SceneName": "PuzzlePieces"}, {"m_SceneName": "BuyToys"}]}}
//   button: {"onClick": [{"target": "Menu", "method": "LoadMiniGame", "int": 1}]}

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"

namespace kivo {

// A scene named in scene data.
class SceneField {
 public:
  void Bind(engine::Fields& f) { f("m_SceneName", m_SceneName); }
  const std::string& SceneName() const { return m_SceneName; }
  operator std::string() const { return m_SceneName; }

  std::string m_SceneName;
};

class MiniGameSelection : public engine::Component {
 public:
  MiniGameSelection();
  void Bind(engine::Fields& f) override;

  // Replaces the current scene; an index outside the list loads nothing.
  void LoadMiniGame(int id);

  std::vector<SceneField> scenes;
};

}  // namespace kivo
