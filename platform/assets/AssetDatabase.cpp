/*
 * Turns JSON documents into scene objects, prefab templates and settings assets. A load opens an
 * Operation, checks the name, gets the document from ReadDocument and, for scenes and prefabs,
 * lets ObjectTreeLoader create the whole tree before it binds fields. A field that names a prefab
 * or asset comes back here through the resolvers, so loads nest, and _loading lists the paths in
 * progress to stop cycles. Nested operations share one error list, logged when the outermost ends.
 * A load with errors returns nothing and removes the objects it made.
 */
#include "platform/assets/AssetDatabase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <unordered_map>

#include "platform/assets/JsonDocument.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeRegistry.h"

namespace engine {
namespace {

constexpr std::string_view kTag = "[ASSETS] ";

// Names that become file paths stay under the root.
bool SafeRelative(std::string_view path) {
  // A leading slash matters because joining a folder with an absolute path drops the folder.
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    std::string_view part =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    // An empty part comes from "a//b" or a slash at the end. Parts are compared whole, so "a/../b"
    // is refused while "a..b" passes.
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

// The result serves both as the path under the root and as the name in messages: "anim/Mother"
// gives "resources/anim/Mother.json".
std::string ResourceLabel(std::string_view path) {
  return "resources/" + std::string(path) + ".json";
}

// Takes ownership only if the component is a transform. Otherwise it leaves `made` as it was, so
// the caller can still add it as an ordinary component.
std::unique_ptr<Transform> AsTransform(std::unique_ptr<Component>& made) {
  auto* t = dynamic_cast<Transform*>(made.get());
  if (!t) return nullptr;
  made.release();
  return std::unique_ptr<Transform>(t);
}

// Marks a resource as being loaded while it lives.
class LoadingMark {
 public:
  LoadingMark(std::vector<std::string>& loading, std::string_view path) : _loading(loading) {
    _loading.emplace_back(path);
  }
  // Marks end in the reverse order of their making, so the last entry is this mark's own.
  ~LoadingMark() { _loading.pop_back(); }
  // A copy would remove a second entry when it ended.
  LoadingMark(const LoadingMark&) = delete;
  LoadingMark& operator=(const LoadingMark&) = delete;

 private:
  std::vector<std::string>& _loading;
};

}  // namespace

// Makes the objects of one file (a scene's roots or a prefab's root): first every object and
// component, then every field, so references may point forward.
class ObjectTreeLoader final : public ReferenceResolver {
 public:
  // `file` is used only as the start of error messages; nothing is opened here.
  ObjectTreeLoader(AssetDatabase& db, std::string file) : _db(db), _file(std::move(file)) {}

  // Only roots are recorded, because destroying a root takes its children along. `index` names the
  // entry in a message when it isn't an object.
  GameObject* CreateRoot(const Json& node, Scene& scene, size_t index) {
    GameObject* made = CreateNode(node, nullptr, scene, "", index, 1);
    if (made) _roots.push_back(made);
    return made;
  }

  // Call this once, after the last CreateRoot: a reference is looked up among the objects that
  // exist by then. It may load prefabs and assets on the way, each through its own resolver.
  void BindFields() {
    for (const auto& p : _pending) {
      JsonFieldReader reader(*p.fields, this);
      p.component->Bind(reader);
      FailFields(p.where, reader);
    }
  }

  // No hook ran on any of it yet, so it goes silently.
  void DestroyMade() {
    for (auto* root : _roots) Engine::Current().DestroyImmediate(root);
    _roots.clear();
    // These entries point at components that were just destroyed.
    _pending.clear();
  }

