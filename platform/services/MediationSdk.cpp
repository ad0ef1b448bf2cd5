/*
 * Simulates an ad mediation service: it loads and shows ads, pays revenue and raises the callbacks
 * a game listens to. A public call decides its outcome under the state mutex, from scripted
 * results first and random draws otherwise, then hands the callback to Schedule. Schedule passes
 * it to a worker, or to a manual timeline that AdvanceTime plays. Events are raised with the mutex
 * released, so a handler may call back into the service. Initialization must have been answered
 * before ads load, and generation counters make delayed answers for a replaced load or an ended
 * show drop out.
 */
#include "platform/services/MediationSdk.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>

namespace services {
namespace {

std::mutex& CurrentMutex() {
  static std::mutex m;
  return m;
}
// The slot starts with a default instance, but SetCurrent may store null in it.
std::shared_ptr<MediationSdk>& CurrentSlot() {
  static std::shared_ptr<MediationSdk> current = std::make_shared<MediationSdk>();
  return current;
}

// The networks a fill comes from when none is scripted.
constexpr std::array<const char*, 4> kNetworks = {"AppLovin", "Unity Ads", "Mintegral", "Google AdMob"};

const char* PositionName(MediationSdk::BannerPosition position) {
  return position == MediationSdk::BannerPosition::TopCenter ? "TopCenter" : "BottomCenter";
}

// The %g format drops trailing zeros, so opaque white is recorded as "1,1,1,1" and a half as
// "0.5".
std::string ColorText(const engine::Color& c) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%g,%g,%g,%g", static_cast<double>(c.r), static_cast<double>(c.g),
                static_cast<double>(c.b), static_cast<double>(c.a));
  return buffer;
}

}  // namespace

std::string_view ConsentDialogStateName(MediationSdk::ConsentDialogState state) {
  switch (state) {
    case MediationSdk::ConsentDialogState::Applies:
      return "Applies";
    case MediationSdk::ConsentDialogState::DoesNotApply:
      return "DoesNotApply";
    case MediationSdk::ConsentDialogState::Unknown:
      break;
  }
  return "Unknown";
}

MediationSdk::MediationSdk() {
  // Banners load a little faster and pay less per impression than full-screen ads.
  Format(AdKind::Rewarded).script.revenue = 0.02;
  // Settings not assigned here keep the defaults of the script type.
  Format(AdKind::Banner).script.loadLatency = 0.3;
  Format(AdKind::Banner).script.revenue = 0.0005;
}

MediationSdk::~MediationSdk() = default;

// Returns a shared owner, so a caller can finish with its instance even if SetCurrent replaces it
// meanwhile.
std::shared_ptr<MediationSdk> MediationSdk::Current() {
  std::lock_guard lock(CurrentMutex());
  return CurrentSlot();
}

void MediationSdk::SetCurrent(std::shared_ptr<MediationSdk> sdk) {
  // A task on the old worker may call Current, which needs the same mutex. Destroying the instance
  // inside the lock could leave the two waiting on each other.
  std::shared_ptr<MediationSdk> old;
  {
    std::lock_guard lock(CurrentMutex());
    old = std::exchange(CurrentSlot(), std::move(sdk));
  }
  // `old` goes here, outside the lock: its worker may still be answering.
}

void MediationSdk::Reset() {
  SetCurrent(std::make_shared<MediationSdk>());
}

const char* MediationSdk::KindName(AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial:
      return "Interstitial";
    case AdKind::Rewarded:
      return "RewardedAd";
    case AdKind::Banner:
      break;
  }
  return "Banner";
}

// --- Set-up ------------------------------------------------------------------------------------------

void MediationSdk::SetVerboseLogging(bool enabled) {
  _calls.Add(std::string("SetVerboseLogging(") + (enabled ? "true" : "false") + ")");
  std::lock_guard lock(_mutex);
  _verbose = enabled;
}

void MediationSdk::SetSdkKey(const std::string& sdkKey) {
  // The key is a secret: the record shows that one was set, never its text.
  _calls.Add(sdkKey.empty() ? "SetSdkKey(empty)" : "SetSdkKey");
  std::lock_guard lock(_mutex);
  _sdkKey = sdkKey;
}

