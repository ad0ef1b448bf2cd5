#include "platform/engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/engine/JsonFields.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/engine/WallClock.h"

namespace engine {
namespace {

Engine* g_current = nullptr;
uint64_t g_hierarchyRevision = 1;
std::atomic<uint64_t> g_nextEngineSerial{1};
constexpr double kTimeSlack = 1e-6;
constexpr int kMaxFixedStepsPerFrame = 8;

void CollectPreOrder(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (auto* child : root.children()) CollectPreOrder(*child, out);
}

}  // namespace

Engine::Engine()
    : _serial(g_nextEngineSerial++),
      _clock(std::make_unique<FixedStepClock>()),
      _active(std::make_unique<Scene>("Untitled", -1)),
      _kept(std::make_unique<Scene>("DontDestroyOnLoad", -1, Scene::Kind::KeptAcrossLoads)),
      _templates(std::make_unique<Scene>("Templates", -1, Scene::Kind::Templates)) {
  _active->SetLoaded(true);
  _kept->SetLoaded(true);
  _previous = g_current;
  g_current = this;
  _mainThread = std::this_thread::get_id();
  _logListener = Log::AddListener([this](const LogEntry& e) { QueueLogLine(e); });
}

Engine::~Engine() {
  Log::RemoveListener(_logListener);
  // Objects go first: their destroy hooks may still reach systems and the engine.
  for (Scene* s : {_active.get(), _kept.get(), _templates.get()}) {
    auto roots = s->roots();
    for (auto* r : roots) Destroy(*r);
  }
  for (auto& e : _routines)
    if (e.handle) e.handle.destroy();
  _routines.clear();
  _systems.clear();
  g_current = _previous;
}

Engine& Engine::Current() { return *g_current; }
bool Engine::HasCurrent() { return g_current != nullptr; }
uint64_t Engine::hierarchyRevision() {
  return g_hierarchyRevision;
}
void Engine::HierarchyChanged() {
  ++g_hierarchyRevision;
}

void Engine::ReportThrow(const Component& c, const char* hook, const char* what) {
  Log::Exception(std::string("[ENGINE] ") + hook + " of '" + c.name() + "' threw: " + what,
                 std::string("  at ") + hook + " of '" + c.name() + "'");
}

// --- Log messages -------------------------------------------------------------------------------

void Engine::QueueLogLine(const LogEntry& entry) {
  {
    std::lock_guard lock(_logMutex);
    _logLines.push_back(entry);
  }
  // A line written by a listener of the message waits until that listener returns.
  if (std::this_thread::get_id() == _mainThread && !_raisingLog) RaiseLogLines();
}

void Engine::RaiseLogLines() {
  _raisingLog = true;
  for (;;) {
    std::vector<LogEntry> lines;
    {
      std::lock_guard lock(_logMutex);
      lines.swap(_logLines);
    }
    if (lines.empty()) break;
    for (const auto& e : lines) {
      LogType type = e.exception                    ? LogType::Exception
                     : e.level == LogLevel::Error   ? LogType::Error
                     : e.level == LogLevel::Warning ? LogType::Warning
                                                    : LogType::Log;
      // A throwing listener must not take the log down with it, nor log about itself in a loop.
      try {
        _logMessage.Raise(e.text, e.stackTrace, type);
      } catch (...) {
      }
    }
  }
  _raisingLog = false;
}

// --- Frames ------------------------------------------------------------------------------------

void Engine::SetClock(std::unique_ptr<Clock> clock) {
  _clock = std::move(clock);
}

void Engine::Frame() {
  if (_quit) return;
  double dt = std::min(_clock->NextFrameSeconds(), _time.maximumDeltaTime);
  if (!(dt >= 0.0)) dt = 0.0;
  ++_time.frameCount;
  RaiseLogLines();
  _time.unscaledDeltaTime = dt;
  _time.unscaledTime += dt;
  _time.deltaTime = dt * _time.timeScale;
  _time.time += _time.deltaTime;
  WallClock::Advance(dt);

  ForEachSystem([](EngineSystem& s) { s.SampleInput(); });
  RunFixedSteps();
  ForEachSystem([](EngineSystem& s) { s.PointerEvents(); });
  RunUpdates();
  RunRoutines();
  RunInvokes();
  ForEachSystem([dt = static_cast<float>(_time.deltaTime)](EngineSystem& s) { s.Animate(dt); });
  RunLateUpdates();
  RunGui();
  EndOfFrame();
}

void Engine::RunFrames(int count) {
  for (int i = 0; i < count && !_quit; ++i) Frame();
}

bool Engine::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int i = 0; i < maxFrames && !_quit; ++i) {
    if (done()) return true;
    Frame();
  }
  return done();
}

