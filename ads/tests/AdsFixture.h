/*
 * Gives the ad tests a complete framework to run against, with simulated time and no network. The
 * constructor resets process-wide state and installs the scripted SDK and clocks, Boot builds the
 * step graph and the root and runs frames until the adapter is ready, and the destructor takes it
 * all down again. Listener events become text lines in one shared list, which Take filters and
 * empties. A/B values and the config are shared objects, so a test can change them before or after
 * Boot.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "ads/AdClock.h"
#include "ads/AdManager.h"
#include "ads/AdManagerInitializationStep.h"
#include "ads/AdSettings.h"
#include "ads/MAXAdProviderAdapter.h"
#include "ads/MAXSDKInitializationStep.h"
#include "core/DataManager.h"
#include "core/DataManagerAccess.h"
#include "core/GameEventManager.h"
#include "core/IABTestingManager.h"
#include "core/IKivoPlatform.h"
#include "core/IServerTime.h"
#include "core/KivoExtensions.h"
#include "core/KivoGameManager.h"
#include "core/KivoMainThreadHost.h"
#include "core/TrackingData.h"
#include "core/platform/KivoPlatformClient.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Road.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/services/MediationSdk.h"

namespace adstest {

// A/B values the test sets; every key it did not set answers 0, 0.0, false or empty text.
class FakeABTesting : public kivo::IABTestingManager {
 public:
  using Value = std::variant<int32_t, float, bool, std::string, int64_t>;
  // The stored type matters as much as the key: a getter finds only a value of its own type.
  std::map<std::string, Value> values;

  // Completes within the call. The flag is set before the event is raised, so a listener that asks
  // already sees the module as completed.
  void Initialize(std::shared_ptr<kivo::IABTestingSettings> s) override {
    _settings = std::move(s);
    _completed = true;
    _initCompleted.Raise();
  }
  std::shared_ptr<kivo::IABTestingSettings> GetSettings() const override { return _settings; }
  engine::Multicast<>& InitCompleted() override { return _initCompleted; }
  // Requested and completed are one flag, since nothing happens between the two.
  bool IsInitRequested() const override { return _completed; }
  bool IsInitCompleted() const override { return _completed; }
  void Dispose() override {}
  void Update(float) override {}
  void OnAppPause(bool) override {}
  void OnAppQuit() override {}
  // No step of its own, so A/B testing adds nothing to the start-up graph that Boot builds.
  std::shared_ptr<kivo::SDKInitializationStep> GetInitializationStep() const override { return nullptr; }
  engine::Multicast<>& RemoteConfigsFetched() override { return _fetched; }
  std::string GetString(const std::string& key) override { return Get<std::string>(key); }
  int32_t GetInt(const std::string& key) override { return Get<int32_t>(key); }
  float GetFloat(const std::string& key) override { return Get<float>(key); }
  bool GetBool(const std::string& key) override { return Get<bool>(key); }
  int64_t GetLong(const std::string& key) override { return Get<int64_t>(key); }
  bool HasString(const std::string& key) const override { return Has<std::string>(key); }
  bool HasInt(const std::string& key) const override { return Has<int32_t>(key); }
  bool HasFloat(const std::string& key) const override { return Has<float>(key); }
  bool HasBool(const std::string& key) const override { return Has<bool>(key); }
  bool HasLong(const std::string& key) const override { return Has<int64_t>(key); }
  bool SetMLOverrides(kivo::MLConfigKeys) override { return false; }
  std::string GetRemoteConfigJSON() override { return "{}"; }

 private:
  template <typename T>
  T Get(const std::string& key) const {
    auto it = values.find(key);
    if (it == values.end()) return T{};
    // There is no conversion: a key set to 3 is an int32_t, so GetInt answers 3 while GetFloat
    // answers 0.0, just as for a key never set.
    if (auto* v = std::get_if<T>(&it->second)) return *v;
    return T{};
  }
  template <typename T>
  bool Has(const std::string& key) const {
    auto it = values.find(key);
    // Tells a key set to 0 from one not set, which the getters cannot.
    return it != values.end() && std::holds_alternative<T>(it->second);
  }
  std::shared_ptr<kivo::IABTestingSettings> _settings;
  bool _completed = false;
  engine::Multicast<> _initCompleted;
  engine::Multicast<> _fetched;
};

// The framework as the first scene builds it, with the real event, data and ad modules, a scripted
// A/B module and the mediation SDK stand-in on the engine's clock. Every ad listener event is
// recorded as one line, "Event(arg, arg, ...)".
class AdsFixture : public ::testing::Test {
 public:
  // The unit ids reappear in the recorded lines, so expected texts in the tests spell them out.
  static constexpr const char* kInterstitialUnit = "int-unit";
  static constexpr const char* kRewardedUnit = "rew-unit";
  static constexpr const char* kBannerUnit = "ban-unit";
  static constexpr const char* kSdkKey = "sdk-key-not-for-logs";

  // Statics outlive a test in the same process, so earlier state is cleared first and the
  // replacements go in after it. The members used here already exist, because their initializers
  // run before this body.
  AdsFixture() {
    kivo::KivoGameManager::ResetStatics();
    kivo::IKivoPlatform::SetCurrent(nullptr);
    kivo::KivoPlatformClient::Reset();
    kivo::TrackingData::ResetProcessState();
    engine::PlayerPrefs::SetStore(nullptr);
    // Must be in place before Boot, since the SDK's start-up step picks up the current SDK when it
    // runs.
    services::MediationSdk::SetCurrent(sdk);
    // From here the SDK's time moves only as the ticker on the engine drives it, so loads and
    // shows take frames, not real waiting.
    sdk->SetManualTime(true);
    sdk->ScriptNetworkName("TestNetwork");
    engine.System<services::MediationSdkTicker>();
    kivo::ServerTime::SetSource(serverTime);
    // Reads the member at each call, so a test moves the clock by changing localNow.
    kivo::AdClock::SetSource([this] { return localNow; });
    config->advertisementEnabled = true;
    config->abTestingEnabled = true;
  }

  ~AdsFixture() override {
    // The root goes first, while the SDK and the clocks its modules use are still installed. It is
    // null when a test never booted.
    if (rootObject) engine::DestroyImmediate(rootObject);
    services::MediationSdk::Reset();
    kivo::ServerTime::SetSource(nullptr);
    kivo::AdClock::SetSource(nullptr);
    kivo::KivoGameManager::ResetStatics();
    kivo::KivoPlatformClient::Reset();
  }

  // Builds the root with its modules and start-up graph and runs frames until the ad module has
  // completed and the adapter is ready; with `waitForLoads`, also until both full-screen ads loaded.
  void Boot(bool waitForLoads = true) {
    // The graph is root on data and ad, and ad on the SDK step. The same SDK step is also named as
    // the ad step's provider.
    maxStep = std::make_shared<kivo::MAXSDKInitializationStep>();
    maxStep->SetName("MAXSDKInitializationStep");
    adStep = std::make_shared<kivo::AdManagerInitializationStep>();
    adStep->SetName("AdManagerInitializationStep");
    adStep->SetDependencies({maxStep});
    adStep->SetProviderInitStep(maxStep);
    dataStep = std::make_shared<kivo::SDKInitializationStep>();
    dataStep->SetName("DataInitializationStep");
    rootStep = std::make_shared<kivo::SDKInitializationStep>();
    rootStep->SetName("RootInitializationStep");
    rootStep->SetDependencies({dataStep, adStep});

    // The ids and the key must be set before the root wakes, because start-up reads them from
    // these settings.
    adSettings->SetInterstitialAdID(kInterstitialUnit);
    adSettings->SetRewardedAdID(kRewardedUnit);
    adSettings->SetBannerAdID(kBannerUnit);
    adSettings->SetAppLovinSDKKey(kSdkKey);
    adSettings->SetModuleInitializationStep(adStep);
    auto dataSettings = std::make_shared<kivo::DataSettings>();
    dataSettings->SetModuleInitializationStep(dataStep);

    // The event manager, A/B module and ad manager are the fixture's own members, so tests can
    // reach the very objects the root uses.
    kivo::DiContainer container;
    container.BindInstance<kivo::IGameEventManager>(gameEvents);
    container.BindInstance<kivo::IGameEventSettings>(std::make_shared<kivo::GameEventSettings>());
    container.BindInstance<kivo::IDataManager>(std::make_shared<kivo::DataManager>());
    container.BindInstance<kivo::IDataSettings>(dataSettings);
    container.BindInstance<kivo::IABTestingManager>(ab);
    container.BindInstance<kivo::IAdManager>(ads);
    container.BindInstance<kivo::IAdSettings>(std::static_pointer_cast<kivo::IAdSettings>(adSettings));

    rootObject = &engine.CreateObject("KivoGameManager");
    // Stays inactive while the host, root step, config and bindings are put in place, so the root
    // does not wake half built.
    rootObject->SetActive(false);
    auto& root = rootObject->AddComponent<kivo::KivoGameManager>();
    auto& hostObject = engine.CreateObject("MainThreadHost", rootObject);
    auto& host = hostObject.AddComponent<kivo::KivoMainThreadHost>();
    root.SetMainThreadHost(&host);
    root.SetRootInitStep(rootStep);
    root.kivoGlobalConfig = config;
    root.Inject(container);
    rootObject->SetActive(true);

    // The adapter is asked for only after the module has completed, and it may still be null then;
    // the order of the conditions keeps the call on it valid. On a failure the captured log is
    // printed.
    ASSERT_TRUE(
        engine.RunUntil([this] { return ads->IsInitCompleted() && Adapter() && Adapter()->IsAdapterReady(); }, 600))
        << log.Joined();
    // The recorders join before the loads are awaited, but the lines heard up to the end of Boot
    // are cleared below.
    RecordAllEvents();
    if (waitForLoads) {
      ASSERT_TRUE(InterstitialLoaded());
      ASSERT_TRUE(RewardedLoaded());
    }
    events.clear();  // each case hears from here on
  }

  // Frames until the adapter has heard that its ad loaded; false when it did not within `maxFrames`.
  bool InterstitialLoaded(int maxFrames = 600) {
    // The SDK can have the ad ready before the adapter's posted handler has run, so both are
    // asked. A show right after this sees the two in agreement.
    return engine.RunUntil(
        [this] { return sdk->IsInterstitialReady(kInterstitialUnit) && !Adapter()->InterstitialAdLoading(); },
        maxFrames);
  }
  bool RewardedLoaded(int maxFrames = 600) {
    return engine.RunUntil([this] { return sdk->IsRewardedAdReady(kRewardedUnit) && !Adapter()->RewardedAdLoading(); },
                           maxFrames);
  }

  // Null when there is no provider yet or it is of another type. The pointer is borrowed from the
  // ad manager and must not be kept beyond it.
  kivo::MAXAdProviderAdapter* Adapter() const {
    return dynamic_cast<kivo::MAXAdProviderAdapter*>(ads->AdProvider().get());
  }
  std::shared_ptr<kivo::AdvertisementData> AdRecord() const { return kivo::CurrentAdRecord(); }
  std::shared_ptr<kivo::TrackingData> Tracking() const { return kivo::CurrentTrackingRecord(); }

  void Seconds(double seconds) { engine.RunSeconds(seconds); }
  void Frames(int count) { engine.RunFrames(count); }
  // Frames until the SDK has nothing on screen (the user watched to the end).
  void WatchToTheEnd() {
    // Waits on the SDK's own view of the screen, which empties before the listeners have heard of
    // the close; the extra frames let those events arrive.
    ASSERT_TRUE(engine.RunUntil([this] { return sdk->ShownAdUnit().empty(); }, 1200));
    Frames(4);  // the close reaches the main thread
  }

  void StartLevel(const std::string& level) {
    gameEvents->DispatchGameEvent(kivo::GameEventType::OnLevelStarted, std::vector<std::string>{level, "0"});
  }
  void PassLevel(const std::string& level) {
    gameEvents->DispatchGameEvent(kivo::GameEventType::OnLevelPassed, std::vector<std::string>{level, "0"});
  }
  // The second text is the share of the level that was reached: "0.4" becomes a progress of 0.4.
  void FailLevel(const std::string& level, const std::string& ratio) {
    gameEvents->DispatchGameEvent(kivo::GameEventType::OnLevelFailed, std::vector<std::string>{level, ratio});
  }

  // The recorded lines that begin with `prefix`, and forgets every recorded line.
  std::vector<std::string> Take(const std::string& prefix = "") {
    std::vector<std::string> out;
    for (auto& e : events)
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    events.clear();
    return out;
  }

  // Replaces an earlier value. The value's type must be the one the reading code asks for.
  void SetAB(const std::string& key, FakeABTesting::Value value) { ab->values[key] = std::move(value); }
  // Rules 4 and 5 refuse everything while their keys are undeclared (0): most cases lift them.
  void LiftDailyAndSessionCaps() {
    SetAB("maxInterstitialsPerDay", 100);
    SetAB("maxInterstitialPerSession", 100);
  }

  // The level-end request of the game: "shown", or the reason of the rejection.
  std::string RequestInterstitial() {
    // Drops older lines, so a rejection found below belongs to this request.
    events.clear();
    const bool shown = ads->ShowInterstitialAd();
    auto rejected = Take("InterstitialAdRejected");
    if (shown) return rejected.empty() ? "shown" : "shown and rejected?";
    // A refusal must be announced exactly once; none or several give this text, which no expected
    // reason equals.
    if (rejected.size() != 1) return "no rejection event";
    // "InterstitialAdRejected(Default, int-unit, <reason>)"
    const std::string& line = rejected.front();
    const std::string head = "InterstitialAdRejected(Default, " + std::string(kInterstitialUnit) + ", ";
    // A line with another context or unit is returned whole, so the failed comparison shows what
    // came.
    if (line.rfind(head, 0) != 0) return line;
    // Cuts the head and the closing bracket. The head has 42 characters, so a line of 46 that ends
    // in "cap)" gives 46 - 42 - 1 = 3 characters, "cap". A comma inside the reason does no harm,
    // since nothing is split.
    return line.substr(head.size(), line.size() - head.size() - 1);
  }

  // Checked once per test here, so each case also covers the rule that listeners run on the main
  // thread.
  void TearDown() override { EXPECT_FALSE(heardOffMainThread) << "an ad listener ran off the main thread"; }

  // --- The parts, declared so the engine goes before the SDK it talks to ---
  std::shared_ptr<services::MediationSdk> sdk = std::make_shared<services::MediationSdk>();
  std::shared_ptr<kivo::ManualServerTime> serverTime = std::make_shared<kivo::ManualServerTime>();
  // A fixed start 20,000 days after the epoch, so results do not depend on the real date and the
  // value is far from the "no fail yet" minimum.
  std::chrono::system_clock::time_point localNow =
      std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 20000);
  std::shared_ptr<kivo::KivoGlobalConfig> config = std::make_shared<kivo::KivoGlobalConfig>();
  std::shared_ptr<FakeABTesting> ab = std::make_shared<FakeABTesting>();
  std::shared_ptr<kivo::GameEventManager> gameEvents = std::make_shared<kivo::GameEventManager>();
  std::shared_ptr<kivo::AdManager> ads = std::make_shared<kivo::AdManager>();
  std::shared_ptr<kivo::AdSettings> adSettings = std::make_shared<kivo::AdSettings>();
  std::shared_ptr<kivo::MAXSDKInitializationStep> maxStep;
  std::shared_ptr<kivo::AdManagerInitializationStep> adStep;
  std::shared_ptr<kivo::SDKInitializationStep> dataStep;
  std::shared_ptr<kivo::SDKInitializationStep> rootStep;
  std::vector<std::string> events;
  // Declared before the engine and so destroyed after it: what the engine logs on its way out is
  // still captured.
  engine::LogCapture log;
  engine::Engine engine;
  engine::GameObject* rootObject = nullptr;
  // Taken while the fixture is built, on the thread that also runs the test body and its frames.
  std::thread::id mainThread = std::this_thread::get_id();
  bool heardOffMainThread = false;

 private:
  // Joins the arguments in order, so the name "RewardedAdFinished" with "A" and "rew-unit" gives
  // "RewardedAdFinished(A, rew-unit)". An empty text still takes its place, which shows as two
  // commas in a row.
  template <typename... Args>
  static std::string Line(const std::string& name, const Args&... args) {
    std::string out = name + "(";
    bool first = true;
    auto add = [&](const auto& a) {
      if (!first) out += ", ";
      first = false;
      using A = std::decay_t<decltype(a)>;
      // The branch is chosen at compile time, so to_string is never compiled for text, which it
      // does not accept.
      if constexpr (std::is_same_v<A, std::string>) {
        out += a;
      } else if constexpr (std::is_same_v<A, bool>) {
        // Without its own branch a bool would print as 1 or 0.
        out += a ? "true" : "false";
      } else if constexpr (std::is_same_v<A, double>) {
        // Gives 0.01, where to_string would give 0.010000.
        out += kivo::KivoExtensions::ToInvariantFixedPointString(a);
      } else {
        out += std::to_string(a);
      }
    };
    (add(args), ...);
    return out + ")";
  }

  // The generic lambda takes any argument list, so one template serves all delegate types. It
  // holds the name by value because it outlives this call, and the fixture by pointer.
  template <typename D>
  D Recorder(const std::string& name) {
    return D([this, name](const auto&... args) {
      // Only noted here and judged in TearDown, so the line is still recorded.
      if (std::this_thread::get_id() != mainThread) heardOffMainThread = true;
      events.push_back(Line(name, args...));
    });
  }

  // An event without a line here never shows up in Take, so a new listener event needs its own.
  // The name given is the text that tests match, whatever the subscribe method is called.
  // Impression data is not recorded; a test that needs it subscribes itself.
  void RecordAllEvents() {
    using namespace kivo;
    ads->SubscribeRewardedAdTriggered(Recorder<OnRewardedAdTriggered>("RewardedAdTriggered"));
    ads->SubscribeRewardedAdImpression(Recorder<OnRewardedAdImpression>("RewardedAdImpression"));
    ads->SubscribeRewardedAdClicked(Recorder<OnRewardedAdClicked>("RewardedAdClicked"));
    ads->SubscribeRewardedAdDismissed(Recorder<OnRewardedAdDismissed>("RewardedAdDismissed"));
    ads->SubscribeRewardedAdRewarded(Recorder<OnRewardedAdRewarded>("RewardedAdRewarded"));
    ads->SubscribeRewardedAdRequested(Recorder<OnRewardedAdRequested>("RewardedAdRequested"));
    ads->SubscribeRewardedAdLoaded(Recorder<OnRewardedAdLoaded>("RewardedAdLoaded"));
    ads->SubscribeRewardedAdFailed(Recorder<OnRewardedAdFailed>("RewardedAdFailed"));
    ads->SubscribeRewardedAdFinished(Recorder<OnRewardedAdFinished>("RewardedAdFinished"));
    ads->SubscribeInterstitialAdTriggered(Recorder<OnInterstitialAdTriggered>("InterstitialAdTriggered"));
    ads->SubscribeInterstitialAdRejected(Recorder<OnInterstitialAdRejected>("InterstitialAdRejected"));
    ads->SubscribeInterstitialAdImpression(Recorder<OnInterstitialAdImpression>("InterstitialAdImpression"));
    ads->SubscribeInterstitialAdClicked(Recorder<OnInterstitialAdClicked>("InterstitialAdClicked"));
    ads->SubscribeInterstitialAdDismissed(Recorder<OnInterstitialAdDismissed>("InterstitialAdDismissed"));
    ads->SubscribeInterstitialAdRequested(Recorder<OnInterstitialAdRequested>("InterstitialAdRequested"));
    ads->SubscribeInterstitialAdLoaded(Recorder<OnInterstitialAdLoaded>("InterstitialAdLoaded"));
    ads->SubscribeInterstitialAdFailed(Recorder<OnInterstitialAdFailed>("InterstitialAdFailed"));
    ads->SubscribeInterstitialAdFinished(Recorder<OnInterstitialAdFinished>("InterstitialAdFinished"));
    ads->SubscribeBannerImpression(Recorder<OnBannerAdImpression>("BannerAdImpression"));
    ads->SubscribeBannerAdClicked(Recorder<OnBannerAdClicked>("BannerAdClicked"));
    ads->SubscribeBannerAdRequested(Recorder<OnBannerAdRequested>("BannerAdRequested"));
    ads->SubscribeBannerAdLoaded(Recorder<OnBannerAdLoaded>("BannerAdLoaded"));
    ads->SubscribeBannerAdFailed(Recorder<OnBannerAdFailed>("BannerAdFailed"));
    ads->SubscribeBannerVisibilityChanged(Recorder<BannerVisibilityChangeDelegate>("BannerVisibilityChanged"));
  }
};

}  // namespace adstest