void MediationSdk::SetUserId(const std::string& userId) {
  _calls.Add("SetUserId(" + userId + ")");
  std::lock_guard lock(_mutex);
  _userId = userId;
}

void MediationSdk::SetHasUserConsent(bool hasUserConsent) {
  // This record spells the value "True" or "False", while SetVerboseLogging uses lower case;
  // anything that matches call records depends on the exact text.
  _calls.Add(std::string("SetHasUserConsent(") + (hasUserConsent ? "True" : "False") + ")");
  std::lock_guard lock(_mutex);
  _hasUserConsent = hasUserConsent;
}

void MediationSdk::SetSdkInitializedCallback(std::function<void(const SdkConfiguration&)> callback) {
  _calls.Add("SetSdkInitializedCallback");
  std::lock_guard lock(_mutex);
  _initializedCallback = std::move(callback);
}

// A repeated call is ignored while an answer is pending. After the answer, another call schedules
// a new one and the callback runs again.
void MediationSdk::InitializeSdk() {
  _calls.Add("InitializeSdk");
  std::lock_guard lock(_mutex);
  // Without a key the service never answers, as the real one refuses to start.
  if (_sdkKey.empty() || _initializing) return;
  _initializing = true;
  Schedule(_initLatency, [this] {
    // Callback and configuration are copied when the answer arrives, not when it was requested, so
    // both can still be changed during the latency. Calling the copy outside the lock lets the
    // callback start loading ads at once without deadlocking.
    std::function<void(const SdkConfiguration&)> callback;
    SdkConfiguration configuration;
    {
      std::lock_guard inner(_mutex);
      _initialized = true;
      _initializing = false;
      callback = _initializedCallback;
      configuration = _configuration;
    }
    if (callback) callback(configuration);
  });
}

bool MediationSdk::IsInitialized() const {
  std::lock_guard lock(_mutex);
  return _initialized;
}

void MediationSdk::ShowMediationDebugger() {
  _calls.Add("ShowMediationDebugger");
}

// --- Full-screen ads -----------------------------------------------------------------------------------

void MediationSdk::LoadInterstitial(const std::string& adUnitId) {
  Load(AdKind::Interstitial, adUnitId);
}
bool MediationSdk::IsInterstitialReady(const std::string& adUnitId) {
  return IsReady(AdKind::Interstitial, adUnitId);
}
void MediationSdk::ShowInterstitial(const std::string& adUnitId) {
  Show(AdKind::Interstitial, adUnitId);
}
void MediationSdk::LoadRewardedAd(const std::string& adUnitId) {
  Load(AdKind::Rewarded, adUnitId);
}
bool MediationSdk::IsRewardedAdReady(const std::string& adUnitId) {
  return IsReady(AdKind::Rewarded, adUnitId);
}
void MediationSdk::ShowRewardedAd(const std::string& adUnitId) {
  Show(AdKind::Rewarded, adUnitId);
}

// Takes the oldest scripted result, or else draws from [0, 1): a fill rate of 1 fills every load
// and 0 fills none. A scripted result uses no random number, which shifts later draws under a
// fixed seed. The caller holds the lock.
bool MediationSdk::DecideFill(FormatState& format) {
  if (!format.nextLoads.empty()) {
    bool filled = format.nextLoads.front();
    format.nextLoads.pop_front();
    return filled;
  }
  std::uniform_real_distribution<double> share(0.0, 1.0);
  return share(_random) < format.script.fillRate;
}

MediationSdk::AdInfo MediationSdk::MakeAd(AdKind kind, const std::string& adUnitId) {
  AdInfo ad;
  ad.AdUnitIdentifier = adUnitId;
  if (_networkName) {
    ad.NetworkName = *_networkName;
  } else {
    // Both bounds are inclusive, hence size minus one: four networks give the indexes 0 to 3.
    std::uniform_int_distribution<size_t> pick(0, kNetworks.size() - 1);
    ad.NetworkName = kNetworks[pick(_random)];
  }
  // Scripting an empty network name produces an ad with neither a network nor a placement.
  ad.NetworkPlacement = ad.NetworkName.empty() ? "" : "np_" + adUnitId;
  ad.CreativeIdentifier = "creative_" + std::to_string(++_creativeCounter);
  ad.Revenue = Format(kind).script.revenue;
  return ad;
}

