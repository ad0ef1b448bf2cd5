#pragma once

namespace kivo {

// The interstitial rule thresholds. It keeps nothing: every getter asks the A/B testing module for its
// key at each call, so a remote change applies at the next check.
class AdRuleConfiguration {
 public:
  int SecondsBeforeFirstInterstitialInFirstSession() const;
  int SecondsBeforeFirstInterstitial() const;
  int SecondsNeededForNextInterstitial() const;
  int MaxInterstitialsPerDay() const;
  int MaxInterstitialsPerSession() const;
  float DelaySecondsAfterLevelFail() const;
  int InterstitialAfterLevel() const;
  int InterstitialAdFrequency() const;
  bool SkipAfterRewarded() const;
  float SkipInterstitialBelowProgress() const;
};

}  // namespace kivo