void Engine::RunSeconds(double seconds) {
  double end = _time.unscaledTime + seconds - kTimeSlack;
  while (_time.unscaledTime < end && !_quit) Frame();
}

namespace {
constexpr uint8_t kRunningHooks[] = {kStartHook, kFixedUpdateHook, kLateUpdateHook};
}  // namespace

void Engine::SetEnableCalled(Component& c, bool on) {
  c.life().enableCalled = on;
  if (!c.life().behaviour || c.life().slot < 0) return;
  int64_t slot = c.life().slot;
  for (int k = 0; k < kRunningKinds; ++k) {
    if (!(c.life().hooks & kRunningHooks[k])) continue;
    RunningList& list = _running[k];
    auto it = std::lower_bound(list.items.begin(), list.items.end(), slot,
                               [](const auto& e, int64_t s) { return e.first < s; });
    bool here = it != list.items.end() && it->first == slot;
    if (on) {
      if (here) {
        it->second = &c;
      } else {
        list.items.insert(it, {slot, &c});
        ++list.insertions;
      }
    } else if (here && it->second == &c) {
      it->second = nullptr;
      list.holes = true;
    }
  }
}

template <typename F>
void Engine::EachRunning(RunningKind kind, F&& call) {
  RunningList& list = _running[kind];
  auto limit = static_cast<int64_t>(_components.size());
  size_t i = 0;
  while (i < list.items.size()) {
    auto [slot, c] = list.items[i];
    if (slot >= limit) break;
    uint64_t insertions = list.insertions;
    if (c) call(c);
    if (list.insertions == insertions) {
      ++i;
    } else {
      // Someone joined during the call: find our place again.
      i = static_cast<size_t>(std::upper_bound(list.items.begin(), list.items.end(), slot,
                                               [](int64_t s, const auto& e) { return s < e.first; }) -
                              list.items.begin());
    }
  }
}

void Engine::CompactRunning() {
  for (auto& list : _running) {
    if (list.holes) std::erase_if(list.items, [](const auto& e) { return e.second == nullptr; });
    list.holes = false;
    for (auto& e : list.items) e.first = e.second->life().slot;
  }
}

void Engine::RunFixedSteps() {
  _fixedAccumulator += _time.deltaTime;
  int steps = 0;
  while (_fixedAccumulator + kTimeSlack >= _time.fixedDeltaTime && steps < kMaxFixedStepsPerFrame) {
    _fixedAccumulator -= _time.fixedDeltaTime;
    _time.fixedTime += _time.fixedDeltaTime;
    ++steps;
    _time.inFixedStep = true;
    EachRunning(kFixedUpdating, [this](Component* c) {
      if (!c->enabled() || !Dispatchable(*c)) return;
      Guard(*c, "FixedUpdate", [c] { c->FixedUpdate(); });
    });
    ForEachSystem([dt = static_cast<float>(_time.fixedDeltaTime)](EngineSystem& s) { s.FixedStep(dt); });
    _time.inFixedStep = false;
  }
  if (steps == kMaxFixedStepsPerFrame) _fixedAccumulator = std::fmod(_fixedAccumulator, _time.fixedDeltaTime);
}

void Engine::RunUpdates() {
  EachRunning(kStarting, [this](Component* c) {
    if (!c->enabled() || !Dispatchable(*c)) return;
    if (!c->life().started) {
      c->life().started = true;
      Ref<Component> alive(c);
      Guard(*c, "Start", [c] { c->Start(); });
      if (!alive || !c->enabled() || !Dispatchable(*c)) return;
    }
    if (c->life().hooks & kUpdateHook) Guard(*c, "Update", [c] { c->Update(); });
  });
}

void Engine::RunLateUpdates() {
  EachRunning(kLateUpdating, [this](Component* c) {
    if (!c->life().started || !c->enabled() || !Dispatchable(*c)) return;
    Guard(*c, "LateUpdate", [c] { c->LateUpdate(); });
  });
}