// Runs a unit from Idle through Loading to Ready, or back to Idle when there is no fill. The
// captured event references are members of this object, so they are valid only while it exists.
void MediationSdk::Load(AdKind kind, const std::string& adUnitId) {
  _calls.Add(std::string(kind == AdKind::Interstitial ? "LoadInterstitial(" : "LoadRewardedAd(") + adUnitId + ")");
  std::lock_guard lock(_mutex);
  auto& loadFailed = kind == AdKind::Interstitial ? Interstitial.OnAdLoadFailedEvent : Rewarded.OnAdLoadFailedEvent;
  if (!_initialized) {
    Schedule(0.0, [&loadFailed, adUnitId] {
      loadFailed.Raise(adUnitId, ErrorInfo{-5603, "SDK not initialized", "The SDK has not been initialized"});
    });
    return;
  }
  Unit& unit = _units[adUnitId];
  unit.kind = kind;
  // No callback is scheduled for this request. A load already under way will answer once for both
  // calls, and a unit on screen must close before it can load again.
  if (unit.state == UnitState::Loading || unit.state == UnitState::Showing) return;
  auto& loaded = kind == AdKind::Interstitial ? Interstitial.OnAdLoadedEvent : Rewarded.OnAdLoadedEvent;
  // An ad already waiting is reported again as it is, without using up a scripted result or
  // creating a new creative.
  if (unit.state == UnitState::Ready) {
    Schedule(0.0, [&loaded, adUnitId, ad = unit.ad] { loaded.Raise(adUnitId, ad); });
    return;
  }
  FormatState& format = Format(kind);
  // The outcome, ad and revenue are fixed now rather than when the latency ends. Scripted results
  // therefore go to loads in the order of the calls, and later script changes don't affect this
  // one.
  const bool filled = DecideFill(format);
  AdInfo ad = filled ? MakeAd(kind, adUnitId) : AdInfo{};
  unit.state = UnitState::Loading;
  const uint64_t generation = ++unit.generation;
  Schedule(format.script.loadLatency, [this, &loaded, &loadFailed, adUnitId, generation, filled, ad] {
    {
      std::lock_guard inner(_mutex);
      Unit& u = _units[adUnitId];
      // The answer counts only if the unit is still in the load that scheduled it.
      if (u.generation != generation || u.state != UnitState::Loading) return;
      u.state = filled ? UnitState::Ready : UnitState::Idle;
      if (filled) u.ad = ad;
    }
    if (filled) {
      loaded.Raise(adUnitId, ad);
    } else {
      loadFailed.Raise(adUnitId, ErrorInfo{204, "No Fill", "No ad could be found for this ad unit"});
    }
  });
}

bool MediationSdk::IsReady(AdKind kind, const std::string& adUnitId) {
  _calls.Add(std::string(kind == AdKind::Interstitial ? "IsInterstitialReady(" : "IsRewardedAdReady(") + adUnitId +
             ")");
  std::lock_guard lock(_mutex);
  // The call is recorded before this, so a failed query still appears in the call log.
  if (_readinessThrows) throw std::runtime_error("mediation bridge is not reachable");
  auto it = _units.find(adUnitId);
  // Looking up with find keeps a query from creating a unit. The kind must match too: an ad loaded
  // as rewarded isn't ready as an interstitial.
  return it != _units.end() && it->second.kind == kind && it->second.state == UnitState::Ready;
}