  // A JSON object means a prefab, a string means an object in this same file. For "Mother/Door"
  // the part before the slash picks the root and FindPath looks up the rest below it. If two roots
  // share the name and the first has no such child, the search goes on to the next.
  Object* ResolveObject(const Json& value, bool /*wantsGameObject*/, std::string& error) override {
    if (value.is_object()) return _db.ResolvePrefabValue(value, error);
    if (!value.is_string()) {
      error = "expected an object path or {\"prefab\": path}";
      return nullptr;
    }
    std::string_view path = value.get_ref<const std::string&>();
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (auto* root : _roots) {
      if (root->name() != first) continue;
      GameObject* hit = slash == std::string_view::npos ? root : root->FindPath(path.substr(slash + 1));
      if (hit) return hit;
    }
    return nullptr;  // the reader says "names no target"
  }

  std::shared_ptr<Asset> ResolveAsset(const Json& value, std::string& error) override {
    return _db.ResolveAssetValue(value, error);
  }

 private:
  // `fields` points into the parsed document, so the document must outlive BindFields. `where` is
  // built early for use in messages.
  struct PendingBind {
    Component* component;
    const Json* fields;
    std::string where;
  };

  // Makes one object and, by calling itself, everything below it. Faults are reported and the work
  // goes on, so one load lists as many of them as it can; the caller then discards the tree.
  GameObject* CreateNode(const Json& node, GameObject* parent, Scene& scene, const std::string& parentPath,
                         size_t index, size_t depth) {
    if (!node.is_object()) {
      std::string where = "object #" + std::to_string(index);
      if (!parentPath.empty()) where += " under '" + parentPath + "'";
      Fail(where, "expected an object");
      return nullptr;
    }
    // These values stand where the file leaves a member out.
    std::string name = "GameObject";
    std::string tag = "Untagged";
    bool active = true;
    int layer = 0;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    // None of these members refers to another object or asset, so the reader gets no resolver.
    JsonFieldReader reader(node, nullptr);
    reader("name", name);
    reader("active", active);
    reader("tag", tag);
    reader("layer", layer);
    reader("position", position);
    reader("rotation", rotation);
    reader("scale", scale);
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    std::string where = "object '" + path + "'";
    FailFields(where, reader);

    GameObject& o = Engine::Current().CreateObject(name, parent, &scene);
    o.SetActive(active);
    o.SetTag(tag);
    o.SetLayer(layer);
    // Must come before the position, rotation and scale are set: a component entry can replace the
    // object's transform, and they have to land on the one that stays. Fields of a transform entry
    // are bound later still.
    AddComponents(node, o, where);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalRotation(rotation);
    o.transform().SetLocalScale(scale);

    // Roots have depth 1. An object at depth kMaxNesting is still made, and an empty list under it
    // is fine, but a child isn't.
    if (const Json* children = List(node, "children", where)) {
      // A limit well above any scene's, far below what would exhaust the stack.
      if (depth >= AssetDatabase::kMaxNesting && !children->empty()) {
        Fail(where, "\"children\" nest deeper than " + std::to_string(AssetDatabase::kMaxNesting) + " objects");
      } else {
        for (size_t i = 0; i < children->size(); ++i) CreateNode((*children)[i], &o, scene, path, i, depth + 1);
      }
    }
    return &o;
  }