void Engine::RunGui() {
  if (_gui.empty()) return;
  ForEachSystem([](EngineSystem& s) { s.BeginGui(); });
  size_t n = _gui.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = _gui[i].get();
    if (!c || !c->life().started || !c->enabled() || !Dispatchable(*c)) continue;
    Guard(*c, "OnGUI", [c] { c->OnGUI(); });
  }
}

bool Engine::Dispatchable(const Component& c) const {
  if (c.life().destroyed || !c.HasGameObject()) return false;
  const GameObject& o = c.gameObject();
  return o.activeInHierarchy() && !(o.scene() && o.scene()->frozen());
}

// --- Routines and delayed calls -----------------------------------------------------------------

RoutineId Engine::StartRoutine(Component& owner, Routine routine) {
  if (!routine.Valid()) return 0;
  if (!owner.HasGameObject() || !owner.gameObject().activeInHierarchy() || owner.life().destroyed) {
    Log::Error("[ENGINE] Coroutine couldn't be started because '" + owner.name() + "' is inactive");
    return 0;
  }
  RoutineId id = _nextRoutineId++;
  _routines.push_back({id, Ref<Component>(&owner), &owner, routine.Release()});
  Routine::Handle h = _routines.back().handle;
  _runningRoutines.push_back(id);
  Routine::Begin(h);
  _runningRoutines.pop_back();
  for (auto& e : _routines) {
    if (e.id != id) continue;
    if (e.stopped || h.done()) {
      if (e.handle) e.handle.destroy();
      e.handle = {};
      e.stopped = true;
    }
    break;
  }
  return id;
}

void Engine::StopRoutine(RoutineId id) {
  for (auto& e : _routines) {
    if (e.id != id || e.stopped) continue;
    e.stopped = true;
    bool running = std::find(_runningRoutines.begin(), _runningRoutines.end(), id) != _runningRoutines.end();
    if (!running && e.handle) {
      e.handle.destroy();
      e.handle = {};
    }
  }
}

void Engine::StopRoutines(const Component& owner) {
  std::vector<RoutineId> ids;
  for (auto& e : _routines)
    if (e.ownerKey == &owner && !e.stopped) ids.push_back(e.id);
  for (auto id : ids) StopRoutine(id);
}

void Engine::RunRoutines() {
  double scaled = _time.time;
  double real = _time.unscaledTime;
  int64_t frame = _time.frameCount;
  size_t n = _routines.size();
  for (size_t i = 0; i < n; ++i) {
    if (_routines[i].stopped) continue;
    Component* owner = _routines[i].owner.get();
    if (!owner) {
      StopRoutine(_routines[i].id);
      continue;
    }
    if (!Dispatchable(*owner)) continue;
    RoutineId id = _routines[i].id;
    Routine::Handle h = _routines[i].handle;
    _runningRoutines.push_back(id);
    bool alive = Routine::Tick(h, scaled, real, frame);
    _runningRoutines.pop_back();
    auto& e = _routines[i];
    if (!alive || e.stopped) {
      if (e.handle) e.handle.destroy();
      e.handle = {};
      e.stopped = true;
    }
  }
  if (_runningRoutines.empty()) std::erase_if(_routines, [](const RoutineEntry& e) { return e.stopped; });
}

void Engine::Invoke(Component& owner, std::string_view method, double delay, double repeat) {
  _invokes.push_back({_nextInvokeId++, Ref<Component>(&owner), &owner, std::string(method),
                      _time.time + std::max(0.0, delay), repeat > 0.0 ? repeat : -1.0, false});
  _invokes.back().due = std::max(_invokes.back().due, _time.time);
  // A call made this frame never runs before the next one.
  _invokes.back().cancelled = false;
}

void Engine::CancelInvokes(const Component& owner, std::string_view method) {
  for (auto& e : _invokes)
    if (e.ownerKey == &owner && (method.empty() || e.method == method)) e.cancelled = true;
}

bool Engine::IsInvoking(const Component& owner, std::string_view method) const {
  for (const auto& e : _invokes)
    if (!e.cancelled && e.ownerKey == &owner && (method.empty() || e.method == method)) return true;
  return false;
}

