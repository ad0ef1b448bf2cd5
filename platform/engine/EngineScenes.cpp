/*
 * Registers scene builders, loads scenes and closes the frame. RequestLoad only notes a name and
 * freezes the active scene; EndOfFrame then calls BuildScene, while LoadSceneNow calls it
 * directly. A new scene is built beside the active one and replaces it only after its builder
 * succeeds, so a failed build leaves the old scene in place. Hooks of the new scene run after the
 * swap.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/EngineInternal.h"
#include "platform/engine/Log.h"

namespace engine {

using internal::CollectPreOrder;
using internal::kTimeSlack;

// --- Scenes -------------------------------------------------------------------------------------

void Engine::RegisterScene(std::string_view name, SceneBuilder builder) {
  for (auto& [n, b] : _registry) {
    if (n == name) {
      // Registering a known name swaps the builder and keeps the scene's build index.
      b = std::move(builder);
      return;
    }
  }
  _registry.emplace_back(std::string(name), std::move(builder));
}

bool Engine::HasScene(std::string_view name) const {
  return BuildIndexOf(name) >= 0;
}

int Engine::BuildIndexOf(std::string_view name) const {
  for (size_t i = 0; i < _registry.size(); ++i)
    if (_registry[i].first == name) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> Engine::SceneNames() const {
  std::vector<std::string> names;
  for (const auto& [n, b] : _registry) names.push_back(n);
  return names;
}

bool Engine::RequestLoad(std::string_view name) {
  if (!HasScene(name)) {
    Log::Error("[ENGINE] Scene '" + std::string(name) +
               "' couldn't be loaded because it is not in the list of built-in scenes");
    return false;
  }
  // A later request in the same frame replaces this one. True means the name is known, not that
  // the scene was built.
  _pendingLoad = name;
  _active->Freeze();
  return true;
}

void Engine::UnfreezeAfterFailedLoad() {
  _active->Unfreeze();
}

void Engine::UnloadScene(Scene& scene) {
  // Systems are told while the scene's objects still exist.
  ForEachSystem([&scene](EngineSystem& s) { s.SceneUnloading(scene); });
  // Copied, because Destroy removes each root from the scene's own list.
  auto roots = scene.roots();
  for (auto* r : roots) Destroy(*r);
  scene.SetLoaded(false);
}

bool Engine::BuildScene(const std::string& name) {
  int index = BuildIndexOf(name);
  if (index < 0) {
    Log::Error("[ENGINE] Scene '" + name + "' couldn't be loaded because it is not in the list of built-in scenes");
    return false;
  }
  auto next = std::make_unique<Scene>(name, index);
  // While this is set, Attach registers components without running their hooks.
  next->SetBuilding(true);
  bool built = false;
  try {
    built = _registry[static_cast<size_t>(index)].second(*next);
  } catch (const std::exception& e) {
    Log::Error("[ENGINE] Scene '" + name + "' failed to build: " + e.what());
  }
  if (!built) {
    // Never half a scene: what was made goes without a hook having run.
    auto roots = next->roots();
    for (auto* r : roots) Destroy(*r);
    Log::Error("[ENGINE] Scene '" + name + "' was not loaded");
    _sceneLoadFailed.Raise(name);
    return false;
  }
  // The old scene's OnDisable and OnDestroy hooks run before the first Awake of the new scene.
  UnloadScene(*_active);
  _active = std::move(next);
  HierarchyChanged();
  // Cleared before the hooks below, so that an object created inside an Awake gets its own hooks
  // from Attach at once.
  _active->SetBuilding(false);
  _active->SetLoaded(true);
  _sceneLoadTime = _time.time;

  std::vector<GameObject*> all;
  for (auto* root : _active->GetRootGameObjects()) CollectPreOrder(*root, all);
  for (auto* o : all) {
    if (!o->activeInHierarchy()) continue;
    for (size_t i = 0; i < o->components().size(); ++i) {
      Component* c = o->components()[i].get();
      // An Awake earlier in this loop may already have led to this component being awakened.
      if (c->life().awakened || !Dispatchable(*c)) continue;
      c->life().awakened = true;
      Guard(*c, "Awake", [c] { c->Awake(); });
    }
  }
  for (auto* o : all) {
    if (!o->IsAlive() || !o->activeInHierarchy()) continue;
    for (size_t i = 0; i < o->components().size(); ++i) {
      Component* c = o->components()[i].get();
      if (!c->life().awakened || c->life().enableCalled || !c->enabled() || !Dispatchable(*c)) continue;
      SetEnableCalled(*c, true);
      Guard(*c, "OnEnable", [c] { c->OnEnable(); });
    }
  }
  _sceneLoaded.Raise(name);
  return true;
}

bool Engine::LoadSceneNow(std::string_view name) {
  // Drops a waiting request, which would otherwise replace this scene at the end of the frame.
  _pendingLoad.clear();
  return BuildScene(std::string(name));
}

void Engine::EndOfFrame() {
  ForEachSystem([](EngineSystem& s) { s.EndOfFrame(); });
  if (!_pendingDestroys.empty()) {
    std::vector<PendingDestroy> keep;
    // Moved out first, because hooks run by DestroyImmediate may call Destroy and grow the queue.
    // Such new entries are merged back below and wait for the next EndOfFrame, even with no delay.
    auto pending = std::move(_pendingDestroys);
    _pendingDestroys.clear();
    for (auto& p : pending) {
      if (p.due <= _time.time + kTimeSlack) {
        if (Object* o = p.target.get()) DestroyImmediate(o);
      } else if (p.target) {
        keep.push_back(std::move(p));
      }
    }
    for (auto& p : _pendingDestroys) keep.push_back(std::move(p));
    _pendingDestroys = std::move(keep);
  }
  if (!_pendingLoad.empty()) {
    // Taken out before building, so a load requested by one of the new scene's hooks is kept for
    // the next EndOfFrame.
    std::string name = std::move(_pendingLoad);
    _pendingLoad.clear();
    if (!BuildScene(name)) UnfreezeAfterFailedLoad();
  }
  // Last, since the destroys and the scene change above leave gaps in the component list.
  Compact();
}

}  // namespace engine
