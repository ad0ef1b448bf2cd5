#pragma once

// Content as JSON files under an assets root.
//
//   scenes/build.json        {"scenes": ["Boot", "Menu", ...]}  built-in scenes, in build order
//   scenes/<Name>.json       {"objects": [ObjectNode, ...], ...}  other top-level members (e.g. "autoplay")
//                            are kept and handed out raw by SceneDocument()
//   resources/<path>.json    a prefab      {"object": ObjectNode}
//                            or an asset   {"type": "GameSettings", "fields": {...}}
//
//   ObjectNode: {"name": "Button", "active": true, "tag": "Untagged", "layer": 0,
//                "position": [x, y, z], "rotation": [euler x, y, z in degrees], "scale": [x, y, z],
//                "components": [{"type": "Button", "enabled": true, "fields": {...}}, ...],
//                "children": [ObjectNode, ...]}
//   A component of type "Transform" (or a registered Transform subclass, which replaces the object's
//   transform) binds the transform itself.
//
//   Field values are read by each type's Bind(). References:
//     object or component in the same file   "Root/Child/Grandchild" (the first segment names a root
//                                            object of the file; a component field takes the first
//                                            component of its type on that object)
//     prefab template                        {"prefab": "prefabs/Coin"}  (a resources path)
//     settings asset                         "settings/GameSettings"     (a resources path, loaded once)
//     null or absent                         leaves the field empty
//   Resources may refer to each other but not in a loop: a cycle fails every file on it.
//   Objects nest at most kMaxNesting deep. A file (or a folder on its way) that is a symbolic link is
//   read only when its real path stays under the assets folder.
//
// Loading is all or nothing: every object and component is made first (so references may point
// forward), then every field is bound; any error (naming the file, object, component and field)
// discards what was made, and the engine wakes a scene only once it was built whole.

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/JsonFields.h"

namespace engine {

class AssetDatabase final : public EngineSystem {
 public:
  // The one of the current engine.
  static AssetDatabase& Current();

  // Set before anything loads.
  void SetRoot(std::filesystem::path root) {
    _root = std::move(root);
    _realRoot.clear();
  }
  const std::filesystem::path& root() const { return _root; }

  // --- Scenes ---
  // Registers every scene of scenes/build.json with the engine, in order; false (nothing registered)
  // when the list cannot be read.
  bool RegisterBuildScenes();
  // The engine's scenes are the whole build list, so content naming any other scene is at fault.
  bool HasBuildList() const { return _buildList; }
  // Registers scenes/<name>.json as a built-in scene.
  bool RegisterScene(std::string_view name);
  // Registers a scene whose file lives outside the root.
  void RegisterSceneFile(std::string_view name, std::filesystem::path file);
  // Registers a scene made from a document built in code.
  void RegisterSceneDocument(std::string_view name, Json document);
  // The whole scene file, extra members included (read once, kept until the name is registered
  // again); null, with an error line, when it cannot be read.
  const Json* SceneDocument(std::string_view name);
  // Fills `scene` (one the engine is building) from a scene document; `file` names it in errors.
  // On failure nothing it made is left.
  bool BuildScene(Scene& scene, const Json& document, std::string_view file);

  // --- Resources (paths under resources/, without ".json") ---
  // Loaded once and shared; null, with an error line, when it cannot be loaded.
  std::shared_ptr<Asset> LoadAsset(std::string_view path);
  // The template in Engine::templateScene(), loaded once; null, with an error line, when it cannot be loaded.
  GameObject* LoadPrefab(std::string_view path);

  // The errors of the last outermost load (each also written to the log).
  const std::vector<std::string>& lastErrors() const { return _lastErrors; }
  // Raised once per outermost load that failed, with its errors: content that will not load is never a
  // silent wait.
  Multicast<const std::vector<std::string>&>& loadFailed() { return _loadFailed; }

  static constexpr size_t kMaxNesting = 256;
  // Levels of objects and lists a document text may nest (objects of children take two per object).
  static constexpr size_t kMaxTextNesting = 2 * kMaxNesting + 64;
  // The deepest nesting of objects and lists in a JSON text (counting stops past kMaxTextNesting).
  static size_t TextNesting(std::string_view text);

  // True when `file`'s real path (symbolic links followed) lies under the root; `realPath` gets it.
  bool StaysUnderRoot(const std::filesystem::path& file, std::string& realPath) const;

 private:
  friend class ObjectTreeLoader;
  friend class AssetFieldResolver;
  struct SceneEntry {
    std::string label;  // file as errors name it; under the root unless `outside`
    std::optional<std::filesystem::path> outside;
    std::shared_ptr<const Json> document;
  };
  // Groups nested loads so their errors are reported together once the outermost ends.
  class Operation {
   public:
    explicit Operation(AssetDatabase& db);
    ~Operation();
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;
    bool failed() const { return _db._errors.size() > _errorsBefore; }

   private:
    AssetDatabase& _db;
    size_t _errorsBefore;
  };

  void Fail(std::string text) { _errors.push_back(std::move(text)); }
  bool BuildNamedScene(Scene& scene, const std::string& name);
  // `underRoot`: the file must resolve to a real path under the root.
  std::shared_ptr<const Json> ReadDocument(const std::filesystem::path& file, const std::string& label,
                                           bool underRoot = true);
  bool CheckPath(std::string_view path, std::string_view what);
  // The root with its links followed, worked out once.
  const std::filesystem::path& RealRoot(std::error_code& ec) const;
  bool IsLoading(std::string_view path) const;
  std::string CycleThrough(std::string_view path) const;
  // Field values naming a prefab ({"prefab": path}) or a settings asset (path).
  Object* ResolvePrefabValue(const Json& value, std::string& error);
  std::shared_ptr<Asset> ResolveAssetValue(const Json& value, std::string& error);

  std::filesystem::path _root = "assets";
  mutable std::filesystem::path _realRoot;
  std::map<std::string, SceneEntry, std::less<>> _scenes;
  std::map<std::string, std::shared_ptr<Asset>, std::less<>> _assets;
  std::map<std::string, Ref<GameObject>, std::less<>> _prefabs;
  std::vector<std::string> _loading;  // resources being loaded, outermost first
  std::vector<std::string> _errors;
  std::vector<std::string> _lastErrors;
  Multicast<const std::vector<std::string>&> _loadFailed;
  int _depth = 0;
  bool _buildList = false;
};

}  // namespace engine