void Engine::RunInvokes() {
  std::vector<size_t> due;
  for (size_t i = 0; i < _invokes.size(); ++i) {
    const auto& e = _invokes[i];
    if (!e.cancelled && e.due <= _time.time + kTimeSlack && e.id < _nextInvokeId) due.push_back(i);
  }
  std::stable_sort(due.begin(), due.end(), [this](size_t a, size_t b) { return _invokes[a].due < _invokes[b].due; });
  int64_t madeBefore = _nextInvokeId;
  std::vector<int64_t> dueIds;
  for (size_t i : due) dueIds.push_back(_invokes[i].id);
  for (int64_t id : dueIds) {
    auto it = std::find_if(_invokes.begin(), _invokes.end(), [id](const InvokeEntry& e) { return e.id == id; });
    if (it == _invokes.end() || it->cancelled || id >= madeBefore) continue;
    Component* owner = it->owner.get();
    if (!owner) {
      it->cancelled = true;
      continue;
    }
    if (!Dispatchable(*owner)) continue;
    std::string method = it->method;
    if (it->repeat > 0.0) {
      it->due += it->repeat;
    } else {
      it->cancelled = true;
    }
    if (!owner->ReceiveMessage(method, {})) {
      Log::Error("[ENGINE] Trying to Invoke method: " + owner->name() + "." + method + " couldn't be called.");
    }
  }
  std::erase_if(_invokes, [](const InvokeEntry& e) { return e.cancelled; });
}

// --- Lifecycle ----------------------------------------------------------------------------------

void Engine::Attach(Component& c) {
  c.life().behaviour = c.IsBehaviour();
  // Only behaviours take frame callbacks; transforms stay out of the per-frame lists.
  if (c.life().behaviour) {
    c.life().slot = static_cast<int64_t>(_components.size());
    _components.push_back(&c);
    if (c.life().hooks & kGuiHook) _gui.emplace_back(&c);
  }
  GameObject& o = c.gameObject();
  if (!o.activeInHierarchy() || (o.scene() && (o.scene()->building() || o.scene()->frozen()))) return;
  c.life().awakened = true;
  Guard(c, "Awake", [&c] { c.Awake(); });
  if (c.enabled() && !c.life().destroyed && Dispatchable(c)) {
    SetEnableCalled(c, true);
    Guard(c, "OnEnable", [&c] { c.OnEnable(); });
  }
}

void Engine::Wake(GameObject& root) {
  std::vector<GameObject*> woken;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    bool parentActive = o->parent() ? o->parent()->activeInHierarchy() : true;
    if (!o->activeSelf() || !parentActive) continue;
    o->SetActiveInHierarchy(true);
    woken.push_back(o);
    const auto& kids = o->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  auto each = [&](auto&& fn) {
    for (auto* o : woken) {
      for (size_t i = 0; i < o->components().size(); ++i) {
        Component* c = o->components()[i].get();
        if (!c->life().destroyed && Dispatchable(*c)) fn(*c);
      }
    }
  };
  each([](Component& c) {
    if (c.life().awakened) return;
    c.life().awakened = true;
    Guard(c, "Awake", [&c] { c.Awake(); });
  });
  each([this](Component& c) {
    if (!c.enabled() || c.life().enableCalled || !c.life().awakened) return;
    SetEnableCalled(c, true);
    Guard(c, "OnEnable", [&c] { c.OnEnable(); });
  });
}

void Engine::Sleep(GameObject& root) {
  std::vector<GameObject*> slept;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (!o->activeInHierarchy()) continue;
    o->SetActiveInHierarchy(false);
    slept.push_back(o);
    const auto& kids = o->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(*it);
  }
  for (auto* o : slept) {
    for (size_t i = 0; i < o->components().size(); ++i) {
      Component* c = o->components()[i].get();
      StopRoutines(*c);
      CancelInvokes(*c);
      if (!c->life().enableCalled) continue;
      SetEnableCalled(*c, false);
      Guard(*c, "OnDisable", [c] { c->OnDisable(); });
    }
  }
}

void Engine::EnableComponent(Component& c) {
  if (!Dispatchable(c) || c.life().enableCalled) return;
  if (!c.life().awakened) {
    c.life().awakened = true;
    Guard(c, "Awake", [&c] { c.Awake(); });
  }
  SetEnableCalled(c, true);
  Guard(c, "OnEnable", [&c] { c.OnEnable(); });
}

