#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Math.h"
#include "platform/engine/Multicast.h"
#include "platform/services/CallLog.h"
#include "platform/services/WorkerThread.h"

namespace services {

// Stand-in of the ad-mediation SDK: initialization with an SDK key and a user id, interstitial and
// rewarded ads loaded, checked and shown by ad unit, one banner per ad unit, and the callbacks of every
// step of an ad's life, all delivered on the SDK's worker thread as the real service does.
//
// It behaves like a live service: loads take time and may go unfilled, a shown ad is displayed, pays
// its revenue, may be clicked, grants its reward (rewarded) and is closed after a while. Every call is
// recorded (the SDK key only as "SetSdkKey", never its value). A test or the app scripts fill,
// latencies, failures, user closes, clicks and revenue.
//
// Time: by default delays are wall-clock seconds. In manual time the SDK's clock moves only through
// AdvanceTime (MediationSdkTicker does that once per frame with the frame's unscaled time), which makes
// a run on simulated time, and every test, repeat exactly.
class MediationSdk {
 public:
  enum class AdKind { Interstitial = 0, Rewarded = 1, Banner = 2 };
  enum class BannerPosition { TopCenter, BottomCenter };
  enum class ConsentDialogState { Unknown, Applies, DoesNotApply };

  struct AdInfo {
    std::string AdUnitIdentifier;
    std::string NetworkName;
    std::string NetworkPlacement;
    std::string Placement;
    std::string CreativeIdentifier;
    double Revenue = 0.0;  // US dollars
  };
  struct ErrorInfo {
    int Code = 0;
    std::string Message;
    std::string AdLoadFailureInfo;
  };
  struct Reward {
    std::string Label;
    int Amount = 0;
    bool IsValid() const { return !Label.empty() && Amount > 0; }
  };
  struct SdkConfiguration {
    std::string CountryCode;
    ConsentDialogState DialogState = ConsentDialogState::Unknown;
  };

  // How one ad format behaves; per format.
  struct FormatScript {
    double fillRate = 1.0;      // share of loads that fill, 0..1
    double loadLatency = 0.5;   // seconds from a load to its answer
    double showDuration = 5.0;  // seconds from a show to the close (the user watches to the end)
    double revenue = 0.01;      // US dollars per paid impression
    double clickRate = 0.0;     // share of shown ads the user clicks, 0..1
  };

  using AdEvent = engine::Multicast<const std::string&, const AdInfo&>;
  using AdErrorEvent = engine::Multicast<const std::string&, const ErrorInfo&>;
  using AdDisplayErrorEvent = engine::Multicast<const std::string&, const ErrorInfo&, const AdInfo&>;
  using AdRewardEvent = engine::Multicast<const std::string&, const Reward&, const AdInfo&>;

  struct InterstitialCallbacks {
    AdEvent OnAdLoadedEvent;
    AdErrorEvent OnAdLoadFailedEvent;
    AdEvent OnAdDisplayedEvent;
    AdDisplayErrorEvent OnAdDisplayFailedEvent;
    AdEvent OnAdClickedEvent;
    AdEvent OnAdHiddenEvent;
    AdEvent OnAdRevenuePaidEvent;
  };
  struct RewardedCallbacks {
    AdEvent OnAdLoadedEvent;
    AdErrorEvent OnAdLoadFailedEvent;
    AdEvent OnAdDisplayedEvent;
    AdDisplayErrorEvent OnAdDisplayFailedEvent;
    AdEvent OnAdClickedEvent;
    AdEvent OnAdHiddenEvent;
    AdEvent OnAdRevenuePaidEvent;
    AdRewardEvent OnAdReceivedRewardEvent;
  };
  struct BannerCallbacks {
    AdEvent OnAdLoadedEvent;
    AdErrorEvent OnAdLoadFailedEvent;
    AdEvent OnAdClickedEvent;
    AdEvent OnAdRevenuePaidEvent;
  };

  MediationSdk();
  ~MediationSdk();
  MediationSdk(const MediationSdk&) = delete;
  MediationSdk& operator=(const MediationSdk&) = delete;

  static std::shared_ptr<MediationSdk> Current();
  static void SetCurrent(std::shared_ptr<MediationSdk> sdk);
  // A fresh SDK (wall-clock time, default script) as current.
  static void Reset();

  // --- Set-up ---
  void SetVerboseLogging(bool enabled);
  void SetSdkKey(const std::string& sdkKey);
  void SetUserId(const std::string& userId);
  // The player's advertising consent, as the consent flow passes it (absent until it was set).
  void SetHasUserConsent(bool hasUserConsent);
  void SetSdkInitializedCallback(std::function<void(const SdkConfiguration&)> callback);
  // Answers through the initialized callback; no ad call works before that.
  void InitializeSdk();
  bool IsInitialized() const;
  void ShowMediationDebugger();

  // --- Interstitials and rewarded ads, by ad unit ---
  void LoadInterstitial(const std::string& adUnitId);
  // Throws when scripted to (ScriptReadinessThrows), as a broken native bridge does.
  bool IsInterstitialReady(const std::string& adUnitId);
  void ShowInterstitial(const std::string& adUnitId);
  void LoadRewardedAd(const std::string& adUnitId);
  bool IsRewardedAdReady(const std::string& adUnitId);
  void ShowRewardedAd(const std::string& adUnitId);

  // --- Banners ---
  // Creates the banner (hidden) and starts its load; a second create of a unit replaces the first.
  void CreateBanner(const std::string& adUnitId, BannerPosition position);
  void SetBannerBackgroundColor(const std::string& adUnitId, const engine::Color& color);
  void ShowBanner(const std::string& adUnitId);
  void HideBanner(const std::string& adUnitId);
  float GetAdaptiveBannerHeight(float width) const;

