#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string_view>

#include "platform/engine/Fields.h"

namespace kivo {

// The framework's session bookkeeping, stored under "tracking_data": foreground state, focus times, the
// current session (id, start, length), sessions ever started and interstitials per session and per day.
// It decides whether a resume continues the session or starts a new one and raises the session events
// and the state updates of the current session and level entries. All times are server times in Unix
// milliseconds; -1 marks a time that is not set.
class TrackingData {
 public:
  static constexpr int64_t MILLISECONDS_IN_A_DAY = 86400000;
  static constexpr int64_t MAX_PAUSE_IN_MILLISECONDS_TO_RENEW_SESSION = 600000;
  static constexpr std::string_view InstallTimeKey = "kivo_install_time";
  static constexpr std::string_view storageKey = "tracking_data";
  static constexpr std::string_view FrameworkVersion = "2.0.3";

  TrackingData() = default;
  TrackingData(int32_t sessionCountAllTime, int32_t interstitialCountForCurrentDay,
               int32_t interstitialCountForCurrentSession, int64_t sessionStartTime, int64_t sessionEndTime,
               int64_t lastFocusGainedTime, int64_t lastFocusLostTime, int64_t sessionLength, int64_t lastActiveDay,
               int64_t lastInterstitialImpressionTime, bool visible, int64_t sessionID, double iapRevenue);

  void ProcessAppContinue();
  void ProcessAppPause();
  void ProcessInterstitialShow();
  // Describes the level record's current entry, or the one a finish just closed when `closedEntry`.
  void DispatchLevelStateUpdate(bool closedEntry);

  static int64_t GetInstallationTime();
  static void StoreDefaultData();
  static std::shared_ptr<TrackingData> DefaultData() { return std::make_shared<TrackingData>(); }

  int64_t SessionID() const { return _sessionID; }
  static int64_t CurrentDay();
  int64_t MillisecondsAfterLastPause() const;
  int32_t InterstitialCountForCurrentSession() const { return _interstitialCountForCurrentSession; }
  int32_t InterstitialCountForCurrentDay() const;
  int64_t LastFocusLostTime() const { return _lastFocusLostTime; }
  double IAPRevenue() const { return _iapRevenue; }
  double TotalRevenue() const;
  int32_t SecondsSinceLastLogin() const { return SecondsSince(_sessionStartTime); }
  int32_t SecondsSinceLastInsterstitial() const { return SecondsSince(_lastInterstitialImpressionTime); }
  bool IsFirstSession() const { return _sessionCountAllTime < 2; }

  void ResetFocusTimes();
  void AddIAPRevenue(double amount) { _iapRevenue += amount; }
  static int64_t LongRandom(int64_t min, int64_t max, std::mt19937_64& random);

  // Stored values, for readers and tests.
  int32_t SessionCountAllTime() const { return _sessionCountAllTime; }
  int64_t SessionStartTime() const { return _sessionStartTime; }
  int64_t SessionEndTime() const { return _sessionEndTime; }
  int64_t LastFocusGainedTime() const { return _lastFocusGainedTime; }
  int64_t SessionLength() const { return _sessionLength; }
  int64_t LastActiveDay() const { return _lastActiveDay; }
  int32_t StoredInterstitialCountForCurrentDay() const { return _interstitialCountForCurrentDay; }
  int64_t LastInterstitialImpressionTime() const { return _lastInterstitialImpressionTime; }
  bool Visible() const { return _visible; }

  void Bind(engine::Fields& f);

  // Process state: whether a session start or continue was sent since the process started.
  static bool DidSendFirstSessionEvent();
  // Forgets the process state, as a fresh launch would (tests).
  static void ResetProcessState();

 private:
  void CreateNewSession();
  void DispatchSessionStart();
  void DispatchSessionEnd();
  void DispatchSessionContinue();
  void DispatchSessionPause();
  void DispathSignUp();
  void DispatchSessionStateUpdate(const std::string& sessionNo, bool closedEntry);
  static int32_t SecondsSince(int64_t time);

  int32_t _sessionCountAllTime = 0;
  int32_t _interstitialCountForCurrentDay = 0;
  int32_t _interstitialCountForCurrentSession = 0;
  int64_t _sessionStartTime = -1;
  int64_t _sessionEndTime = -1;
  int64_t _lastFocusGainedTime = -1;
  int64_t _lastFocusLostTime = -1;
  int64_t _sessionLength = 0;
  int64_t _sessionID = 0;
  int64_t _lastActiveDay = 0;
  int64_t _lastInterstitialImpressionTime = 0;
  bool _visible = false;
  double _iapRevenue = 0.0;
};

}  // namespace kivo