void Engine::DisableComponent(Component& c) {
  if (!c.life().enableCalled) return;
  SetEnableCalled(c, false);
  Guard(c, "OnDisable", [&c] { c.OnDisable(); });
}

// --- Objects ------------------------------------------------------------------------------------

GameObject& Engine::CreateObject(std::string_view name, GameObject* parent, Scene* scene) {
  auto owned = std::make_unique<GameObject>(name);
  GameObject& o = *owned;
  _objects.emplace(&o, std::move(owned));
  HierarchyChanged();
  Scene* target = parent ? parent->scene() : (scene ? scene : _active.get());
  o.SetScene(target);
  Attach(o.transform());
  if (parent) {
    o.SetParentObject(parent);
  } else {
    target->roots().push_back(&o);
    o.RefreshActive();
  }
  return o;
}

void Engine::Destroy(Object* object, float delay) {
  if (!object) return;
  if (auto* o = dynamic_cast<GameObject*>(object)) o->MarkDestroyRequested();
  _pendingDestroys.push_back({Ref<Object>(object), _time.time + std::max(0.0f, delay)});
}

void Engine::DestroyImmediate(Object* object) {
  if (!object || !object->IsAlive()) return;
  if (auto* o = dynamic_cast<GameObject*>(object)) {
    Destroy(*o);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (dynamic_cast<Transform*>(c)) {
      Log::Error("[ENGINE] A Transform cannot be destroyed; destroy its GameObject instead");
      return;
    }
    DestroyComponent(*c);
  }
}

void Engine::DestroyComponent(Component& c) {
  if (c.life().destroyed) return;
  if (c.life().enableCalled) {
    SetEnableCalled(c, false);
    Guard(c, "OnDisable", [&c] { c.OnDisable(); });
  }
  if (c.life().awakened) Guard(c, "OnDestroy", [&c] { c.OnDestroy(); });
  c.life().destroyed = true;
  StopRoutines(c);
  CancelInvokes(c);
  if (c.life().slot >= 0 && static_cast<size_t>(c.life().slot) < _components.size() &&
      _components[static_cast<size_t>(c.life().slot)] == &c) {
    _components[static_cast<size_t>(c.life().slot)] = nullptr;
    _needsCompaction = true;
  }
  c.Invalidate();
  if (c.HasGameObject() && dynamic_cast<Transform*>(&c) == nullptr) c.gameObject().RemoveComponent(&c);
}

void Engine::Destroy(GameObject& object) {
  if (!object.IsAlive() || _objects.find(&object) == _objects.end()) return;
  HierarchyChanged();
  auto children = object.children();
  for (auto* child : children) Destroy(*child);
  // Hooks of every component first, then the transform goes with the object.
  for (size_t i = 0; i < object.components().size(); ++i) {
    Component* c = object.components()[i].get();
    if (c->life().destroyed) continue;
    if (c->life().enableCalled) {
      SetEnableCalled(*c, false);
      Guard(*c, "OnDisable", [c] { c->OnDisable(); });
    }
    if (c->life().awakened) Guard(*c, "OnDestroy", [c] { c->OnDestroy(); });
  }
  for (const auto& owned : object.components()) {
    Component* c = owned.get();
    c->life().destroyed = true;
    StopRoutines(*c);
    CancelInvokes(*c);
    auto slot = c->life().slot;
    if (slot >= 0 && static_cast<size_t>(slot) < _components.size() && _components[static_cast<size_t>(slot)] == c) {
      _components[static_cast<size_t>(slot)] = nullptr;
      _needsCompaction = true;
    }
    c->Invalidate();
  }
  if (GameObject* p = object.parent()) {
    auto& siblings = const_cast<std::vector<GameObject*>&>(p->children());
    std::erase(siblings, &object);
  } else if (object.scene()) {
    std::erase(object.scene()->roots(), &object);
  }
  Forget(object);
}

void Engine::Forget(GameObject& object) {
  object.Invalidate();
  _objects.erase(&object);
}

void Engine::Compact() {
  if (!_needsCompaction) {
    if (std::any_of(std::begin(_running), std::end(_running), [](const RunningList& l) { return l.holes; }))
      CompactRunning();
    return;
  }
  std::erase_if(_gui, [](const Ref<Component>& c) { return !c; });
  _needsCompaction = false;
  size_t out = 0;
  for (size_t i = 0; i < _components.size(); ++i) {
    Component* c = _components[i];
    if (!c) continue;
    c->life().slot = static_cast<int64_t>(out);
    _components[out++] = c;
  }
  _components.resize(out);
  CompactRunning();
}