// Decides the whole course of a show up front, then schedules its callbacks at fixed offsets. A
// successful or failed display uses up the loaded ad, so the unit needs a new load afterwards.
void MediationSdk::Show(AdKind kind, const std::string& adUnitId) {
  const bool rewarded = kind == AdKind::Rewarded;
  _calls.Add(std::string(rewarded ? "ShowRewardedAd(" : "ShowInterstitial(") + adUnitId + ")");
  std::lock_guard lock(_mutex);
  auto& displayFailed = rewarded ? Rewarded.OnAdDisplayFailedEvent : Interstitial.OnAdDisplayFailedEvent;
  auto it = _units.find(adUnitId);
  // Only one full-screen ad may be on screen, whichever its kind. A ready unit refused because
  // another is showing stays ready and can be shown later.
  if (!_initialized || it == _units.end() || it->second.kind != kind || it->second.state != UnitState::Ready ||
      !_shownUnit.empty()) {
    AdInfo ad;
    ad.AdUnitIdentifier = adUnitId;
    Schedule(0.0, [&displayFailed, adUnitId, ad] {
      displayFailed.Raise(adUnitId, ErrorInfo{-24, "Ad not ready to be shown", ""}, ad);
    });
    return;
  }
  Unit& unit = it->second;
  FormatState& format = Format(kind);
  const AdInfo ad = unit.ad;
  // The new number identifies this show; the steps below compare against it.
  const uint64_t generation = ++unit.generation;
  // The failure is reported for a unit that never counted as shown, so the screen remains free for
  // another ad.
  if (format.displayFailures > 0) {
    --format.displayFailures;
    unit.state = UnitState::Idle;
    Schedule(0.05, [&displayFailed, adUnitId, ad] {
      displayFailed.Raise(adUnitId, ErrorInfo{-4205, "Ad failed to display", ""}, ad);
    });
    return;
  }
  unit.state = UnitState::Showing;
  _shownUnit = adUnitId;

  std::uniform_real_distribution<double> share(0.0, 1.0);
  bool clicked = false;
  // Scripted clicks are used up before the click rate is consulted, and need no random draw.
  if (format.clicks > 0) {
    --format.clicks;
    clicked = true;
  } else {
    clicked = share(_random) < format.script.clickRate;
  }
  bool closedEarly = false;
  // Scripted early closes apply to rewarded ads alone; an interstitial leaves the count unchanged.
  if (rewarded && _userCloses > 0) {
    --_userCloses;
    closedEarly = true;
  }
  // The minimum keeps the steps in order: at 0.2 seconds the ad is displayed at 0.05, pays at 0.1,
  // rewards at 0.15 and hides at 0.2. For a 4 second show, the click comes at 2, the reward at
  // 3.95 and the close at 4. Closed early, it hides at 2, with a click at 1 and no reward.
  const double duration = std::max(format.script.showDuration, 0.2);
  const double closeAt = closedEarly ? duration / 2.0 : duration;

  // Every step checks the show is still the one on screen (a user close may have ended it).
  auto step = [this, adUnitId, generation](std::function<void()> raise) {
    return [this, adUnitId, generation, raise = std::move(raise)] {
      {
        // The lock covers only the check and is released before the event is raised, because a
        // handler may call the service again.
        std::lock_guard inner(_mutex);
        auto u = _units.find(adUnitId);
        if (u == _units.end() || u->second.generation != generation || u->second.state != UnitState::Showing) return;
      }
      raise();
    };
  };
  auto& displayed = rewarded ? Rewarded.OnAdDisplayedEvent : Interstitial.OnAdDisplayedEvent;
  auto& revenuePaid = rewarded ? Rewarded.OnAdRevenuePaidEvent : Interstitial.OnAdRevenuePaidEvent;
  auto& adClicked = rewarded ? Rewarded.OnAdClickedEvent : Interstitial.OnAdClickedEvent;
  Schedule(0.05, step([&displayed, adUnitId, ad] { displayed.Raise(adUnitId, ad); }));
  Schedule(0.1, step([&revenuePaid, adUnitId, ad] { revenuePaid.Raise(adUnitId, ad); }));
  if (clicked) Schedule(closeAt * 0.5, step([&adClicked, adUnitId, ad] { adClicked.Raise(adUnitId, ad); }));
  if (rewarded && !closedEarly) {
    // The reward comes just before the close, so a game has it by the time the hidden event
    // arrives.
    Schedule(closeAt - 0.05, step([this, adUnitId, ad] {
               Rewarded.OnAdReceivedRewardEvent.Raise(adUnitId, Reward{"coins", 1}, ad);
             }));
  }
  Schedule(closeAt, [this, adUnitId, generation] { FinishShow(adUnitId, generation, false); });
}

