#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "measurement/AnalyticsAdaptor.h"
#include "platform/services/SocialSdk.h"

namespace kivo {

// The analytics adaptor of the social service's app events: level achieved, purchase and custom
// events; it keeps the service's app activation in step with resumes, and becomes ready on the first
// resume if its start-up step has not made it so before. Events wait in its own queue until it is
// ready and the player has answered the consent question (see AnalyticsAdaptor); a resume activates the
// app only once the player allowed analytics.
class FacebookAnalyticsAdaptor final : public AnalyticsAdaptor {
 public:
  using Parameters = services::SocialSdk::Parameters;
  struct EventArgs {
    std::string eventName;
    std::optional<float> sumValue;
    std::optional<Parameters> parameters;
  };

  const std::vector<EventArgs>& QueuedEvents() const { return queuedEvents; }

  void ClearQueue() override;
  void OnPause(bool pauseStatus) override;
  void TrackLevelComplete(const EventData& eventData) override;
  void TrackIAPResponse(const EventData& eventData) override;
  void TrackCustomEvent(const EventData& eventData) override;

 private:
  void SendEvent(const std::string& eventId);
  void SendEvent(const std::string& eventId, Parameters parameters);
  void SendEvent(const std::string& eventId, float sumValue, Parameters parameters);
  void SendEvent(const EventArgs& evnt);
  void Queue(EventArgs evnt);
  // The SDK's initialization completes on its own thread; the adaptor's state changes on the main one.
  void ActivateAndMarkReady();

  std::vector<EventArgs> queuedEvents;
  std::shared_ptr<int> _life = std::make_shared<int>(0);
};

}  // namespace kivo
