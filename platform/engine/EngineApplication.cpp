/*
 * Delivers pause, focus and quit to the components, and offers the static facades for scenes,
 * application state, device information and memory figures. The facades hold no data: each call
 * goes to the current engine or to its ApplicationState, so an engine must exist, and references
 * they return belong to that engine. Quitting has two stages, since Application::Quit only records
 * a request while Engine::Quit runs the hooks and unloads the scenes.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

// --- Application --------------------------------------------------------------------------------

void Engine::SetPaused(bool paused) {
  // Set before the hooks run, so a component that reads the state inside its hook sees the new
  // value.
  _app.isPaused = paused;
  // The count is taken once and the list is indexed afresh on each turn, so a hook may add
  // components: the list can grow safely, and the newcomers are not told of this change.
  size_t n = _components.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = _components[i];
    // Enabled is not tested here, so a disabled component on an active object still gets the call.
    // Null entries are components destroyed since the last compaction.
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

// The order matters: quit hooks run while the objects still exist, then the scenes are unloaded,
// and listeners of quitting() are called last, when those objects have had their destroy hooks.
void Engine::Quit() {
  if (_quit) return;
  size_t n = _components.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = _components[i];
    if (!c || !c->life().behaviour || !Visible(*c, false)) continue;
    Guard(*c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
  }
  // From here on Frame() returns at once, which also ends RunFrames, RunUntil and RunSeconds.
  _quit = true;
  _app.quitRequested = true;
  // The template scene is left out; its objects stay until the engine's destructor destroys them.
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
// Asks for the load instead of switching now, so the calling code finishes its frame in the
// current scene.
bool SceneManager::LoadScene(std::string_view name) {
  return Engine::Current().RequestLoad(name);
}
// The index is a position in SceneNames(). With three scenes, 0 to 2 are passed on by name, while
// -1 or 3 logs an error and returns false.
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

// The state lives in the engine, so a fresh engine starts with fresh settings and nothing set here
// carries over to another.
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
NetworkReachability Application::internetReachability() {
  return State().reachability;
}
void Application::SetInternetReachability(NetworkReachability r) {
  State().reachability = r;
}
const std::string& Application::persistentDataPath() {
  return State().persistentDataPath;
}
void Application::SetPersistentDataPath(std::string_view path) {
  State().persistentDataPath = path;
}
const std::string& Application::version() {
  return State().version;
}
const std::string& Application::identifier() {
  return State().identifier;
}
int Application::targetFrameRate() {
  return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
  State().targetFrameRate = fps;
}
bool Application::isFocused() {
  return State().isFocused;
}
// Runs no hooks and stops no frames by itself; whoever drives the engine reads quitRequested() and
// calls Engine::Quit.
void Application::Quit() {
  State().quitRequested = true;
}
bool Application::quitRequested() {
  return State().quitRequested;
}
// Only raises the event; opening the address is up to its listeners. The string passed is a
// temporary, so a listener that needs it later must copy it.
void Application::OpenURL(std::string_view url) {
  Engine::Current().urlOpened().Raise(std::string(url));
}
Multicast<>& Application::quitting() {
  return Engine::Current().quitting();
}
Multicast<const std::string&>& Application::urlOpened() {
  return Engine::Current().urlOpened();
}
Multicast<const std::string&, const std::string&, LogType>& Application::logMessageReceived() {
  return Engine::Current().logMessageReceived();
}

// Returned by mutable reference, so the values reported by SystemInfo and Profiler can be set
// through it.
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
// Like the two below, reports a figure stored in DeviceInfo and measures nothing itself.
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