// Ends a show once, whether by its own timer or by a user close. The timer must match the
// generation it was scheduled with. A user close skips that test and ends whatever show of the
// unit is running, which is why CloseShownAd can pass 0.
void MediationSdk::FinishShow(const std::string& adUnitId, uint64_t generation, bool closedEarly) {
  AdInfo ad;
  AdKind kind = AdKind::Interstitial;
  {
    std::lock_guard lock(_mutex);
    auto u = _units.find(adUnitId);
    if (u == _units.end() || u->second.state != UnitState::Showing) return;
    if (!closedEarly && u->second.generation != generation) return;
    ad = u->second.ad;
    kind = u->second.kind;
    // State is settled before the hidden event is raised, so a handler can load the same unit
    // again straight away.
    u->second.state = UnitState::Idle;
    // Cancels the remaining steps of this show. A rewarded ad closed before its reward step
    // therefore never grants the reward.
    ++u->second.generation;
    _shownUnit.clear();
  }
  (kind == AdKind::Rewarded ? Rewarded.OnAdHiddenEvent : Interstitial.OnAdHiddenEvent).Raise(adUnitId, ad);
}

// True means a close was scheduled, not that it has happened. If the show ends by itself first,
// FinishShow finds nothing showing and raises no second hidden event.
bool MediationSdk::CloseShownAd() {
  _calls.Add("CloseShownAd");
  std::string unit;
  {
    std::lock_guard lock(_mutex);
    if (_shownUnit.empty()) return false;
    unit = _shownUnit;
  }
  Schedule(0.0, [this, unit] { FinishShow(unit, 0, true); });
  return true;
}

// --- Banners -----------------------------------------------------------------------------------------------

void MediationSdk::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  _calls.Add("CreateBanner(" + adUnitId + ", " + PositionName(position) + ")");
  std::lock_guard lock(_mutex);
  BannerView& view = _banners[adUnitId];
  view.position = position;
  // Creating the same banner again outdates a load still in progress, whose answer is then dropped
  // without a callback. Visibility and background colour carry over from the existing view.
  const uint64_t generation = ++view.generation;
  // The view exists even after this failure, so it can be shown or coloured, but it gets an ad
  // only from another CreateBanner call after initialization.
  if (!_initialized) {
    Schedule(0.0, [this, adUnitId] {
      Banner.OnAdLoadFailedEvent.Raise(adUnitId,
                                       ErrorInfo{-5603, "SDK not initialized", "The SDK has not been initialized"});
    });
    return;
  }
  FormatState& format = Format(AdKind::Banner);
  const bool filled = DecideFill(format);
  AdInfo ad = filled ? MakeAd(AdKind::Banner, adUnitId) : AdInfo{};
  Schedule(format.script.loadLatency, [this, adUnitId, generation, filled, ad] {
    {
      std::lock_guard inner(_mutex);
      auto it = _banners.find(adUnitId);
      if (it == _banners.end() || it->second.generation != generation) return;
      // A load without a fill leaves any earlier ad of this banner in place. A new ad clears the
      // paid flag, since each creative earns its own payment.
      if (filled) {
        it->second.loaded = true;
        it->second.ad = ad;
        it->second.paidForCreative = false;
        PayBannerIfShown(adUnitId, it->second);  // scheduled, so it lands after the loaded callback
      }
    }
    if (filled) {
      Banner.OnAdLoadedEvent.Raise(adUnitId, ad);
    } else {
      Banner.OnAdLoadFailedEvent.Raise(adUnitId,
                                       ErrorInfo{204, "No Fill", "No banner could be found for this ad unit"});
    }
  });
}

// A banner creative pays once, when it is first on screen. Called with the lock held.
void MediationSdk::PayBannerIfShown(const std::string& adUnitId, BannerView& view) {
  if (!view.visible || !view.loaded || view.paidForCreative) return;
  // Marked before the event is raised, so hiding and showing the banner again can't schedule a
  // second payment for the same creative.
  view.paidForCreative = true;
  Schedule(0.0, [this, adUnitId, ad = view.ad] { Banner.OnAdRevenuePaidEvent.Raise(adUnitId, ad); });
}

void MediationSdk::SetBannerBackgroundColor(const std::string& adUnitId, const engine::Color& color) {
  _calls.Add("SetBannerBackgroundColor(" + adUnitId + ", " + ColorText(color) + ")");
  std::lock_guard lock(_mutex);
  auto it = _banners.find(adUnitId);
  if (it != _banners.end()) it->second.background = color;
}

void MediationSdk::ShowBanner(const std::string& adUnitId) {
  _calls.Add("ShowBanner(" + adUnitId + ")");
  std::lock_guard lock(_mutex);
  auto it = _banners.find(adUnitId);
  if (it == _banners.end()) return;
  // A banner may be shown before its ad arrives. Payment then waits for the load, which makes the
  // same check from its own side.
  it->second.visible = true;
  PayBannerIfShown(adUnitId, it->second);
}