bool Engine::Visible(const Component& c, bool includeInactive) const {
  if (c.life().destroyed || !c.HasGameObject()) return false;
  const GameObject& o = c.gameObject();
  if (!o.scene() || o.scene()->kind() == Scene::Kind::Templates) return false;
  return includeInactive || o.activeInHierarchy();
}

GameObject* Engine::Find(std::string_view name) const {
  for (Scene* s : {_active.get(), _kept.get()}) {
    for (auto* root : s->GetRootGameObjects()) {
      std::vector<GameObject*> all;
      CollectPreOrder(*root, all);
      for (auto* o : all)
        if (o->activeInHierarchy() && o->name() == name) return o;
    }
  }
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (Scene* s : {_active.get(), _kept.get()}) {
    for (auto* root : s->GetRootGameObjects()) {
      std::vector<GameObject*> all;
      CollectPreOrder(*root, all);
      for (auto* o : all)
        if (o->activeInHierarchy() && o->CompareTag(tag)) return o;
    }
  }
  return nullptr;
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  GameObject* root = object.Root();
  if (root->scene() == _kept.get()) return;
  if (root->scene()) std::erase(root->scene()->roots(), root);
  root->SetScene(_kept.get());
  _kept->roots().push_back(root);
  HierarchyChanged();
}

// --- Instantiate --------------------------------------------------------------------------------

namespace {

// Within a copy, references into the original subtree point at the copy's counterpart;
// references outside it stay as they are.
class CopyReferences final : public ReferenceWriter, public ReferenceResolver {
 public:
  std::unordered_map<const Object*, size_t> localIndex;  // original object or component -> slot
  std::vector<Object*> copies;                           // slot -> copy
  std::vector<Object*> external;
  std::vector<std::shared_ptr<Asset>> assets;

  Json WriteObject(Object* target) override {
    auto it = localIndex.find(target);
    if (it != localIndex.end()) return Json{{"local", it->second}};
    external.push_back(target);
    return Json{{"external", external.size() - 1}};
  }
  Json WriteAsset(const std::shared_ptr<Asset>& asset) override {
    assets.push_back(asset);
    return Json{{"asset", assets.size() - 1}};
  }
  Object* ResolveObject(const Json& value, bool, std::string& error) override {
    if (value.contains("local")) {
      auto i = value["local"].get<size_t>();
      if (i < copies.size() && copies[i]) return copies[i];
    } else if (value.contains("external")) {
      auto i = value["external"].get<size_t>();
      if (i < external.size()) return external[i];
    }
    error = "reference lost while copying";
    return nullptr;
  }
  std::shared_ptr<Asset> ResolveAsset(const Json& value, std::string& error) override {
    auto i = value.value("asset", assets.size());
    if (i < assets.size()) return assets[i];
    error = "asset lost while copying";
    return nullptr;
  }
};

}  // namespace