  // A bad entry is reported and skipped, and the ones after it are still made.
  void AddComponents(const Json& node, GameObject& o, const std::string& where) {
    const Json* list = List(node, "components", where);
    if (!list) return;
    bool hasTransformEntry = false;
    for (size_t i = 0; i < list->size(); ++i) {
      const Json& entry = (*list)[i];
      auto type = entry.is_object() ? entry.find("type") : entry.end();
      if (!entry.is_object() || type == entry.end() || !type->is_string()) {
        Fail(where + " component #" + std::to_string(i), "expected {\"type\": name, \"fields\": {...}}");
        continue;
      }
      const std::string& typeName = type->get_ref<const std::string&>();
      std::string cwhere = where + " component '" + typeName + "'";
      // A value of the wrong type is reported and leaves this at true.
      bool enabled = true;
      if (auto e = entry.find("enabled"); e != entry.end()) {
        if (e->is_boolean()) {
          enabled = e->get<bool>();
        } else {
          Fail(cwhere, "\"enabled\" expected true or false");
        }
      }
      const Json* fields = nullptr;
      // A null counts as no fields at all.
      if (auto f = entry.find("fields"); f != entry.end() && !f->is_null()) {
        if (f->is_object()) {
          fields = &*f;
        } else {
          Fail(cwhere, "\"fields\" expected an object");
        }
      }

      Component* component = nullptr;
      std::unique_ptr<Component> made;
      // The plain name "Transform" means the one the object already has, so nothing is created and
      // `made` stays empty. The branches below rely on that.
      if (typeName != "Transform") {
        made = TypeRegistry::CreateComponent(typeName);
        if (!made) {
          Fail(cwhere, "unknown component type");
          continue;
        }
      }
      // Counts types derived from Transform too. A second one would replace the first, which may
      // already be waiting in _pending.
      bool isTransform = !made || dynamic_cast<Transform*>(made.get()) != nullptr;
      if (isTransform && hasTransformEntry) {
        Fail(cwhere, "an object has one transform");
        continue;
      }
      if (!made) {
        component = &o.transform();
      } else if (auto transform = AsTransform(made)) {
        // AsTransform has emptied `made`; the object now owns the transform.
        component = &o.ReplaceTransform(std::move(transform));
        Engine::Current().Attach(*component);  // as the engine does for a transform it replaces
      } else {
        // Set before the component joins the object, so a disabled one isn't enabled at the moment
        // it is added.
        made->SetEnabled(enabled);
        component = &o.AddComponent(std::move(made));
      }
      hasTransformEntry = hasTransformEntry || isTransform;
      // Without "fields" the component keeps the values it was made with, and Bind isn't called on
      // it.
      if (fields) _pending.push_back({component, fields, cwhere});
    }
  }

  // Returns null both for a missing or null member and for one of the wrong type, but only the
  // latter is reported. The pointer leads into `node`.
  const Json* List(const Json& node, const char* member, const std::string& where) {
    auto it = node.find(member);
    if (it == node.end() || it->is_null()) return nullptr;
    if (!it->is_array()) {
      Fail(where, "\"" + std::string(member) + "\" expected a list");
      return nullptr;
    }
    return &*it;
  }

  void Fail(const std::string& where, std::string_view what) {
    _db.Fail(_file + ": " + where + ": " + std::string(what));
  }
  void FailFields(const std::string& where, const JsonFieldReader& reader) {
    for (const auto& e : reader.errors()) _db.Fail(_file + ": " + where + " " + e);
  }

  AssetDatabase& _db;
  std::string _file;
  std::vector<GameObject*> _roots;
  std::vector<PendingBind> _pending;
};

// Fields of a settings asset: other assets by path and prefab templates; scene objects are out of reach.
class AssetFieldResolver final : public ReferenceResolver {
 public:
  explicit AssetFieldResolver(AssetDatabase& db) : _db(db) {}
  Object* ResolveObject(const Json& value, bool, std::string& error) override {
    if (value.is_object()) return _db.ResolvePrefabValue(value, error);
    error = "a settings asset refers to prefabs only ({\"prefab\": path})";
    return nullptr;
  }
  std::shared_ptr<Asset> ResolveAsset(const Json& value, std::string& error) override {
    return _db.ResolveAssetValue(value, error);
  }

