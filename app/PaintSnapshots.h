#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace app {

// Writes every painted texture of a scene as a PNG when the scene is left, so a person can look at what
// was painted: "<n>-<scene>-<object>-<slot>.png" in the folder, n counting the scenes saved this run (a
// scene played twice keeps both), names reduced to letters, digits, '-', '_' and '.'.
class PaintSnapshots final : public engine::EngineSystem {
 public:
  void SetFolder(std::filesystem::path folder) { _folder = std::move(folder); }
  // Why `folder` cannot take the snapshots (made when missing); empty when it can.
  static std::string FolderProblem(const std::filesystem::path& folder);
  void SceneUnloading(engine::Scene& scene) override { Save(scene); }
  // The files written for the scene's painted textures; nothing without a folder.
  std::vector<std::filesystem::path> Save(engine::Scene& scene);

 private:
  std::filesystem::path _folder;
  int _scenes = 0;
};

}  // namespace app