GameObject* Engine::Instantiate(const GameObject& original, GameObject* parent) {
  std::vector<GameObject*> originals;
  CollectPreOrder(const_cast<GameObject&>(original), originals);
  CopyReferences refs;
  for (auto* o : originals) {
    refs.localIndex[o] = refs.copies.size();
    refs.copies.push_back(nullptr);
    for (const auto& c : o->components()) {
      refs.localIndex[c.get()] = refs.copies.size();
      refs.copies.push_back(nullptr);
    }
  }

  // Build the copy asleep; it wakes as a whole once every field is in place.
  std::unordered_map<const GameObject*, GameObject*> copyOf;
  GameObject* root = nullptr;
  for (auto* o : originals) {
    GameObject* copyParent = o == &original ? nullptr : copyOf.at(o->parent());
    GameObject* made;
    if (o == &original) {
      auto owned = std::make_unique<GameObject>(o->name());
      made = owned.get();
      _objects.emplace(made, std::move(owned));
      HierarchyChanged();
      made->SetActiveSilently(false);
      made->SetScene(parent ? parent->scene() : _active.get());
      Attach(made->transform());
      if (parent) {
        made->SetParentObject(parent);
      } else {
        made->scene()->roots().push_back(made);
      }
      root = made;
    } else {
      made = &CreateObject(o->name(), copyParent);
      made->SetActiveSilently(o->activeSelf());
    }
    made->SetTag(o->tag());
    made->SetLayer(o->layer());
    copyOf[o] = made;
  }
  for (auto* o : originals) {
    GameObject* made = copyOf[o];
    for (const auto& c : o->components()) {
      Component* copy = nullptr;
      if (c.get() == &o->transform()) {
        if (typeid(*c) != typeid(Transform)) {
          auto fresh = TypeRegistry::CreateComponent(TypeRegistry::NameOf(*c));
          auto* asTransform = dynamic_cast<Transform*>(fresh.get());
          if (asTransform) {
            fresh.release();
            made->ReplaceTransform(std::unique_ptr<Transform>(asTransform));
            Attach(made->transform());
          }
        }
        copy = &made->transform();
      } else {
        std::string type = TypeRegistry::NameOf(*c);
        auto fresh = type.empty() ? nullptr : TypeRegistry::CreateComponent(type);
        if (!fresh) {
          Log::Error("[ENGINE] Instantiate: component of '" + o->name() + "' has no registered type and is not copied");
          continue;
        }
        fresh->SetEnabled(c->enabled());
        copy = &made->AddComponent(std::move(fresh));
      }
      refs.copies[refs.localIndex[c.get()]] = copy;
    }
    refs.copies[refs.localIndex[o]] = made;
  }
  for (auto* o : originals) {
    for (const auto& c : o->components()) {
      Object* target = refs.copies[refs.localIndex[c.get()]];
      auto* copy = dynamic_cast<Component*>(target);
      if (!copy) continue;
      Json fields;
      JsonFieldWriter writer(fields, &refs);
      c->Bind(writer);
      JsonFieldReader reader(fields, &refs);
      copy->Bind(reader);
      for (const auto& error : reader.errors()) Log::Error("[ENGINE] Instantiate '" + o->name() + "': " + error);
    }
  }
  root->SetActive(original.activeSelf());
  return root;
}

// --- Scenes -------------------------------------------------------------------------------------

