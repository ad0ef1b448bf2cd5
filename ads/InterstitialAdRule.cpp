/*
 * Decides whether an interstitial may be shown, with one class per rule, each setting a value from
 * the tracking record or the ad manager against the rule configuration. Each CheckRule passes a
 * lambda to WithInputs, which gathers the sources anew, refuses if a needed one is absent, and
 * otherwise returns the lambda's answer. True allows the ad and leaves both strings as the caller
 * passed them, so read them only after false, when debug holds a full sentence and reason a short
 * text.
 */
#include "ads/InterstitialAdRule.h"

#include <memory>

#include "ads/AdClock.h"
#include "ads/AdRuleConfiguration.h"
#include "core/DataManagerAccess.h"
#include "core/KivoExtensions.h"
#include "core/KivoGameManager.h"
#include "core/TrackingData.h"
#include "core/contracts/IAdManager.h"

namespace kivo {
namespace {

// What every rule reads; a rule that finds a piece missing refuses (the safe answer).
struct Inputs {
  // Borrowed from the root and not owned, so an Inputs must not be kept beyond the check it was
  // read for.
  IAdManager* ads = nullptr;
  std::shared_ptr<AdRuleConfiguration> config;
  std::shared_ptr<TrackingData> tracking;
};

// Without a root there is no ad manager, and without an ad manager no configuration. The tracking
// record is fetched separately, so it can be present when the other two are not.
Inputs Read() {
  Inputs in;
  if (auto* root = KivoGameManager::Instance()) in.ads = root->AdManager().get();
  if (in.ads) in.config = in.ads->AdConfiguration();
  in.tracking = CurrentTrackingRecord();
  return in;
}

// The result is false in every case, which lets a caller fill both texts and refuse in one return
// statement.
bool Refuse(std::string& debug, std::string& reason, const char* missing) {
  debug = std::string("The ") + missing + " is not available, unable to check the interstitial rules.";
  reason = std::string(missing) + " not available";
  return false;
}

// Every rule: read the inputs, refuse when a needed one is absent, else apply the check.
template <typename Check>
bool WithInputs(std::string& debug, std::string& reason, bool needsTracking, Check&& check) {
  Inputs in = Read();
  // An absent ad manager is reported under the configuration's name as well, since the
  // configuration comes from it. This test runs first, so if the tracking record is missing too,
  // only the configuration is named.
  if (!in.ads || !in.config) return Refuse(debug, reason, "ad rule configuration");
  // A rule that passes false for needsTracking can get here with a null record, so its lambda must
  // not touch in.tracking.
  if (needsTracking && !in.tracking) return Refuse(debug, reason, "session tracking record");
  return check(in);
}

std::string Num(int v) {
  return std::to_string(v);
}
// Fractions go through the invariant helper because std::to_string can follow the C locale's
// decimal mark, which would make the texts differ between devices.
std::string Num(float v) {
  return KivoExtensions::ToInvariantFixedPointString(v);
}
std::string Num(double v) {
  return KivoExtensions::ToInvariantFixedPointString(v);
}

}  // namespace

bool SecondsBeforeFirstInterstitialFirstSession::CheckRule(std::string& debug, std::string& reason) {
  return WithInputs(debug, reason, true, [&](const Inputs& in) {
    const int seconds = in.tracking->SecondsSinceLastLogin();
    const int threshold = in.config->SecondsBeforeFirstInterstitialInFirstSession();
    // Only a first session can be refused. With a threshold of 60, 45 seconds refuse in a first
    // session and pass in a later one, while 60 pass in both.
    if (!in.tracking->IsFirstSession() || seconds >= threshold) return true;
    debug = "Time since login is not enough to show an interstitial ad for the first session. Time Since Login: " +
            Num(seconds) + " / MinTimeSinceLogin: " + Num(threshold);
    reason = "firstSession timeSinceLogin is not enough. timeSinceLogin: " + Num(seconds);
    return false;
  });
}

bool SecondsBeforeFirstInterstitial::CheckRule(std::string& debug, std::string& reason) {
  return WithInputs(debug, reason, true, [&](const Inputs& in) {
    const int seconds = in.tracking->SecondsSinceLastLogin();
    const int threshold = in.config->SecondsBeforeFirstInterstitial();
    // This applies to first sessions as well. If both login rules are checked there with
    // thresholds of 120 and 30, the ad has to wait for the larger, 120 seconds.
    if (seconds >= threshold) return true;
    debug = "Time since login is not enough to show an interstitial ad. Time Since Login: " + Num(seconds) +
            " / MinTimeSinceLogin: " + Num(threshold);
    reason = "timeSinceLogin is not enough. timeSinceLogin: " + Num(seconds);
    return false;
  });
}

bool SecondsNeededForNextInterstitial::CheckRule(std::string& debug, std::string& reason) {
  return WithInputs(debug, reason, true, [&](const Inputs& in) {
    const int seconds = in.tracking->SecondsSinceLastInsterstitial();
    const int threshold = in.config->SecondsNeededForNextInterstitial();
    // Reaching the threshold is enough: with 90, a gap of 89 seconds refuses and 90 passes.
    if (seconds >= threshold) return true;
    debug = "Time since last interstitial is not enough to show an interstitial ad. Time Since Last Interstitial: " +
            Num(seconds) + " / Min Time Between Interstitials: " + Num(threshold);
    reason = "timeSinceLastInterstitial is not enough. timeSinceLastInterstitial: " + Num(seconds);
    return false;
  });
}

bool MaxInterstitialsPerDay::CheckRule(std::string& debug, std::string& reason) {
  return WithInputs(debug, reason, true, [&](const Inputs& in) {
    // The record's count of the current server day; 0 when it last counted on an earlier day.
    const int count = in.tracking->InterstitialCountForCurrentDay();
    const int threshold = in.config->MaxInterstitialsPerDay();
    // The count is of interstitials already recorded, so the comparison is strict: with a maximum
    // of 3, counts 0 to 2 pass and 3 refuses. A maximum of 0 refuses even the first ad.
    if (count < threshold) return true;
    debug = "Max interstitial count for this day is reached. Ads played: " + Num(count) +
            " / MaxInterstitials: " + Num(threshold);
    reason = "dailyMaxInterstitialCount reached. interstitialCount: " + Num(count);
    return false;
  });
}

bool MaxInterstitialsPerSession::CheckRule(std::string& debug, std::string& reason) {
  return WithInputs(debug, reason, true, [&](const Inputs& in) {
    const int count = in.tracking->InterstitialCountForCurrentSession();
    const int threshold = in.config->MaxInterstitialsPerSession();
    // The same strict comparison as the daily rule, on a separate count: with a session maximum of
    // 2, a count of 2 refuses here even if the day's maximum still has room.
    if (count < threshold) return true;
    debug = "Max interstitial count for this session is reached. Ads played: " + Num(count) +
            " / MaxInterstitials: " + Num(threshold);
    reason = "sessionMaxInterstitialCount reached. interstitialCount: " + Num(count);
    return false;
  });
}

bool DelaySecondsAfterLevelFail::CheckRule(std::string& debug, std::string& reason) {
  return WithInputs(debug, reason, false, [&](const Inputs& in) {
    // The fail time goes first and the present second, so that the result grows as time passes.
    // Both come from outside the tracking record, which is why this rule does not ask for it.
    const double seconds = AdClock::SecondsBetween(in.ads->LastFailTime(), AdClock::Now());
    const float threshold = in.config->DelaySecondsAfterLevelFail();
    // The threshold may be fractional and is widened to double for the comparison: with 2.5, a gap
    // of 2.4 seconds refuses and 2.5 passes.
    if (seconds >= static_cast<double>(threshold)) return true;
    debug = "Time since last level fail is not enough to show an interstitial ad. Time Since Last Level Fail: " +
            Num(seconds) + " / Min Delay After Level Fail: " + Num(threshold);
    reason = "timeSinceLastFail is not enough. timeSinceLastFail: " + Num(seconds);
    return false;
  });
}

bool InterstitialAfterLevel::CheckRule(std::string& debug, std::string& reason) {
  return WithInputs(debug, reason, false, [&](const Inputs& in) {
    const int level = in.ads->LastPlayedLevel();
    const int threshold = in.config->InterstitialAfterLevel();
    // The level compared is the last one played, not the one coming up: with a threshold of 5, the
    // rule refuses after level 4 and passes after level 5.
    if (level >= threshold) return true;
    debug = "Cannot show interstitial ad before level " + Num(threshold) + ". Current Level: " + Num(level);
    reason = "minLevelForInterstitial is not reached. lastPlayedLevel: " + Num(level);
    return false;
  });
}

bool InterstitialAdFrequency::CheckRule(std::string& debug, std::string& reason) {
  return WithInputs(debug, reason, false, [&](const Inputs& in) {
    const int games = in.ads->GamesPlayedSinceLastInterstitial();
    const int threshold = in.config->InterstitialAdFrequency();
    // The count must exceed the frequency, unlike the time rules, where equality passes. With a
    // frequency of 3, three games refuse and the fourth passes; with 0, one game is still needed.
    if (games > threshold) return true;
    debug = "Not enough games played for next interstitial ad. Games Played Since Last Interstitial: " + Num(games) +
            " / Ad Freq: " + Num(threshold);
    reason = "gamesPlayedSinceLastInterstitial is not enough. gamesPlayedSinceLastInterstitial: " + Num(games);
    return false;
  });
}

bool SkipAfterRewarded::CheckRule(std::string& debug, std::string& reason) {
  return WithInputs(debug, reason, false, [&](const Inputs& in) {
    // Both conditions must hold to refuse. With the setting off, the rule passes without asking
    // for the watch status.
    if (!(in.config->SkipAfterRewarded() && in.ads->CurrentRewardedWatchStatus())) return true;
    debug = "Player already watched a rewarded video, not showing interstitial.";
    reason = "skipAfterRewarded.";
    return false;
  });
}

bool SkipBelowProgress::CheckRule(std::string& debug, std::string& reason) {
  return WithInputs(debug, reason, false, [&](const Inputs& in) {
    const float progress = in.ads->CurrentProgressLevel();
    // Progress equal to the threshold passes: with 0.5, a progress of 0.49 refuses and 0.5 does
    // not. A threshold of 0 refuses only negative progress.
    const float threshold = in.config->SkipInterstitialBelowProgress();
    // Written as "below" so a progress that is not a number passes.
    if (!(progress < threshold)) return true;
    debug = "Previous game progress is too low to show an interstitial ad. Last Progress: " + Num(progress) +
            " / Progress Threshold: " + Num(threshold);
    reason = "previousGameProgress is too low. previousGameProgress: " + Num(progress);
    return false;
  });
}

}  // namespace kivo
