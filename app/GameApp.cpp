#include "app/GameApp.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "ads/AdsTypes.h"
#include "app/Autoplayer.h"
#include "app/ClockMark.h"
#include "app/PaintSnapshots.h"
#include "app/RoadPrinter.h"
#include "core/CoreTypes.h"
#include "core/FrameworkBridge.h"
#include "core/IKivoPlatform.h"
#include "core/KivoGameManager.h"
#include "core/TrackingData.h"
#include "core/platform/CorePlatformTypes.h"
#include "core/platform/KivoPlatform.h"
#include "core/platform/KivoPlatformClient.h"
#include "core/platform/KivoPlatformService.h"
#include "core/platform/KivoPlatformSettings.h"
#include "core/platform/LoginTokenCipher.h"
#include "flow/FlowScenes.h"
#include "flow/FlowTypes.h"
#include "flow/RemoteConfigManager.h"
#include "flow/StaticData.h"
#include "kit/KitTypes.h"
#include "levels/LevelTypes.h"
#include "measurement/ConsentManagementUI.h"
#include "measurement/MeasurementTypes.h"
#include "platform/anim/Animator.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/Resources.h"
#include "platform/audio/AudioSource.h"
#include "platform/crypto/KeyStore.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Road.h"
#include "platform/engine/WallClock.h"
#include "platform/nav/NavTypes.h"
#include "platform/net/HttpClient.h"
#include "platform/physics/ColliderPicker.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTypes.h"
#include "platform/services/AppAnalyticsService.h"
#include "platform/services/AttributionSdk.h"
#include "platform/services/GameAnalyticsService.h"
#include "platform/services/MediationSdk.h"
#include "platform/services/NativeBridge.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/SocialSdk.h"
#include "platform/services/WorkerThread.h"
#include "platform/storage/FileStorage.h"
#include "platform/ui/UiTypes.h"
#include "tools/backend/BackendServer.h"
#include "ui/UiModuleTypes.h"
#include "ui/devtools/DevToolsTypes.h"

#ifndef KIVO_ASSETS_DIR
#define KIVO_ASSETS_DIR "assets"
#endif

