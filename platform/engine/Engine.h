#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Multicast.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/TypeRegistry.h"

namespace engine {

// A part of the platform that takes its turn in the frame (input, physics, UI events, animation).
// Systems are created on first use with Engine::System<T>() and live as long as the engine.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void SampleInput() {}
  // After FixedUpdate of the behaviours, once per fixed step.
  virtual void FixedStep(float /*dt*/) {}
  virtual void PointerEvents() {}
  virtual void Animate(float /*dt*/) {}
  // Before the immediate-mode GUI pass of the frame (OnGUI of the components that have one).
  virtual void BeginGui() {}
  virtual void EndOfFrame() {}
  virtual void SceneUnloading(Scene&) {}
};

// The engine-like world: object store, scenes, the frame loop, routines, delayed calls, systems.
// One instance is current at a time (tests make a fresh one per case).
//
// Frame order: input sample -> fixed steps (FixedUpdate, physics and its callbacks) -> pointer and
// UI events -> Update (creation order; Start just before a component's first Update) -> routines
// and delayed calls that are due -> animators -> LateUpdate -> the immediate-mode GUI pass (OnGUI) ->
// end of frame (deferred destroys, then a requested scene load).
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static bool HasCurrent();

  // --- Frames ---
  void SetClock(std::unique_ptr<Clock> clock);
  void Frame();
  void RunFrames(int count);
  // Runs frames until `done` answers true or `maxFrames` pass; returns whether it was done.
  bool RunUntil(const std::function<bool()>& done, int maxFrames);
  void RunSeconds(double seconds);
  TimeState& time() { return _time; }
  double sceneLoadTime() const { return _sceneLoadTime; }

  // --- Scenes ---
  void RegisterScene(std::string_view name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  int BuildIndexOf(std::string_view name) const;
  std::vector<std::string> SceneNames() const;
  bool RequestLoad(std::string_view name);
  // Loads a scene now (boot, tests); false when unknown or its builder failed.
  bool LoadSceneNow(std::string_view name);
  Scene& activeScene() { return *_active; }
  Scene& keptScene() { return *_kept; }
  Scene& templateScene() { return *_templates; }
  bool loadPending() const { return !_pendingLoad.empty(); }
  const std::string& pendingLoad() const { return _pendingLoad; }
  Multicast<const std::string&>& sceneLoaded() { return _sceneLoaded; }
  // A built-in scene that was asked for could not be built (the current scene stays).
  Multicast<const std::string&>& sceneLoadFailed() { return _sceneLoadFailed; }

  // --- Objects ---
  GameObject& CreateObject(std::string_view name, GameObject* parent = nullptr, Scene* scene = nullptr);
  void Destroy(Object* object, float delay = 0.0f);
  void DestroyImmediate(Object* object);
  // Copies an object and its subtree; references inside the copy point into the copy.
  GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
  void DontDestroyOnLoad(GameObject& object);
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  // Counts every change to which objects exist and where they sit (create, destroy, rename, move, scene
  // swap), across engines, so that lookups by name can be cached until it moves.
  static uint64_t hierarchyRevision();
  static void HierarchyChanged();

  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : _components)
      if (c && Visible(*c, includeInactive))
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : _components)
      if (c && Visible(*c, includeInactive))
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  size_t liveObjectCount() const { return _objects.size(); }

  // --- Systems ---
  template <typename T>
  T& System() {
    // Asked for many times a frame: the last answer is kept per type, for the engine that gave it.
    static thread_local uint64_t knownEngine = 0;
    static thread_local size_t knownIndex = 0;
    if (knownEngine == _serial) return static_cast<T&>(*_systems[knownIndex]);
    auto it = _systemIndex.find(std::type_index(typeid(T)));
    if (it == _systemIndex.end()) {
      _systems.push_back(std::make_unique<T>());
      it = _systemIndex.emplace(std::type_index(typeid(T)), _systems.size() - 1).first;
    }
    knownEngine = _serial;
    knownIndex = it->second;
    return static_cast<T&>(*_systems[it->second]);
  }
  template <typename T>
  T* FindSystem() const {
    auto it = _systemIndex.find(std::type_index(typeid(T)));
    return it == _systemIndex.end() ? nullptr : static_cast<T*>(_systems[it->second].get());
  }

  // --- Application events ---
  void SetPaused(bool paused);
  void SetFocused(bool focused);
  // OnApplicationQuit to active objects, then every object's destroy hooks, then Application::quitting.
  void Quit();
  bool quit() const { return _quit; }
  ApplicationState& application() { return _app; }
  Multicast<>& quitting() { return _quitting; }
  Multicast<const std::string&>& urlOpened() { return _urlOpened; }
  Multicast<const std::string&, const std::string&, LogType>& logMessageReceived() { return _logMessage; }

  // --- Used by components ---
  RoutineId StartRoutine(Component& owner, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutines(const Component& owner);
  void Invoke(Component& owner, std::string_view method, double delay, double repeat);
  void CancelInvokes(const Component& owner, std::string_view method = {});
  bool IsInvoking(const Component& owner, std::string_view method = {}) const;
  void Attach(Component& component);  // registers a component that joined a live scene object
  void Wake(GameObject& root);        // Awake then OnEnable over a subtree that became active
  void Sleep(GameObject& root);       // OnDisable over a subtree that became inactive
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  bool Dispatchable(const Component& c) const;
  // Runs a hook, logging anything it throws, so nothing escapes into the frame loop.
  template <typename F>
  static void Guard(const Component& c, const char* hook, F&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      ReportThrow(c, hook, e.what());
    } catch (...) {
      ReportThrow(c, hook, "unknown exception");
    }
  }
  static void ReportThrow(const Component& c, const char* hook, const char* what);
  void UnfreezeAfterFailedLoad();

 private:
  struct RoutineEntry {
    RoutineId id;
    Ref<Component> owner;
    const Component* ownerKey;
    Routine::Handle handle;
    bool stopped = false;
  };
  struct InvokeEntry {
    int64_t id;
    Ref<Component> owner;
    const Component* ownerKey;
    std::string method;
    double due;
    double repeat;
    bool cancelled = false;
  };
  struct PendingDestroy {
    Ref<Object> target;
    double due;
  };

  // Index loop: a system's turn may create another system (System<T>() on first use), which grows the list.
  template <typename F>
  void ForEachSystem(F&& fn) {
    for (size_t i = 0; i < _systems.size(); ++i) fn(*_systems[i]);
  }
  bool Visible(const Component& c, bool includeInactive) const;
  void Destroy(GameObject& object);
  void DestroyComponent(Component& c);
  void UnloadScene(Scene& scene);
  bool BuildScene(const std::string& name);
  void RunFixedSteps();
  void RunUpdates();
  void RunRoutines();
  void RunInvokes();
  void RunLateUpdates();
  void RunGui();
  void EndOfFrame();
  void QueueLogLine(const LogEntry& entry);
  void RaiseLogLines();
  // The enabled components on active objects whose type declares a hook, in creation order: what the
  // frame's loops visit, so a frame costs what is live, not what exists.
  struct RunningList {
    std::vector<std::pair<int64_t, Component*>> items;  // (slot, component); null where one left
    uint64_t insertions = 0;
    bool holes = false;
  };
  enum RunningKind { kStarting, kFixedUpdating, kLateUpdating, kRunningKinds };
  // Marks whether OnEnable stands (the component is in the running lists while it does).
  void SetEnableCalled(Component& c, bool on);
  // Calls `call` on each component of the list (those that joined during the walk included, those made
  // during it not), in creation order.
  template <typename F>
  void EachRunning(RunningKind kind, F&& call);
  void CompactRunning();
  void Compact();
  void Forget(GameObject& object);

  uint64_t _serial;  // unique to this engine in the process
  TimeState _time;
  ApplicationState _app;
  std::unique_ptr<Clock> _clock;
  double _fixedAccumulator = 0.0;
  double _sceneLoadTime = 0.0;

  std::vector<std::pair<std::string, SceneBuilder>> _registry;
  std::unique_ptr<Scene> _active;
  std::unique_ptr<Scene> _kept;
  std::unique_ptr<Scene> _templates;
  std::string _pendingLoad;
  Multicast<const std::string&> _sceneLoaded;
  Multicast<const std::string&> _sceneLoadFailed;

  std::unordered_map<const GameObject*, std::unique_ptr<GameObject>> _objects;
  // Behaviours (not transforms) in creation order; null where destroyed until compaction.
  std::vector<Component*> _components;
  bool _needsCompaction = false;
  std::vector<PendingDestroy> _pendingDestroys;

  std::vector<RoutineEntry> _routines;
  std::vector<RoutineId> _runningRoutines;
  RoutineId _nextRoutineId = 1;
  std::vector<InvokeEntry> _invokes;
  int64_t _nextInvokeId = 1;

  std::vector<std::unique_ptr<EngineSystem>> _systems;
  std::unordered_map<std::type_index, size_t> _systemIndex;

  // Components that have an OnGUI, in creation order; gone ones are dropped at compaction.
  std::vector<Ref<Component>> _gui;
  RunningList _running[kRunningKinds];

  Multicast<> _quitting;
  Multicast<const std::string&> _urlOpened;
  Multicast<const std::string&, const std::string&, LogType> _logMessage;
  std::thread::id _mainThread;
  int _logListener = 0;
  std::mutex _logMutex;
  std::vector<LogEntry> _logLines;  // waiting to be raised as messages
  bool _raisingLog = false;
  bool _quit = false;
  Engine* _previous = nullptr;
};

// Free functions in the spirit of the engine's static object API.
GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
void Destroy(Object* object, float delay = 0.0f);
void DestroyImmediate(Object* object);
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
  return Engine::Current().FindObjectOfType<T>(includeInactive);
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  return Engine::Current().FindObjectsOfType<T>(includeInactive);
}

}  // namespace engine
