/*
 * Turns typed game calls into ordered lists of text and dispatches them on whichever game event
 * manager is current at that moment. A game call first passes the Refused gate, then builds its
 * payload and hands it to Publish. Start, tracked progress, resume and finish afterwards request a
 * level-state update from the tracking record, so the event is dispatched before that request.
 * Nothing in a payload names the fixed values, so their order must not change without changing the
 * code that reads them.
 */
#include "core/IntegrationEvents.h"

#include "core/DataManagerAccess.h"
#include "core/IDataManager.h"
#include "core/IGameEventManager.h"
#include "core/KivoExtensions.h"
#include "platform/engine/Log.h"

namespace kivo {
namespace {

using Payload = std::vector<std::string>;

// Fixed values come first and the caller's pairs follow, so extra parameters never shift a fixed
// position. For example, {"5", "120"} with one parameter mode=hard becomes {"5", "120", "mode",
// "hard"}. Repeated names are kept in call order, not merged.
Payload With(Payload fixed, const IntegrationEvents::Parameters& parameters) {
  fixed.reserve(fixed.size() + 2 * parameters.size());
  for (const auto& p : parameters) {
    fixed.push_back(p.name);
    fixed.push_back(p.value);
  }
  return fixed;
}

// Shared by progress ratios and purchase amounts, so both use the same number format in payloads.
std::string Ratio(float value) {
  return KivoExtensions::ToInvariantFixedPointString(value);
}
const char* Bool(bool value) {
  return value ? "True" : "False";
}

}  // namespace

std::string_view IntegrationEvents::ResumeLevelSourceName(ResumeLevelSource source) {
  switch (source) {
    case ResumeLevelSource::RewardedVideo:
      return "RewardedVideo";
    case ResumeLevelSource::GameCoin:
      return "GameCoin";
    case ResumeLevelSource::Free:
      return "Free";
  }
  // Reached only for a value outside the enum, such as one cast from an integer; the payload then
  // carries an empty text in that position.
  return "";
}

// True means the caller must return at once: the call is dropped, not queued until Init has run.
bool IntegrationEvents::Refused(std::string_view text) const {
  if (_isInitialized) return false;
  engine::Log::Error(text);
  return true;
}

// The initialized flag and the current manager are separate states, so a missing manager must be
// handled here too. Only the event is lost then: the caller carries on, and a level call still
// requests its level-state update.
void IntegrationEvents::Publish(GameEventType type, const GameEventData& payload) {
  auto* events = CurrentGameEventManager();
  if (!events) {
    engine::Log::Error("[Kivo Game Event] No game event module; " + std::string(GameEventTypeName(type)) + " is lost.");
    return;
  }
  events->DispatchGameEvent(type, payload);
}

// Any link from data manager to tracking record may be missing; the update is then skipped without
// a log line, unlike a lost event in Publish.
void IntegrationEvents::DispatchLevelStateUpdate(bool closedEntry) {
  auto* data = CurrentDataManager();
  auto store = data ? data->GetTracking() : nullptr;
  auto tracking = store ? store->Data() : nullptr;
  if (tracking) tracking->DispatchLevelStateUpdate(closedEntry);
}

void IntegrationEvents::StartLevel(int currentLevel, int playerCoins, const Parameters& parameters) {
  if (Refused("[Kivo Game Event] Start Level called before Kivo SDK initialized.")) return;
  Publish(GameEventType::OnLevelStarted, With({std::to_string(currentLevel), std::to_string(playerCoins)}, parameters));
  DispatchLevelStateUpdate();
}

// Carries the same payload as TrackLevelProgress but under another event type, and requests no
// level-state update.
void IntegrationEvents::SetLevelProgress(int currentLevel, float levelProgressRatio, const Parameters& parameters) {
  if (Refused("[Kivo Game Event] Level Progress called before Kivo SDK initialized.")) return;
  GameEventData payload = With({std::to_string(currentLevel), Ratio(levelProgressRatio)}, parameters);
  engine::Log::Info("Setted Progress " + Ratio(levelProgressRatio));
  Publish(GameEventType::OnLevelProgress, payload);
}

void IntegrationEvents::TrackLevelProgress(int currentLevel, float levelProgressRatio, const Parameters& parameters) {
  if (Refused("[Kivo Game Event] Level Progress called before Kivo SDK initialized.")) return;
  GameEventData payload = With({std::to_string(currentLevel), Ratio(levelProgressRatio)}, parameters);
  engine::Log::Info("Tracked Progress " + Ratio(levelProgressRatio));
  Publish(GameEventType::OnTriggerTrackLevelProgress, payload);
  DispatchLevelStateUpdate();
}

void IntegrationEvents::ResumeLevel(int currentLevel, float levelProgressRatio, ResumeLevelSource resumeLevelSource,
                                    const Parameters& parameters) {
  if (Refused("[Kivo Game Event] Level Resume called before Kivo SDK initialized.")) return;
  Publish(GameEventType::OnLevelResumed, With({std::to_string(currentLevel), Ratio(levelProgressRatio),
                                               std::string(ResumeLevelSourceName(resumeLevelSource))},
                                              parameters));
  DispatchLevelStateUpdate();
}

void IntegrationEvents::FinishLevel(bool levelSuccess, int currentLevel, int playerCoins, float levelProgressRatio,
                                    const Parameters& parameters) {
  if (Refused("[Kivo Game Event] Finish Level called before Kivo SDK initialized.")) return;
  // The second value depends on the outcome. FinishLevel(true, 12, 350, 0.5f) publishes
  // OnLevelPassed with "12" and "350" and drops the ratio; with false it publishes OnLevelFailed
  // with "12" and the ratio text and drops the coins.
  if (levelSuccess) {
    Publish(GameEventType::OnLevelPassed,
            With({std::to_string(currentLevel), std::to_string(playerCoins)}, parameters));
  } else {
    Publish(GameEventType::OnLevelFailed, With({std::to_string(currentLevel), Ratio(levelProgressRatio)}, parameters));
  }
  DispatchLevelStateUpdate(true);
}

void IntegrationEvents::NewTrackingEvent(const std::string& eventID, const Parameters& parameters) {
  if (Refused("[Kivo Game Event] Custom Tracking called before Kivo SDK initialized.")) return;
  Publish(GameEventType::OnCustomTrackingEvent, With({eventID}, parameters));
}

void IntegrationEvents::SkipLevelRewardApplied() {
  // Before the event module is set up there are no lists to publish on.
  if (Refused("[Kivo Game Event] Skip Level Reward Applied called before Kivo SDK initialized.")) return;
  // The payload is absent here, not an empty list, so a listener must check for it before reading
  // values.
  Publish(GameEventType::OnSkipLevelRewardApplied, std::nullopt);
}

void IntegrationEvents::IAPRequest(const std::string& currencyCode, float amount, const std::string& productType,
                                   const std::string& productId, const std::string& cartType) {
  if (Refused("[Kivo Game Event] IAP Request Event called before Kivo SDK initialized.")) return;
  Publish(GameEventType::OnIAPRequest, Payload{currencyCode, Ratio(amount), productType, productId, cartType});
}

void IntegrationEvents::IAPResponse(const std::string& receipt, const std::string& currencyCode, float amount,
                                    const std::string& productType, const std::string& productId,
                                    const std::string& cartType, bool status) {
  if (Refused("[Kivo Game Event] IAP Response Event called before Kivo SDK initialized.")) return;
  // The receipt slot is filled either way, so later values keep their positions. With status false
  // the list starts with "No_Receipt", whatever receipt was passed, and ends with "False".
  Publish(GameEventType::OnIAPResponse, Payload{status ? receipt : "No_Receipt", currencyCode, Ratio(amount),
                                                productType, productId, cartType, Bool(status)});
}

void IntegrationEvents::SubscriptionRequest(const std::string& currencyCode, float amount,
                                            const std::string& productType, const std::string& productId) {
  if (Refused("[Kivo Game Event] Subscription Request Event called before Kivo SDK initialized.")) return;
  Publish(GameEventType::OnSubscriptionRequest, Payload{currencyCode, Ratio(amount), productType, productId});
}

void IntegrationEvents::SubscriptionResponse(const std::string& receipt, const std::string& currencyCode, float amount,
                                             const std::string& productType, const std::string& productId,
                                             bool status) {
  if (Refused("[Kivo Game Event] Subscription Response Event called before Kivo SDK initialized.")) return;
  // The same layout as in IAPResponse without the cart type, so the status is the sixth value here
  // and the seventh there.
  Publish(GameEventType::OnSubscriptionResponse,
          Payload{status ? receipt : "No_Receipt", currencyCode, Ratio(amount), productType, productId, Bool(status)});
}

}  // namespace kivo