 private:
  AssetDatabase& _db;
};

// --- Operations ---------------------------------------------------------------------------------

AssetDatabase::Operation::Operation(AssetDatabase& db) : _db(db) {
  // The outermost operation starts with an empty list. A nested one notes how many errors there
  // were before it, so that earlier ones aren't taken for its own. Its own errors stay in the list
  // and so count for the operations around it.
  if (_db._depth++ == 0) _db._errors.clear();
  _errorsBefore = _db._errors.size();
}

AssetDatabase::Operation::~Operation() {
  // A nested operation leaves its errors to the outermost, so each is logged once.
  if (--_db._depth > 0) return;
  for (const auto& e : _db._errors) Log::Error(std::string(kTag) + e);
  _db._lastErrors = std::move(_db._errors);
  // A vector that was moved from is in an unspecified state, so it is emptied explicitly.
  _db._errors.clear();
  if (!_db._lastErrors.empty()) _db._loadFailed.Raise(_db._lastErrors);
}

// Each engine has its own database, with its own scenes and loaded assets; an engine must be
// current when this is called.
AssetDatabase& AssetDatabase::Current() {
  return Engine::Current().System<AssetDatabase>();
}

namespace {

// The deepest nesting of objects and lists in a JSON text, outside its strings; stops counting once
// past `limit`.
size_t TextNestingUpTo(std::string_view text, size_t limit) {
  // For {"a": [1, "]"]} the brace gives 1 and the list 2; the bracket inside the string is
  // skipped, so the result is 2.
  size_t depth = 0, deepest = 0;
  const size_t size = text.size();
  for (size_t i = 0; i < size;) {
    switch (text[i++]) {
      case '"':
        // A string is passed over whole: only its closing quote ends it, an escape takes two places.
        while (i < size && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
        // Steps over the closing quote. In a string that isn't closed, `i` ends up past `size`,
        // which the loop conditions allow for.
        ++i;
        break;
      case '{':
      case '[':
        deepest = std::max(deepest, ++depth);
        // The result is then limit + 1, which says "too deep" and not how deep.
        if (deepest > limit) return deepest;
        break;
      case '}':
      case ']':
        // The text may be malformed, and a stray closing bracket must not wrap the unsigned count
        // around.
        if (depth > 0) --depth;
        break;
      default:
        break;
    }
  }
  return deepest;
}

// The whole of a regular file; what went wrong otherwise. Anything else (a FIFO, a device, a folder) is
// refused before a byte is read: opening without O_NONBLOCK, a FIFO would hold the loader until a
// writer came.
const char* ReadRegularFile(const std::filesystem::path& file, std::string& text) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return "cannot open the file";
  struct stat info {};
  const char* problem = nullptr;
  // Asks about the open descriptor, not the path, so the type and size belong to the very file
  // that is read even if the name is changed meanwhile.
  if (::fstat(fd, &info) != 0) {
    problem = "cannot read the file";
  } else if (!S_ISREG(info.st_mode)) {
    problem = S_ISDIR(info.st_mode) ? "is a folder, not a file" : "is not a regular file";
  } else {
    // The size is fixed here: what is appended later isn't read, and a file that shrinks meanwhile
    // is reported as unreadable. An empty file gives an empty text and no error.
    text.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      // A signal interrupted the read before any data came, so it is tried again.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      // A read may return fewer bytes than asked for; the next one goes on after them.
      got += static_cast<size_t>(n);
    }
    if (got < text.size()) problem = "cannot read the file";
  }
  ::close(fd);
  return problem;
}

}  // namespace

namespace {

// The documents parsed in this process, by file, with the text each was parsed from: the same text read
// again (by another engine of the process) is not parsed again. Null when the text nests deeper than
// `maxNesting`; `text` is kept only when it parsed.
std::shared_ptr<const Json> ParseOnce(const std::filesystem::path& file, std::string& text, size_t maxNesting) {
  struct Parsed {
    std::string text;
    std::shared_ptr<const Json> document;
  };
  // Kept to the process's end: freeing every document at exit only costs time.
  union Kept {
    std::unordered_map<std::string, Parsed> map;
    // A union neither constructs nor destroys its members by itself. The map is started here, and
    // the empty destructor leaves it alone.
    Kept() : map() {}
    ~Kept() {}
  };
  // Shared by all engines of the process, so access to the map goes through this lock.
  static std::mutex mutex;
  static Kept kept;
  auto& parsed = kept.map;
  std::string key = file.string();
  {
    std::lock_guard lock(mutex);
    // The whole text is compared, so a file that changed on disk is parsed again under the same
    // key.
    if (auto it = parsed.find(key); it != parsed.end() && it->second.text == text) return it->second.document;
  }
  // Parsed with the lock released, so a large file doesn't hold up other threads. Two of them may
  // parse the same text at once; the later entry replaces the earlier, whose document lives on
  // with those who hold it.
  auto value = ParseJsonDocument(text, maxNesting);
  if (!value) return nullptr;
  auto document = std::make_shared<const Json>(std::move(*value));
  std::lock_guard lock(mutex);
  // The text is moved away only now, after parsing went well. When parsing throws, ReadDocument
  // still needs it to count the nesting.
  parsed.insert_or_assign(std::move(key), Parsed{std::move(text), document});
  return document;
}

}  // namespace

size_t AssetDatabase::TextNesting(std::string_view text) {
  return TextNestingUpTo(text, kMaxTextNesting);
}

// Returns null only after reporting why. `underRoot` is false for scene files registered with a
// path of their own, which may lie anywhere.
std::shared_ptr<const Json> AssetDatabase::ReadDocument(const std::filesystem::path& file, const std::string& label,
                                                        bool underRoot) {
  // Names are checked already; a symbolic link (the file or a folder on its way) could still lead out.
  std::string real;
  if (underRoot && !StaysUnderRoot(file, real)) {
    Fail(label + ": leaves the assets folder (its real path is " + real + ")");
    return nullptr;
  }
  std::string text;
  if (const char* problem = ReadRegularFile(file, text)) {
    Fail(label + ": " + problem);
    return nullptr;
  }
  // The loader recurses once per level: refuse a text nested deeper than any scene could be before it
  // runs out of stack (an object of children costs two levels: the object and its list). That refusal
  // comes first, also for a text that is malformed further on.
  const auto tooDeep = [&] {
    Fail(label + ": values nest deeper than " + std::to_string(kMaxTextNesting) + " levels");
    return nullptr;
  };
  try {
    if (auto document = ParseOnce(file, text, kMaxTextNesting)) return document;
    // ParseOnce returns null for this reason alone; malformed text throws.
    return tooDeep();
  } catch (const Json::exception& e) {
    // The parser may have stopped at a fault before it met the depth limit, so the nesting is
    // counted over the text itself.
    if (TextNesting(text) > kMaxTextNesting) return tooDeep();
    std::string what = e.what();
    // The JSON library starts its messages with a bracketed error name; only the part after it is
    // kept.
    if (auto cut = what.find("] "); cut != std::string::npos) what = what.substr(cut + 2);
    Fail(label + ": malformed JSON: " + what);
    return nullptr;
  }
}

// Worked out on first use and then kept, so whatever changes _root must empty _realRoot. After a
// failure it stays empty and the next call tries again.
const std::filesystem::path& AssetDatabase::RealRoot(std::error_code& ec) const {
  if (_realRoot.empty()) _realRoot = std::filesystem::weakly_canonical(_root, ec);
  return _realRoot;
}

// Walks from the root down and looks at each part without following links. If none is a link, the
// real path is the root's real path plus the same parts. Otherwise the full path is resolved and
// compared. `realPath` is filled for the error message.
bool AssetDatabase::StaysUnderRoot(const std::filesystem::path& file, std::string& realPath) const {
  std::error_code ec;
  // The usual case, a file named under the root with no link below it, costs one look per folder.
  if (const auto inside = file.lexically_relative(_root); !inside.empty() && *inside.begin() != "..") {
    bool linked = false;
    // The root itself isn't looked at: it may be a link, which RealRoot resolves.
    auto walked = _root;
    for (const auto& part : inside) {
      walked /= part;
      const auto status = std::filesystem::symlink_status(walked, ec);
      if (ec || !std::filesystem::exists(status)) break;  // nothing below it to lead out
      if ((linked = std::filesystem::is_symlink(status))) break;
    }
    // The walk may have ended on a missing part and left its code here, which would look like a
    // failure of RealRoot.
    ec.clear();
    if (!linked) {
      const auto& root = RealRoot(ec);
      realPath = ec ? "unknown" : (root / inside).string();
      return !ec;
    }
  }
  const auto real = std::filesystem::weakly_canonical(file, ec);
  // After a failure RealRoot isn't called, since its success could clear `ec` and hide the error.
  const auto& root = ec ? _realRoot : RealRoot(ec);
  realPath = ec ? "unknown" : real.string();
  if (ec) return false;
  const auto inside = real.lexically_relative(root);
  // With root /data, /data/a gives "a" and passes, while /data2/a gives "../data2/a" and doesn't;
  // comparing the texts' beginnings would let it through.
  return !inside.empty() && *inside.begin() != "..";
}

// Call it inside an Operation, as the callers here do; the outermost one clears the list at its
// start and logs it at its end.
bool AssetDatabase::CheckPath(std::string_view path, std::string_view what) {
  if (SafeRelative(path)) return true;
  Fail(std::string(what) + " '" + std::string(path) + "': not a path under the assets folder");
  return false;
}

// Prefabs and settings assets share this list, as both are named by a path under resources/.
bool AssetDatabase::IsLoading(std::string_view path) const {
  for (const auto& p : _loading)
    if (p == path) return true;
  return false;
}

// With a, b and c loading, a request for b gives "b -> c -> b"; a isn't part of the cycle and is
// left out.
std::string AssetDatabase::CycleThrough(std::string_view path) const {
  std::string text;
  bool inCycle = false;
  for (const auto& p : _loading) {
    inCycle = inCycle || p == path;
    if (inCycle) text += p + " -> ";
  }
  return text + std::string(path);
}

// --- Scenes -------------------------------------------------------------------------------------

bool AssetDatabase::RegisterBuildScenes() {
  // All or nothing: the names are gathered first and registered only when every entry was good. A
  // bad entry doesn't end the loop, so all of them are reported together.
  Operation op(*this);
  const std::string label = "scenes/build.json";
  auto doc = ReadDocument(_root / label, label);
  if (!doc) return false;
  auto list = doc->is_object() ? doc->find("scenes") : doc->end();
  if (list == doc->end() || !list->is_array()) {
    Fail(label + ": expected {\"scenes\": [names]}");
    return false;
  }
  std::vector<std::string> names;
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& n = (*list)[i];
    if (!n.is_string() || !SafeRelative(n.get_ref<const std::string&>())) {
      Fail(label + ": scenes[" + std::to_string(i) + "]: expected a scene name");
      continue;
    }
    names.push_back(n.get<std::string>());
  }
  if (op.failed()) return false;
  for (const auto& n : names) RegisterScene(n);
  // Set only once the whole list has been registered.
  _buildList = true;
  return true;
}

