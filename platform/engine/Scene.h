#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Multicast.h"

namespace engine {

class GameObject;

// A loaded scene: its name, its place in the build list and its root objects in order.
class Scene {
 public:
  enum class Kind { Regular, KeptAcrossLoads, Templates };

  Scene(std::string name, int buildIndex, Kind kind = Kind::Regular)
      : _name(std::move(name)), _buildIndex(buildIndex), _kind(kind) {}

  const std::string& name() const { return _name; }
  int buildIndex() const { return _buildIndex; }
  Kind kind() const { return _kind; }
  bool isLoaded() const { return _loaded; }
  const std::vector<GameObject*>& GetRootGameObjects() const { return _roots; }
  int rootCount() const { return static_cast<int>(_roots.size()); }

  // Engine bookkeeping.
  std::vector<GameObject*>& roots() { return _roots; }
  void SetLoaded(bool loaded) { _loaded = loaded; }
  bool building() const { return _building; }
  void SetBuilding(bool building) { _building = building; }
  // Set once a load away from this scene was asked for: none of its callbacks run after that.
  bool frozen() const { return _frozen; }
  void Freeze() { _frozen = true; }
  void Unfreeze() { _frozen = false; }

 private:
  std::string _name;
  int _buildIndex;
  Kind _kind;
  bool _loaded = false;
  bool _building = false;
  bool _frozen = false;
  std::vector<GameObject*> _roots;
};

// Fills a new scene with its objects; false when it could not (the load is then refused).
using SceneBuilder = std::function<bool(Scene&)>;

// Scenes load by name and replace the current one at the end of the frame.
class SceneManager {
 public:
  // The registry of built-in scenes; names resolve only through it.
  static void RegisterScene(std::string_view name, SceneBuilder builder);
  static bool HasScene(std::string_view name);
  static std::vector<std::string> SceneNames();
  static int BuildIndexOf(std::string_view name);

  // Asks for a load at the end of this frame; false (with an error line) for an unknown name.
  static bool LoadScene(std::string_view name);
  static bool LoadScene(int buildIndex);
  static Scene& GetActiveScene();
  static void DontDestroyOnLoad(GameObject& object);

  static Multicast<const std::string&>& sceneLoaded();
};

}  // namespace engine