  InterstitialCallbacks Interstitial;
  RewardedCallbacks Rewarded;
  BannerCallbacks Banner;

  // --- Script ---
  void ScriptFormat(AdKind kind, const FormatScript& script);
  FormatScript Script(AdKind kind) const;
  // The next loads of the format answer these outcomes (true: filled) before the fill rate decides.
  void ScriptNextLoads(AdKind kind, std::vector<bool> filled);
  // The next `count` shows of the format fail to display.
  void ScriptDisplayFailures(AdKind kind, int count);
  // The next `count` shown rewarded ads are closed by the user before the reward (no reward).
  void ScriptUserCloses(int count);
  // The next `count` shown ads of the format are clicked.
  void ScriptClicks(AdKind kind, int count);
  // The network that serves the next fills; an empty name is reported as none.
  void ScriptNetworkName(std::string name);
  void ScriptInitLatency(double seconds);
  void ScriptReadinessThrows(bool throws);
  void ScriptCountryCode(std::string countryCode, ConsentDialogState state);
  void Seed(uint64_t seed);

  // The user taps the banner of a unit that is on screen; false when none is.
  bool ClickBanner(const std::string& adUnitId);
  // The user closes the shown full-screen ad now (a rewarded ad before its reward gives none).
  bool CloseShownAd();

  // --- Time ---
  void SetManualTime(bool manual);
  bool ManualTime() const;
  // Moves the manual clock, hands every event due by then to the worker and waits until it ran them.
  void AdvanceTime(double seconds);
  // Waits until the worker has run everything handed to it.
  void WaitIdle() { _worker.WaitIdle(); }

  // --- Inspection ---
  std::vector<std::string> Calls() const { return _calls.Calls(); }
  size_t CallCount(std::string_view prefix) const { return _calls.Count(prefix); }
  bool SdkKeyEquals(std::string_view key) const;
  std::string UserId() const;
  std::optional<bool> HasUserConsent() const;
  bool IsBannerCreated(const std::string& adUnitId) const;
  bool IsBannerVisible(const std::string& adUnitId) const;
  std::optional<engine::Color> BannerBackgroundColor(const std::string& adUnitId) const;
  std::optional<BannerPosition> BannerPositionOf(const std::string& adUnitId) const;
  // The ad unit of the full-screen ad on screen, or empty.
  std::string ShownAdUnit() const;

 private:
  enum class UnitState { Idle, Loading, Ready, Showing };
  struct Unit {
    AdKind kind = AdKind::Interstitial;
    UnitState state = UnitState::Idle;
    uint64_t generation = 0;  // bumps on every new load or show, so stale timed events do nothing
    AdInfo ad;
  };
  struct BannerView {
    BannerPosition position = BannerPosition::BottomCenter;
    engine::Color background = engine::Color::Clear();
    bool visible = false;
    bool loaded = false;
    bool paidForCreative = false;
    uint64_t generation = 0;
    AdInfo ad;
  };
  struct Scheduled {
    double due;
    uint64_t sequence;
    std::function<void()> task;
  };
  struct FormatState {
    FormatScript script;
    std::deque<bool> nextLoads;
    int displayFailures = 0;
    int clicks = 0;
  };

  void Load(AdKind kind, const std::string& adUnitId);
  bool IsReady(AdKind kind, const std::string& adUnitId);
  void Show(AdKind kind, const std::string& adUnitId);
  void PayBannerIfShown(const std::string& adUnitId, BannerView& view);
  void FinishShow(const std::string& adUnitId, uint64_t generation, bool closedEarly);
  // Decides a load under the lock.
  bool DecideFill(FormatState& format);
  AdInfo MakeAd(AdKind kind, const std::string& adUnitId);
  // Runs `task` on the worker after `delaySeconds` of SDK time. Callable with or without the lock.
  void Schedule(double delaySeconds, std::function<void()> task);
  FormatState& Format(AdKind kind) { return _formats[static_cast<size_t>(kind)]; }
  const FormatState& Format(AdKind kind) const { return _formats[static_cast<size_t>(kind)]; }
  static const char* KindName(AdKind kind);

  mutable std::mutex _mutex;
  bool _verbose = false;
  std::string _sdkKey;
  std::string _userId;
  std::optional<bool> _hasUserConsent;
  std::function<void(const SdkConfiguration&)> _initializedCallback;
  bool _initializing = false;
  bool _initialized = false;
  double _initLatency = 0.2;
  SdkConfiguration _configuration{"US", ConsentDialogState::DoesNotApply};
  bool _readinessThrows = false;
  int _userCloses = 0;
  std::optional<std::string> _networkName;
  std::array<FormatState, 3> _formats;
  std::map<std::string, Unit> _units;
  std::map<std::string, BannerView> _banners;
  std::string _shownUnit;
  uint64_t _creativeCounter = 0;
  std::mt19937_64 _random{20240611};

  mutable std::mutex _timeMutex;
  bool _manualTime = false;
  double _manualNow = 0.0;
  uint64_t _scheduleSequence = 0;
  std::vector<Scheduled> _timeline;

  mutable CallLog _calls;
  WorkerThread _worker;  // last: joined before the rest goes
};

// Moves the current SDK's manual clock by each frame's unscaled time (does nothing in wall-clock time).
// Get one with Engine::Current().System<MediationSdkTicker>().
class MediationSdkTicker final : public engine::EngineSystem {
 public:
  void EndOfFrame() override;
};

std::string_view ConsentDialogStateName(MediationSdk::ConsentDialogState state);

}  // namespace services