namespace app {

void RegisterAllTypes() {
  engine::RegisterEngineTypes();
  engine::RegisterRenderTypes();
  engine::RegisterCameraTypes();
  engine::RegisterUiTypes();
  engine::RegisterAnimTypes();
  engine::RegisterAudioTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterNavTypes();
  kivo::RegisterCoreTypes();
  kivo::RegisterCorePlatformTypes();
  kivo::RegisterAdsTypes();
  kivo::RegisterMeasurementTypes();
  kivo::RegisterUiModuleTypes();
  kivo::RegisterDevToolsTypes();
  kivo::RegisterFlowTypes();
  kivo::RegisterKitTypes();
  kivo::RegisterLevelTypes();
}

namespace {

constexpr double kSimulatedBackendLatencySeconds = 0.12;

// The local stand-in's object, made at the start of a run that will use it, so that its database is
// laid out beside the rest of the start-up.
struct StandInMaking {
  std::unique_ptr<kivo::backend::BackendServer> server;
  std::future<void> storeOpened;
};

StandInMaking BeginStandIn(const PlayOptions& options) {
  StandInMaking making;
  if (options.offline || !options.backendUrl.empty()) return making;
  making.server = std::make_unique<kivo::backend::BackendServer>(kivo::backend::BackendSettings{},
                                                                 std::filesystem::path(options.dataDir) / "backend.db");
  // A failure here is met again, and reported, when the server starts.
  making.storeOpened = std::async(std::launch::async, [server = making.server.get()] {
    std::string ignored;
    server->Store().Open(ignored);
  });
  return making;
}

// Where the backend client speaks: the embedded stand-in on loopback unless told otherwise. It fails
// closed: when the stand-in cannot start, or the given URL is refused, the run plays offline and the
// client never falls back to the live endpoint.
std::unique_ptr<kivo::backend::BackendServer> ConnectBackend(const PlayOptions& options, StandInMaking making) {
  kivo::KivoPlatform::SetOffline(options.offline);
  if (options.offline) return nullptr;
  auto offline = [](const std::string& why) {
    engine::Road::Note("error", why + "; playing offline");
    kivo::KivoPlatform::SetOffline(true);
    return nullptr;
  };
  if (!options.backendUrl.empty()) {
    std::string why;
    if (engine::HttpClient::CheckUrl(options.backendUrl, &why) != engine::HttpError::None)
      return offline("the backend URL '" + engine::HttpClient::MaskedUrl(options.backendUrl) + "' is refused: " + why);
    kivo::KivoPlatformClient::SetEndpointOverride(options.backendUrl);
    return nullptr;
  }
  auto settings = engine::Resources::Load<kivo::KivoPlatformSettings>(kivo::KivoPlatformSettings::kResourceName);
  kivo::backend::BackendSettings backend;
  if (settings) backend.apiKeys = {settings->ApiKeyAndroid(), settings->ApiKeyIOS()};
  auto server = std::move(making.server);
  server->SetSettings(backend);
  making.storeOpened.wait();
  std::string error;
  if (!server->Start(0, error)) return offline("the local backend stand-in did not start: " + error);
  if (const auto& aside = server->Store().MovedAside(); !aside.empty())
    engine::Road::Note("error",
                       "the local backend's database was unreadable: moved to " + aside + ", started a fresh one");
  kivo::KivoPlatformClient::SetEndpointOverride(server->Url());
  // The port changes from run to run: the log has it, the road does not.
  engine::Log::Info("the local backend stand-in listens at " + server->Url());
  engine::Road::Note("backend", "local stand-in on loopback");
  return server;
}

// On simulated time the SDK stand-ins' answers are handed over at the start of the first frame at or
// past their due moment: their workers would otherwise answer at wall-clock moments, and two runs with
// one seed would part.
class StandInAnswersFirst : public engine::EngineSystem {
 public:
  void SampleInput() override { services::WorkerThread::RunHeldTasks(); }
};

// One clock for the whole run, for as long as it lasts: the wall clock, or simulated time that moves on
// with the frames. Either starts at the launch's wall time, or later where an earlier run on the same
// data went past it.
class RunClock {
 public:
  RunClock(engine::Engine& engine, bool realtime, const std::filesystem::path& dataDir)
      : _realtime(realtime), _mark(dataDir / "clock") {
    const auto latest = _mark.Latest();
    if (realtime) {
      engine.SetClock(std::make_unique<engine::RealClock>());
      const auto now = std::chrono::system_clock::now();
      engine::WallClock::UseSystemClock(latest > now ? latest - now : std::chrono::nanoseconds{});
    } else {
      engine.SetClock(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
      // From a whole second, so that durations in whole milliseconds or seconds repeat from run to run.
      const ClockMark::time_point now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
      engine::WallClock::StartSimulated(std::max(now, latest));
      services::WorkerThread::SetHeld(true);
      engine.System<StandInAnswersFirst>();
    }
    _mark.Begin(engine::WallClock::Now());
  }
  ~RunClock() {
    _mark.Stop(engine::WallClock::Now());
    services::WorkerThread::SetHeld(false);
    engine::WallClock::UseSystemClock();
  }
  RunClock(const RunClock&) = delete;
  RunClock& operator=(const RunClock&) = delete;

  // Before the first frame: nothing earlier records a time.
  void AwaitMark() { _mark.Settle(); }

  // On the wall clock frames come at the app's target frame rate, as on a phone; simulated time runs
  // as fast as the machine allows.
  void AwaitNextFrame() {
    _mark.Keep(engine::WallClock::Now());
    if (!_realtime) return;
    const int fps = engine::Application::targetFrameRate() > 0 ? engine::Application::targetFrameRate() : 60;
    const auto now = std::chrono::steady_clock::now();
    _next = std::max(_next + std::chrono::nanoseconds(1'000'000'000 / fps), now - std::chrono::milliseconds(100));
    if (_next > now) std::this_thread::sleep_until(_next);
  }

 private:
  bool _realtime;
  std::chrono::steady_clock::time_point _next = std::chrono::steady_clock::now();
  ClockMark _mark;
};

// Ctrl-C is a clean stop, like the end of --levels: the frame under way ends, then the app quits as it
// always does (quit hooks, events and progress stored). A second Ctrl-C ends the process at once.
class InterruptStop {
 public:
  InterruptStop() {
    g_requested = 0;
    struct sigaction action {};
    action.sa_handler = &OnInterrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &_previous);
  }
  ~InterruptStop() { sigaction(SIGINT, &_previous, nullptr); }
  InterruptStop(const InterruptStop&) = delete;
  InterruptStop& operator=(const InterruptStop&) = delete;
  bool requested() const { return g_requested != 0; }

 private:
  static void OnInterrupt(int) { g_requested = 1; }
  static inline volatile std::sig_atomic_t g_requested = 0;
  struct sigaction _previous {};
};

// Content that will not load ends the run at once: each error (naming file, object, component and
// field) on the road, and the run's status 1. Nothing waits for a scene that will never come.
class LoadFailureWatch {
 public:
  explicit LoadFailureWatch(engine::Engine& engine) : _engine(engine) {
    _assetsKey = engine::AssetDatabase::Current().loadFailed().Add([this](const std::vector<std::string>& errors) {
      for (const auto& e : errors) engine::Road::Note("error", e);
      _failed = true;
    });
    _scenesKey = engine.sceneLoadFailed().Add([this](const std::string& name) {
      engine::Road::Note("error", "the scene '" + name + "' did not load");
      _failed = true;
    });
  }
  ~LoadFailureWatch() {
    engine::AssetDatabase::Current().loadFailed().Remove(_assetsKey);
    _engine.sceneLoadFailed().Remove(_scenesKey);
  }
  LoadFailureWatch(const LoadFailureWatch&) = delete;
  LoadFailureWatch& operator=(const LoadFailureWatch&) = delete;
  bool failed() const { return _failed; }

 private:
  engine::Engine& _engine;
  engine::ListenerKey _assetsKey;
  engine::ListenerKey _scenesKey;
  bool _failed = false;
};

// A scene that never moves on (a popup that no watcher of autoplay.json answers, a play-through that
// ends before its scene does) ends the run like content that will not load; no level comes near this.
class StuckSceneWatch {
 public:
  static constexpr double kSeconds = 600.0;

  explicit StuckSceneWatch(engine::Engine& engine) : _engine(engine) {
    _key = engine.sceneLoaded().Add([this](const std::string& name) {
      _scene = name;
      _since = engine::Time::unscaledTimeAsDouble();
    });
  }
  ~StuckSceneWatch() { _engine.sceneLoaded().Remove(_key); }
  StuckSceneWatch(const StuckSceneWatch&) = delete;
  StuckSceneWatch& operator=(const StuckSceneWatch&) = delete;

  // Checked after each frame; says so on the road once.
  bool Check() {
    if (_stuck || engine::Time::unscaledTimeAsDouble() - _since < kSeconds) return _stuck;
    engine::Road::Note("error", "scene " + _scene + ": nothing moved the game on for " +
                                    std::to_string(static_cast<int>(kSeconds)) + " s of game time");
    return _stuck = true;
  }
  bool stuck() const { return _stuck; }

 private:
  engine::Engine& _engine;
  engine::ListenerKey _key;
  std::string _scene;
  double _since = 0.0;
  bool _stuck = false;
};

// Undoes what a run leaves in process-wide state when it ends, before its engine goes, so that the next
// run in the same process (the whole-run tests) starts as cold as a new process would.
class ProcessStateScope {
 public:
  ProcessStateScope() = default;
  ~ProcessStateScope() {
    kivo::KivoPlatform::ResetForTests();
    kivo::KivoGameManager::ResetStatics();
    kivo::TrackingData::ResetProcessState();
    kivo::StaticData::ResetRunTimeValues();
    kivo::ConsentManagementUI::ResetStatics();
    // The SDK stand-ins keep what the run loaded and fetched (ads ready to show, config values).
    services::MediationSdk::Reset();
    services::RemoteConfigService::Reset();
  }
  ProcessStateScope(const ProcessStateScope&) = delete;
  ProcessStateScope& operator=(const ProcessStateScope&) = delete;
};

// Each launch starts the measurement SDKs afresh, so the counts at the end are this run's.
void ResetMeasurementServices() {
  services::AppAnalyticsService::Reset();
  services::GameAnalyticsService::Reset();
  services::SocialSdk::Reset();
  services::AttributionSdk::Reset();
}

// The last lines of the road: how many events each measurement service received.
void NoteServiceCounts() {
  const auto counted = [](size_t n, const std::string& what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
  };
  const std::string run = " received this run";
  engine::Road::Note(
      "analytics",
      "app analytics: " + counted(services::AppAnalyticsService::Current()->ReceivedEventCount(), "event") + run);
  engine::Road::Note(
      "analytics",
      "game analytics: " + counted(services::GameAnalyticsService::Current()->ReceivedEventCount(), "event") + run);
  engine::Road::Note("analytics", "social app events: " +
                                      counted(services::SocialSdk::Current()->ReceivedEventCount(), "event") + run);
  auto attribution = services::AttributionSdk::Current();
  engine::Road::Note("attribution", counted(attribution->TrackedEvents().size(), "event") + " and " +
                                        counted(attribution->TrackedAdRevenue().size(), "ad revenue report") + run);
}

}  // namespace

int ListScenes(const PlayOptions& options, std::FILE* out) {
  engine::Engine engine;
  auto& assets = engine::AssetDatabase::Current();
  assets.SetRoot(options.assetsDir.empty() ? std::filesystem::path(KIVO_ASSETS_DIR)
                                           : std::filesystem::path(options.assetsDir));
  if (!assets.RegisterBuildScenes() || engine.SceneNames().empty()) {
    std::fprintf(stderr, "kivo-game: no scenes in '%s'\n", assets.root().c_str());
    return 1;
  }
  for (const auto& name : engine.SceneNames()) std::fprintf(out, "%s\n", name.c_str());
  return 0;
}

int RunPlay(const PlayOptions& options, std::FILE* out, const FrameRunner& runFrame) {
  engine::Log::SetEcho(options.verbose);
  if (!options.snapshots.empty()) {
    if (const auto why = PaintSnapshots::FolderProblem(options.snapshots); !why.empty()) {
      std::fprintf(stderr, "kivo-game: --snapshots '%s' is not a writable folder: %s\n", options.snapshots.c_str(),
                   why.c_str());
      return 2;
    }
  }
  InterruptStop interrupt;
  if (!engine::FileStorage::MakeFolders(options.dataDir)) {
    std::fprintf(stderr, "kivo-game: cannot use the data folder '%s'\n", options.dataDir.c_str());
    return 1;
  }
  engine::Engine engine;
  RunClock clock(engine, options.realtime, options.dataDir);
  ProcessStateScope processState;
  engine::Application::SetPersistentDataPath(options.dataDir);
  // This run's data folder keeps the login tokens' key (a second run in the process has a folder of its own).
  auto keys = std::make_shared<engine::FileKeyStore>(std::filesystem::path(options.dataDir) / "keystore");
  kivo::KivoPlatform::SetKeyStore(keys);
  // What the first backend exchanges would otherwise wait for, done beside the start-up: making the
  // tokens' key (a durable write), and for a backend beyond this machine linking libcurl. On simulated
  // time those exchanges hold up the frames. (The local stand-in is spoken to over plain http, which
  // needs no libcurl: loading it here would stall every thread the start-up makes meanwhile.)
  std::jthread backendWarmUp;
  if (!options.offline) {
    backendWarmUp = std::jthread([keys, url = options.backendUrl] {
      if (!url.empty()) engine::HttpClient::PreloadFor(url);
      keys->GetOrCreateKey(kivo::LoginTokenCipher::kKeyName);
    });
  }
  auto standIn = BeginStandIn(options);
  engine::Random::InitState(options.seed);

  auto store = std::make_shared<engine::SqlitePreferenceStore>(std::filesystem::path(options.dataDir) / "prefs.db");
  engine::PlayerPrefs::SetStore(store);
  engine.quitting().Add([] { engine::PlayerPrefs::Save(); });

  RoadPrinter road(out, options.verbose);
  // Saved progress salvaged from a damaged file, or progress this run cannot save, is for the player to know.
  for (const auto& note : store->Notes()) engine::Road::Note("error", note);
  engine.sceneLoaded().Add([](const std::string& name) { engine::Road::Note("scene", name); });

  RegisterAllTypes();
  engine::InstallMainCameraPicker();
  auto& assets = engine::AssetDatabase::Current();
  assets.SetRoot(options.assetsDir.empty() ? std::filesystem::path(KIVO_ASSETS_DIR)
                                           : std::filesystem::path(options.assetsDir));
  LoadFailureWatch loads(engine);
  if (!assets.RegisterBuildScenes() || engine.SceneNames().empty()) {
    std::fprintf(stderr, "kivo-game: no scenes in '%s'\n", assets.root().c_str());
    return 1;
  }
  if (!options.scene.empty()) {
    const auto& names = engine.SceneNames();
    if (std::find(names.begin(), names.end(), options.scene) == names.end()) {
      std::fprintf(stderr, "kivo-game: '%s' is no built-in scene ('kivo-game scenes' lists them)\n",
                   options.scene.c_str());
      return 2;
    }
    // The splash resumes the saved scene, so starting "at" a start-up scene would never reach a level.
    if (kivo::FlowScenes::IsStartUp(options.scene)) {
      std::fprintf(stderr, "kivo-game: '%s' is a start-up scene; every run passes through it on its own\n",
                   options.scene.c_str());
      return 2;
    }
  }
  kivo::RemoteConfigManager::startScene = options.scene;
  ResetMeasurementServices();
  // The ad SDK's clock follows the engine's, so a run on simulated time repeats exactly.
  if (auto sdk = services::MediationSdk::Current()) sdk->SetManualTime(true);
  engine.System<services::MediationSdkTicker>();
  kivo::KivoPlatformService::Install();
  // The native side of the device: the publisher's advertising-id plugin answers the login's request.
  services::AdvertisingIdPluginStandIn::Install(services::NativeBridge::Current(),
                                                kivo::FrameworkBridge::advertisingIdPluginClass);
  auto backend = ConnectBackend(options, std::move(standIn));
  // On simulated time with the stand-in, answers come a fixed simulated while after their request, so
  // that two runs with one seed print one road.
  if (backend && !options.realtime) {
    kivo::KivoPlatformClient::SetSimulatedLatency(kSimulatedBackendLatencySeconds);
    engine.System<kivo::BackendAnswerHandOver>();
  }
  if (auto platform = kivo::IKivoPlatform::Current()) {
    platform->KivoPlatformInitialized().Add([] { engine::Road::Note("login", "logged in to the backend"); });
  }

  std::optional<nlohmann::ordered_json> watchers;
  const auto watchersFile = assets.root() / "autoplay.json";
  if (std::string real; std::filesystem::exists(watchersFile) && !assets.StaysUnderRoot(watchersFile, real)) {
    engine::Road::Note("error", "autoplay.json: leaves the assets folder (its real path is " + real + ")");
    return 1;
  }
  if (auto text = engine::FileStorage::Read(watchersFile)) {
    watchers = nlohmann::ordered_json::parse(*text, nullptr, false);
    if (watchers->is_discarded()) {
      std::fprintf(stderr, "kivo-game: autoplay.json is not valid JSON\n");
      return 1;
    }
  } else if (std::error_code ec;
             std::filesystem::symlink_status(watchersFile, ec).type() != std::filesystem::file_type::not_found) {
    // There but not readable as a file (a FIFO, a folder): playing without the popup watchers would wait
    // for ever on the first popup.
    engine::Road::Note("error", "autoplay.json: cannot be read as a file");
    return 1;
  }
  Autoplayer autoplayer(engine, watchers ? &*watchers : nullptr);
  if (!options.snapshots.empty()) engine.System<PaintSnapshots>().SetFolder(options.snapshots);
  StuckSceneWatch stuck(engine);
  clock.AwaitMark();
  if (!engine.LoadSceneNow(engine.SceneNames().front())) {
    std::fprintf(stderr, "kivo-game: the first scene did not load (see the log with --verbose)\n");
    return 1;
  }

  while (!loads.failed() && !autoplayer.failed() && !stuck.Check() && !engine.quit() &&
         !engine::Application::quitRequested() && !interrupt.requested()) {
    if (runFrame) {
      runFrame(engine);
    } else {
      engine.Frame();
    }
    if (options.levels >= 0 && road.levelEnds() >= options.levels) break;
    if (options.seconds >= 0 && engine::Time::timeAsDouble() >= options.seconds) break;
    clock.AwaitNextFrame();
  }
  // The quit leaves the scene playing, which writes its snapshots.
  engine.Quit();
  if (backend) {
    size_t events = 0;
    for (const auto& batch : backend->Batches()) events += batch.size();
    engine::Road::Note("backend", std::to_string(events) + " analytics events received this run");
    backend->Stop();
  }
  NoteServiceCounts();
  engine::PlayerPrefs::SetStore(nullptr);
  return loads.failed() || autoplayer.failed() || stuck.stuck() ? 1 : 0;
}

}  // namespace app