bool AssetDatabase::RegisterScene(std::string_view name) {
  {
    Operation op(*this);
    if (!CheckPath(name, "scene")) return false;
  }
  // Replaces an earlier entry of that name together with its document, so the next load reads the
  // file again.
  _scenes[std::string(name)] = SceneEntry{"scenes/" + std::string(name) + ".json", std::nullopt, nullptr};
  // The function runs later, when the scene is loaded, so it keeps its own copy of the name and
  // asks for the current database then.
  Engine::Current().RegisterScene(
      name, [n = std::string(name)](Scene& scene) { return AssetDatabase::Current().BuildNamedScene(scene, n); });
  return true;
}

// The name isn't used as a path here and so isn't checked. The stored file tells SceneDocument to
// read it directly and to skip the root check.
void AssetDatabase::RegisterSceneFile(std::string_view name, std::filesystem::path file) {
  _scenes[std::string(name)] = SceneEntry{file.string(), file, nullptr};
  Engine::Current().RegisterScene(
      name, [n = std::string(name)](Scene& scene) { return AssetDatabase::Current().BuildNamedScene(scene, n); });
}

// The entry starts with its document set, so SceneDocument returns it without reading a file. The
// label appears in messages only.
void AssetDatabase::RegisterSceneDocument(std::string_view name, Json document) {
  _scenes[std::string(name)] =
      SceneEntry{"scene '" + std::string(name) + "'", std::nullopt, std::make_shared<const Json>(std::move(document))};
  Engine::Current().RegisterScene(
      name, [n = std::string(name)](Scene& scene) { return AssetDatabase::Current().BuildNamedScene(scene, n); });
}

