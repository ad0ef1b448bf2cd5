#pragma once

#include <string>

namespace kivo {

// One check an interstitial must pass. A rule keeps no state: it reads the ad module's rule inputs,
// the session tracking record and its threshold through the root at each check. False rejects the ad
// and fills a long debug text and a short reason text.
class InterstitialAdRule {
 public:
  virtual ~InterstitialAdRule() = default;
  virtual bool CheckRule(std::string& rejectReasonDebug, std::string& rejectReason) = 0;
};

class SecondsBeforeFirstInterstitialFirstSession final : public InterstitialAdRule {
 public:
  bool CheckRule(std::string& rejectReasonDebug, std::string& rejectReason) override;
};

class SecondsBeforeFirstInterstitial final : public InterstitialAdRule {
 public:
  bool CheckRule(std::string& rejectReasonDebug, std::string& rejectReason) override;
};

class SecondsNeededForNextInterstitial final : public InterstitialAdRule {
 public:
  bool CheckRule(std::string& rejectReasonDebug, std::string& rejectReason) override;
};

class MaxInterstitialsPerDay final : public InterstitialAdRule {
 public:
  bool CheckRule(std::string& rejectReasonDebug, std::string& rejectReason) override;
};

class MaxInterstitialsPerSession final : public InterstitialAdRule {
 public:
  bool CheckRule(std::string& rejectReasonDebug, std::string& rejectReason) override;
};

class DelaySecondsAfterLevelFail final : public InterstitialAdRule {
 public:
  bool CheckRule(std::string& rejectReasonDebug, std::string& rejectReason) override;
};

class InterstitialAfterLevel final : public InterstitialAdRule {
 public:
  bool CheckRule(std::string& rejectReasonDebug, std::string& rejectReason) override;
};

class InterstitialAdFrequency final : public InterstitialAdRule {
 public:
  bool CheckRule(std::string& rejectReasonDebug, std::string& rejectReason) override;
};

class SkipAfterRewarded final : public InterstitialAdRule {
 public:
  bool CheckRule(std::string& rejectReasonDebug, std::string& rejectReason) override;
};

class SkipBelowProgress final : public InterstitialAdRule {
 public:
  bool CheckRule(std::string& rejectReasonDebug, std::string& rejectReason) override;
};

}  // namespace kivo
