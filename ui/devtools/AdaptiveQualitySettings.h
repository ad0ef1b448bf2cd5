#pragma once

#include <string>
#include <vector>

#include "core/IntegrationEvents.h"
#include "core/contracts/ConsentTypes.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace kivo {

// Follows the measured frame rate once consent is applied: every interval it steps the engine's quality
// level down below the lower limit and up above the upper one, and removes itself once the rate is
// stable, the level cannot move further, or the level starts to switch back and forth. The level in
// force is saved so that the next run starts from it.
class AdaptiveQualitySettings : public engine::Component {
 public:
  static constexpr const char* kLogTag = "[Kivo_Quality_Adjustment]";

  void Bind(engine::Fields& f) override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OnConsentApplied(ConsentChangeReason reason, ConsentApplicability applicability, bool analyticsConsent,
                        bool adConsent);
  void UpdateCumulativeAverageFPS(float newFPS);
  static void SendQualityEvent(const std::string& eventID, const IntegrationEvents::Parameters& parameters);

  float CurrentAverageFps() const { return _currentAverageFps; }
  int Flickering() const { return _flickering; }

 private:
  engine::Routine WaitForABTesting();
  engine::Routine BeginQualityAdjustment();
  void IncreaseQuality();
  void DecreaseQuality();
  void QualityStable();
  void QualityAlreadyAtHighest();
  void QualityAlreadyAtLowest();
  void QualityFlickering();
  void SetFirstAverageFPS();
  IntegrationEvents::Parameters GetStableEventListParams(const std::string& reason) const;
  void Stop(const std::string& reason);
  void ResetAverage();
  void Unsubscribe();

  float _timeIntervalToAdaptQualitySettings = 10.0f;
  float _lowerFPSThreshold = 35.0f;
  float _upperFPSThreshold = 55.0f;
  std::string _qualityLevelKey = "QualityLevel";
  int _numberOfDataPoints = 0;
  float _currentAverageFps = 0.0f;
  int _stability = 0;
  bool _lastMovementWasDown = false;
  int _flickering = 0;
  float _firstAverageFps = 0.0f;
  bool _firstTime = true;

  bool _adjusting = false;
  bool _stopped = false;
  bool _subscribed = false;
};

// Creates the keeper object of the adaptive quality.
class KivoAutoQualityInitializer {
 public:
  static constexpr const char* kObjectName = "Kivo Auto Quality";
  static void Init();
};

}  // namespace kivo