// Also takes a name nobody registered: once checked, it gets an entry here, but the engine isn't
// told of it. The entry keeps the document alive, so the pointer holds until the name is
// registered again.
const Json* AssetDatabase::SceneDocument(std::string_view name) {
  Operation op(*this);
  auto it = _scenes.find(name);
  if (it == _scenes.end()) {
    if (!CheckPath(name, "scene")) return nullptr;
    it = _scenes.emplace(std::string(name), SceneEntry{"scenes/" + std::string(name) + ".json", std::nullopt, nullptr})
             .first;
  }
  SceneEntry& entry = it->second;
  // A failed read leaves this empty, and the next call tries again.
  if (!entry.document)
    entry.document =
        ReadDocument(entry.outside ? *entry.outside : _root / entry.label, entry.label, !entry.outside.has_value());
  return entry.document.get();
}

bool AssetDatabase::BuildNamedScene(Scene& scene, const std::string& name) {
  Operation op(*this);
  const Json* doc = SceneDocument(name);
  if (!doc) return false;
  // SceneDocument returned a document, so the entry exists and find can't miss.
  return BuildScene(scene, *doc, _scenes.find(name)->second.label);
}

// Either the whole scene is built or none of it stays. Errors from prefabs and assets that its
// fields load count as well.
bool AssetDatabase::BuildScene(Scene& scene, const Json& document, std::string_view file) {
  Operation op(*this);
  std::string label(file);
  auto objects = document.is_object() ? document.find("objects") : document.end();
  if (objects == document.end() || !objects->is_array()) {
    Fail(label + ": expected {\"objects\": [...]}");
    return false;
  }
  ObjectTreeLoader loader(*this, label);
  // All roots exist before any field is bound, so the first object can refer to the last.
  for (size_t i = 0; i < objects->size(); ++i) loader.CreateRoot((*objects)[i], scene, i);
  loader.BindFields();
  if (op.failed()) {
    loader.DestroyMade();
    return false;
  }
  return true;
}

