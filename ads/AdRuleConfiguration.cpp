/*
 * Answers the interstitial thresholds by looking up fixed keys in the A/B testing module, reached
 * through the game manager root. The getters go through three typed helpers, which find the module
 * afresh at each call, so no pointer to it is kept between calls.
 */
#include "ads/AdRuleConfiguration.h"

#include <string>

#include "core/IABTestingManager.h"
#include "core/KivoGameManager.h"

namespace kivo {
namespace {

// The pointer is borrowed from the root's smart pointer: use it at once and don't store it. It is
// null without a root or a module.
IABTestingManager* AB() {
  auto* root = KivoGameManager::Instance();
  return root ? root->ABTestingManager().get() : nullptr;
}
// Without the module the threshold is 0, which passes a minimum check (12 >= 0) but refuses a
// maximum check (0 < 0 is false).
int Int(const std::string& key) {
  auto* ab = AB();
  return ab ? ab->GetInt(key) : 0;
}
float Float(const std::string& key) {
  auto* ab = AB();
  return ab ? ab->GetFloat(key) : 0.0f;
}
bool Bool(const std::string& key) {
  auto* ab = AB();
  return ab ? ab->GetBool(key) : false;
}

}  // namespace

int AdRuleConfiguration::SecondsBeforeFirstInterstitialInFirstSession() const {
  return Int("secondsBeforeFirstInterstitialFirstSession");
}
int AdRuleConfiguration::SecondsBeforeFirstInterstitial() const {
  return Int("secondsBeforeFirstInterstitial");
}
int AdRuleConfiguration::SecondsNeededForNextInterstitial() const {
  return Int("secondsNeededForNextInterstitial");
}
int AdRuleConfiguration::MaxInterstitialsPerDay() const {
  return Int("maxInterstitialsPerDay");
}
// The key is singular in "Interstitial".
int AdRuleConfiguration::MaxInterstitialsPerSession() const {
  return Int("maxInterstitialPerSession");
}
float AdRuleConfiguration::DelaySecondsAfterLevelFail() const {
  return Float("delaySecondsAfterLevelFail");
}
int AdRuleConfiguration::InterstitialAfterLevel() const {
  return Int("interstitialAfterLevel");
}
int AdRuleConfiguration::InterstitialAdFrequency() const {
  return Int("interstitialAdFrequency");
}
bool AdRuleConfiguration::SkipAfterRewarded() const {
  return Bool("skipAfterRewarded");
}
float AdRuleConfiguration::SkipInterstitialBelowProgress() const {
  return Float("skipInterstitialBelowProgress");
}

}  // namespace kivo
