#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"

namespace engine {

// A scene object named by a path "Root/Child/...": the first segment is a name looked for anywhere among
// the loaded objects (the active scene's, then those kept across loads), the rest a path below it. What
// matches is remembered until an object is created, destroyed, renamed or moved, so asking every frame
// costs no search while the scene stands still.
class ObjectPath {
 public:
  explicit ObjectPath(std::string_view path) : _path(path) {}

  const std::string& path() const { return _path; }
  // The first match that is active in the hierarchy, or none.
  GameObject* Active();
  // The first match, active or not, or none.
  GameObject* Any();

  // One search, uncached: the first active match of `path`.
  static GameObject* FindActive(std::string_view path);

 private:
  void Refresh();

  std::string _path;
  std::vector<Ref<GameObject>> _matches;
  uint64_t _revision = 0;
  bool _resolved = false;
};

}  // namespace engine