// --- Resources ----------------------------------------------------------------------------------

std::shared_ptr<Asset> AssetDatabase::LoadAsset(std::string_view path) {
  Operation op(*this);
  if (!CheckPath(path, "settings asset")) return nullptr;
  // Only assets that loaded without errors are kept here, so a failed one is read and reported
  // again on the next request.
  if (auto it = _assets.find(path); it != _assets.end()) return it->second;
  const std::string label = ResourceLabel(path);
  if (IsLoading(path)) {
    Fail(label + ": is part of a cycle: " + CycleThrough(path));
    return nullptr;
  }
  auto doc = ReadDocument(_root / label, label);
  if (!doc) return nullptr;
  auto type = doc->is_object() ? doc->find("type") : doc->end();
  if (type == doc->end() || !type->is_string()) {
    Fail(label + ": expected a settings asset {\"type\": name, \"fields\": {...}}");
    return nullptr;
  }
  auto asset = TypeRegistry::CreateAsset(type->get_ref<const std::string&>());
  if (!asset) {
    Fail(label + ": unknown asset type '" + type->get<std::string>() + "'");
    return nullptr;
  }
  {
    // The mark covers just the binding, which is where fields can load further assets and lead
    // back to this one.
    LoadingMark mark(_loading, path);
    if (auto fields = doc->find("fields"); fields != doc->end() && !fields->is_null()) {
      if (!fields->is_object()) {
        Fail(label + ": \"fields\" expected an object");
      } else {
        AssetFieldResolver resolver(*this);
        JsonFieldReader reader(*fields, &resolver);
        asset->Bind(reader);
        for (const auto& e : reader.errors()) Fail(label + ": " + e);
      }
    }
  }
  // OnLoaded must not run on an asset whose fields failed. The path is set first, so the hook can
  // use it.
  if (op.failed()) return nullptr;
  asset->SetPath(path);
  asset->OnLoaded();
  // The asset's own checks after loading can still reject it; it is stored only when they find
  // nothing.
  for (const auto& e : asset->LoadErrors()) Fail(label + ": " + e);
  if (op.failed()) return nullptr;
  _assets.emplace(std::string(path), asset);
  return asset;
}