void Engine::RegisterScene(std::string_view name, SceneBuilder builder) {
  for (auto& [n, b] : _registry) {
    if (n == name) {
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
  _pendingLoad = name;
  _active->Freeze();
  return true;
}

void Engine::UnfreezeAfterFailedLoad() {
  _active->Unfreeze();
}

void Engine::UnloadScene(Scene& scene) {
  ForEachSystem([&scene](EngineSystem& s) { s.SceneUnloading(scene); });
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
  UnloadScene(*_active);
  _active = std::move(next);
  HierarchyChanged();
  _active->SetBuilding(false);
  _active->SetLoaded(true);
  _sceneLoadTime = _time.time;

  std::vector<GameObject*> all;
  for (auto* root : _active->GetRootGameObjects()) CollectPreOrder(*root, all);
  for (auto* o : all) {
    if (!o->activeInHierarchy()) continue;
    for (size_t i = 0; i < o->components().size(); ++i) {
      Component* c = o->components()[i].get();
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
  _pendingLoad.clear();
  return BuildScene(std::string(name));
}

void Engine::EndOfFrame() {
  ForEachSystem([](EngineSystem& s) { s.EndOfFrame(); });
  if (!_pendingDestroys.empty()) {
    std::vector<PendingDestroy> keep;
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
    std::string name = std::move(_pendingLoad);
    _pendingLoad.clear();
    if (!BuildScene(name)) UnfreezeAfterFailedLoad();
  }
  Compact();
}

// --- Application --------------------------------------------------------------------------------

void Engine::SetPaused(bool paused) {
  _app.isPaused = paused;
  size_t n = _components.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = _components[i];
    if (!c || !c->life().behaviour || !Dispatchable(*c)) continue;
    Guard(*c, "OnApplicationPause", [c, paused] { c->OnApplicationPause(paused); });
  }
}

void Engine::SetFocused(bool focused) {
  _app.isFocused = focused;
  size_t n = _components.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = _components[i];
    if (!c || !c->life().behaviour || !Dispatchable(*c)) continue;
    Guard(*c, "OnApplicationFocus", [c, focused] { c->OnApplicationFocus(focused); });
  }
}

void Engine::Quit() {
  if (_quit) return;
  size_t n = _components.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = _components[i];
    if (!c || !c->life().behaviour || !Visible(*c, false)) continue;
    Guard(*c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
  }
  _quit = true;
  _app.quitRequested = true;
  for (Scene* s : {_active.get(), _kept.get()}) UnloadScene(*s);
  _quitting.Raise();
}

// --- Free functions and facades -----------------------------------------------------------------

GameObject* Instantiate(const GameObject& original, GameObject* parent) {
  return Engine::Current().Instantiate(original, parent);
}
void Destroy(Object* object, float delay) {
  Engine::Current().Destroy(object, delay);
}
void DestroyImmediate(Object* object) {
  Engine::Current().DestroyImmediate(object);
}

void SceneManager::RegisterScene(std::string_view name, SceneBuilder builder) {
  Engine::Current().RegisterScene(name, std::move(builder));
}
bool SceneManager::HasScene(std::string_view name) {
  return Engine::Current().HasScene(name);
}
std::vector<std::string> SceneManager::SceneNames() {
  return Engine::Current().SceneNames();
}
int SceneManager::BuildIndexOf(std::string_view name) {
  return Engine::Current().BuildIndexOf(name);
}
bool SceneManager::LoadScene(std::string_view name) {
  return Engine::Current().RequestLoad(name);
}
bool SceneManager::LoadScene(int buildIndex) {
  auto names = SceneNames();
  if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= names.size()) {
    Log::Error("[ENGINE] Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
    return false;
  }
  return LoadScene(names[static_cast<size_t>(buildIndex)]);
}
Scene& SceneManager::GetActiveScene() {
  return Engine::Current().activeScene();
}
void SceneManager::DontDestroyOnLoad(GameObject& object) {
  Engine::Current().DontDestroyOnLoad(object);
}
Multicast<const std::string&>& SceneManager::sceneLoaded() {
  return Engine::Current().sceneLoaded();
}

ApplicationState& Application::State() {
  return Engine::Current().application();
}
RuntimePlatform Application::platform() {
  return State().platform;
}
void Application::SetPlatform(RuntimePlatform p) {
  State().platform = p;
}
bool Application::isEditor() {
  auto p = platform();
  return p == RuntimePlatform::LinuxEditor || p == RuntimePlatform::WindowsEditor || p == RuntimePlatform::OSXEditor;
}
bool Application::isMobilePlatform() {
  return platform() == RuntimePlatform::Android || platform() == RuntimePlatform::IPhonePlayer;
}
NetworkReachability Application::internetReachability() { return State().reachability; }
void Application::SetInternetReachability(NetworkReachability r) { State().reachability = r; }
const std::string& Application::persistentDataPath() { return State().persistentDataPath; }
void Application::SetPersistentDataPath(std::string_view path) { State().persistentDataPath = path; }
const std::string& Application::version() { return State().version; }
const std::string& Application::identifier() { return State().identifier; }
int Application::targetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { State().targetFrameRate = fps; }
bool Application::isFocused() { return State().isFocused; }
void Application::Quit() { State().quitRequested = true; }
bool Application::quitRequested() { return State().quitRequested; }
void Application::OpenURL(std::string_view url) { Engine::Current().urlOpened().Raise(std::string(url)); }
Multicast<>& Application::quitting() { return Engine::Current().quitting(); }
Multicast<const std::string&>& Application::urlOpened() { return Engine::Current().urlOpened(); }
Multicast<const std::string&, const std::string&, LogType>& Application::logMessageReceived() {
  return Engine::Current().logMessageReceived();
}

DeviceInfo& SystemInfo::State() {
  return Application::State().device;
}
int SystemInfo::graphicsMemorySize() {
  return State().graphicsMemorySize;
}
int SystemInfo::systemMemorySize() {
  return State().systemMemorySize;
}
const std::string& SystemInfo::deviceModel() {
  return State().deviceModel;
}
const std::string& SystemInfo::operatingSystem() {
  return State().operatingSystem;
}
int64_t Profiler::GetTotalAllocatedMemoryLong() {
  return SystemInfo::State().totalAllocatedMemory;
}
int64_t Profiler::GetTotalReservedMemoryLong() {
  return SystemInfo::State().totalReservedMemory;
}
int64_t Profiler::GetTotalUnusedReservedMemoryLong() {
  return SystemInfo::State().totalUnusedReservedMemory;
}

}  // namespace engine
