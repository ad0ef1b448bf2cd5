/*
 * Resolves slash-separated object paths and caches the matches at two levels: in each ObjectPath
 * and in a table shared by path text. Active and Any call Refresh first, which searches the scenes
 * only when neither level holds the current hierarchy revision. The matches are weak references,
 * so each is checked before it is returned.
 */
#include "platform/engine/ObjectPath.h"

#include <unordered_map>

#include "platform/engine/Engine.h"

namespace engine {
namespace {

template <typename F>
void EachInPreOrder(GameObject& o, F& visit) {
  visit(o);
  for (GameObject* child : o.children()) EachInPreOrder(*child, visit);
}

void Collect(std::string_view path, std::vector<Ref<GameObject>>& out) {
  // For "A/B/C", first is "A" and rest is "B/C". Without a slash, npos makes first the whole path.
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  auto& engine = Engine::Current();
  auto visit = [&](GameObject& o) {
    if (o.name() != first) return;
    GameObject* found = rest.empty() ? &o : o.FindPath(rest);
    if (found) out.emplace_back(found);
  };
  for (Scene* s : {&engine.activeScene(), &engine.keptScene()}) {
    auto roots = s->GetRootGameObjects();
    for (GameObject* root : roots) EachInPreOrder(*root, visit);
  }
}

// What each path matched at a revision, shared by every lookup of that path (play-throughs name the same
// objects over and over). Main thread only, like the objects.
struct Known {
  uint64_t revision = 0;
  std::vector<Ref<GameObject>> matches;
};
constexpr size_t kMaxKnownPaths = 512;

std::unordered_map<std::string, Known>& KnownPaths() {
  static std::unordered_map<std::string, Known> known;
  return known;
}

}  // namespace

void ObjectPath::Refresh() {
  uint64_t now = Engine::hierarchyRevision();
  if (_resolved && now == _revision) return;
  auto& known = KnownPaths();
  auto it = known.find(_path);
  if (it != known.end() && it->second.revision == now) {
    _matches = it->second.matches;
  } else {
    _matches.clear();
    if (Engine::HasCurrent()) Collect(_path, _matches);
    // Empties the whole table once it holds 512 paths, which bounds its size. Each ObjectPath has
    // its own copy of the matches and loses nothing.
    if (known.size() >= kMaxKnownPaths) known.clear();
    known[_path] = {now, _matches};
  }
  _revision = now;
  _resolved = true;
}

GameObject* ObjectPath::Active() {
  Refresh();
  // Activity is tested on every call, not remembered with the matches.
  for (const auto& m : _matches)
    if (GameObject* o = m.get(); o && o->activeInHierarchy()) return o;
  return nullptr;
}

GameObject* ObjectPath::Any() {
  Refresh();
  for (const auto& m : _matches)
    if (GameObject* o = m.get()) return o;
  return nullptr;
}

GameObject* ObjectPath::FindActive(std::string_view path) {
  return ObjectPath(path).Active();
}

}  // namespace engine