GameObject* AssetDatabase::LoadPrefab(std::string_view path) {
  Operation op(*this);
  if (!CheckPath(path, "prefab")) return nullptr;
  // An entry whose object is gone counts as not loaded; the prefab is built again and the entry
  // overwritten.
  if (auto it = _prefabs.find(path); it != _prefabs.end() && it->second) return it->second.get();
  const std::string label = ResourceLabel(path);
  if (IsLoading(path)) {
    Fail(label + ": is part of a cycle: " + CycleThrough(path));
    return nullptr;
  }
  auto doc = ReadDocument(_root / label, label);
  if (!doc) return nullptr;
  auto node = doc->is_object() ? doc->find("object") : doc->end();
  if (node == doc->end() || !node->is_object()) {
    Fail(label + ": expected a prefab {\"object\": {...}}");
    return nullptr;
  }
  // Lasts to the end of the function and so covers BindFields, where a prefab that refers to
  // itself is caught.
  LoadingMark mark(_loading, path);
  ObjectTreeLoader loader(*this, label);
  // Prefabs are built in the engine's template scene, apart from the scene that asks for them.
  GameObject* root = loader.CreateRoot(*node, Engine::Current().templateScene(), 0);
  loader.BindFields();
  if (op.failed() || !root) {
    loader.DestroyMade();
    return nullptr;
  }
  _prefabs[std::string(path)] = Ref<GameObject>(root);
  return root;
}

// Problems go into `error`, and the reader that asked ties them to its field. A second member
// beside "prefab" is refused.
Object* AssetDatabase::ResolvePrefabValue(const Json& value, std::string& error) {
  auto prefab = value.find("prefab");
  if (value.size() != 1 || prefab == value.end() || !prefab->is_string()) {
    error = "expected {\"prefab\": path}";
    return nullptr;
  }
  const std::string& path = prefab->get_ref<const std::string&>();
  // Asked before LoadPrefab, which would report the same cycle a second time under the prefab's
  // own name.
  if (IsLoading(path)) {
    error = "prefab '" + path + "' is part of a cycle: " + CycleThrough(path);
    return nullptr;
  }
  GameObject* root = LoadPrefab(path);
  // LoadPrefab has reported the cause already; this adds which field needed the prefab.
  if (!root) error = "prefab '" + path + "' could not be loaded";
  return root;
}

// Works as for prefabs, but the value is a plain path such as "anim/Mother". The cycle check again
// comes before the load.
std::shared_ptr<Asset> AssetDatabase::ResolveAssetValue(const Json& value, std::string& error) {
  if (!value.is_string()) {
    error = "expected a settings asset path";
    return nullptr;
  }
  const std::string& path = value.get_ref<const std::string&>();
  if (IsLoading(path)) {
    error = "settings asset '" + path + "' is part of a cycle: " + CycleThrough(path);
    return nullptr;
  }
  auto asset = LoadAsset(path);
  if (!asset) error = "settings asset '" + path + "' could not be loaded";
  return asset;
}

}  // namespace engine