void MediationSdk::HideBanner(const std::string& adUnitId) {
  _calls.Add("HideBanner(" + adUnitId + ")");
  std::lock_guard lock(_mutex);
  auto it = _banners.find(adUnitId);
  if (it != _banners.end()) it->second.visible = false;
}

float MediationSdk::GetAdaptiveBannerHeight(float width) const {
  // The limit is inclusive: a width of 727 gives 50 and 728 gives 90.
  _calls.Add("GetAdaptiveBannerHeight");
  // Phone-sized widths get the standard banner, tablet widths the leaderboard.
  return width >= 728.0f ? 90.0f : 50.0f;
}

bool MediationSdk::ClickBanner(const std::string& adUnitId) {
  _calls.Add("ClickBanner(" + adUnitId + ")");
  std::lock_guard lock(_mutex);
  auto it = _banners.find(adUnitId);
  // Only a banner with an ad on screen can be clicked. The click leaves it visible and loaded.
  if (it == _banners.end() || !it->second.visible || !it->second.loaded) return false;
  Schedule(0.0, [this, adUnitId, ad = it->second.ad] { Banner.OnAdClickedEvent.Raise(adUnitId, ad); });
  return true;
}

// --- Script ------------------------------------------------------------------------------------------------

void MediationSdk::ScriptFormat(AdKind kind, const FormatScript& script) {
  std::lock_guard lock(_mutex);
  Format(kind).script = script;
}

MediationSdk::FormatScript MediationSdk::Script(AdKind kind) const {
  std::lock_guard lock(_mutex);
  return Format(kind).script;
}

// Adds to the results still queued. After {false, true}, the next load fails and the one after it
// fills, then the fill rate decides again.
void MediationSdk::ScriptNextLoads(AdKind kind, std::vector<bool> filled) {
  std::lock_guard lock(_mutex);
  auto& next = Format(kind).nextLoads;
  next.insert(next.end(), filled.begin(), filled.end());
}

// Sets the remaining count instead of adding to it, and a negative count becomes 0.
// ScriptUserCloses and ScriptClicks work the same way.
void MediationSdk::ScriptDisplayFailures(AdKind kind, int count) {
  std::lock_guard lock(_mutex);
  Format(kind).displayFailures = std::max(count, 0);
}

void MediationSdk::ScriptUserCloses(int count) {
  std::lock_guard lock(_mutex);
  _userCloses = std::max(count, 0);
}

void MediationSdk::ScriptClicks(AdKind kind, int count) {
  std::lock_guard lock(_mutex);
  Format(kind).clicks = std::max(count, 0);
}

void MediationSdk::ScriptNetworkName(std::string name) {
  std::lock_guard lock(_mutex);
  _networkName = std::move(name);
}

// Affects later InitializeSdk calls; a pending answer keeps the latency it was scheduled with.
void MediationSdk::ScriptInitLatency(double seconds) {
  std::lock_guard lock(_mutex);
  _initLatency = std::max(seconds, 0.0);
}

void MediationSdk::ScriptReadinessThrows(bool throws) {
  std::lock_guard lock(_mutex);
  _readinessThrows = throws;
}

// Reaches the game through the initialized callback, so it has to be set before that answer is
// delivered.
void MediationSdk::ScriptCountryCode(std::string countryCode, ConsentDialogState state) {
  std::lock_guard lock(_mutex);
  _configuration = SdkConfiguration{std::move(countryCode), state};
}

// Repeating a run needs the same order of calls as well as the same seed, because fills, network
// choices and clicks share one generator.
void MediationSdk::Seed(uint64_t seed) {
  std::lock_guard lock(_mutex);
  _random.seed(seed);
}

// --- Time --------------------------------------------------------------------------------------------------

void MediationSdk::SetManualTime(bool manual) {
  std::vector<Scheduled> release;
  {
    std::lock_guard lock(_timeMutex);
    _manualTime = manual;
    if (!manual) release.swap(_timeline);
  }
  for (auto& s : release) _worker.Post(std::move(s.task));
}

bool MediationSdk::ManualTime() const {
  std::lock_guard lock(_timeMutex);
  return _manualTime;
}

// Often called with the state mutex held, so the order is state mutex first, time mutex second.
// Code holding the time mutex must not take the state mutex.
void MediationSdk::Schedule(double delaySeconds, std::function<void()> task) {
  delaySeconds = std::max(delaySeconds, 0.0);
  {
    std::lock_guard lock(_timeMutex);
    if (_manualTime) {
      // The sequence number keeps tasks with equal due times in the order they were scheduled.
      _timeline.push_back(Scheduled{_manualNow + delaySeconds, _scheduleSequence++, std::move(task)});
      return;
    }
  }
  _worker.Post(std::move(task), delaySeconds);
}

// Moves the manual clock once, then repeats until nothing is due. Delays requested by a task count
// from the advanced clock: after AdvanceTime(5) from 0, a load with 0.3 seconds latency started by
// a handler is due at 5.3 and waits for a later call.
void MediationSdk::AdvanceTime(double seconds) {
  for (;;) {
    std::vector<Scheduled> due;
    {
      std::lock_guard lock(_timeMutex);
      if (!_manualTime) return;
      _manualNow += std::max(seconds, 0.0);
      // Later passes of the loop must not move the clock again.
      seconds = 0.0;
      // The small tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than 1.0,
      // yet must release a task due at 1.0.
      auto firstLater = std::stable_partition(_timeline.begin(), _timeline.end(),
                                              [this](const Scheduled& s) { return s.due <= _manualNow + 1e-9; });
      due.assign(std::make_move_iterator(_timeline.begin()), std::make_move_iterator(firstLater));
      _timeline.erase(_timeline.begin(), firstLater);
    }
    if (due.empty()) return;
    std::sort(due.begin(), due.end(), [](const Scheduled& a, const Scheduled& b) {
      return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    // Neither mutex is held from here on, so the tasks can change state and schedule more work.
    for (auto& s : due) _worker.Post(std::move(s.task));
    // What ran may have scheduled more that is due now (a banner paying once it loaded while shown).
    _worker.WaitIdle();
  }
}

// --- Inspection --------------------------------------------------------------------------------------------

bool MediationSdk::SdkKeyEquals(std::string_view key) const {
  // Without a key the answer is false, even when compared with an empty text.
  std::lock_guard lock(_mutex);
  return !_sdkKey.empty() && _sdkKey == key;
}

std::string MediationSdk::UserId() const {
  std::lock_guard lock(_mutex);
  return _userId;
}

// Empty until consent has been set, which keeps "not asked" apart from a refusal.
std::optional<bool> MediationSdk::HasUserConsent() const {
  std::lock_guard lock(_mutex);
  return _hasUserConsent;
}

bool MediationSdk::IsBannerCreated(const std::string& adUnitId) const {
  std::lock_guard lock(_mutex);
  return _banners.count(adUnitId) != 0;
}

// A banner that was told to show but has no ad yet doesn't count as visible.
bool MediationSdk::IsBannerVisible(const std::string& adUnitId) const {
  std::lock_guard lock(_mutex);
  auto it = _banners.find(adUnitId);
  return it != _banners.end() && it->second.visible && it->second.loaded;
}

std::optional<engine::Color> MediationSdk::BannerBackgroundColor(const std::string& adUnitId) const {
  std::lock_guard lock(_mutex);
  auto it = _banners.find(adUnitId);
  if (it == _banners.end()) return std::nullopt;
  return it->second.background;
}

std::optional<MediationSdk::BannerPosition> MediationSdk::BannerPositionOf(const std::string& adUnitId) const {
  std::lock_guard lock(_mutex);
  auto it = _banners.find(adUnitId);
  if (it == _banners.end()) return std::nullopt;
  return it->second.position;
}

// Empty when no full-screen ad is on screen; banners are not reported here.
std::string MediationSdk::ShownAdUnit() const {
  std::lock_guard lock(_mutex);
  return _shownUnit;
}

// Drives the manual clock by one frame and does nothing in real time. The local owner keeps the
// service alive through the call even if a handler replaces the current one.
void MediationSdkTicker::EndOfFrame() {
  auto sdk = MediationSdk::Current();
  if (sdk && sdk->ManualTime()) sdk->AdvanceTime(engine::Engine::Current().time().unscaledDeltaTime);
}

}  // namespace services
