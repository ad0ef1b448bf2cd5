/*
 * Translates level, purchase and custom payloads into app events for the social SDK. The tracking
 * methods go through the SendEvent overloads to Queue, which either passes the event to the SDK or
 * stores it in queuedEvents until ClearQueue flushes it. A resume initializes the SDK if needed,
 * then activates the app where consent allows and marks the adaptor ready.
 */
#include "measurement/FacebookAnalyticsAdaptor.h"

#include <algorithm>
#include <stdexcept>

#include "core/KivoGameManager.h"
#include "measurement/EventText.h"
#include "platform/engine/Log.h"

namespace kivo {
namespace {

using event_text::At;
using Sdk = services::SocialSdk;

constexpr const char* kMalformed = "[FacebookAnalyticsAdaptor] Received eventData is not constructed properly.";

}  // namespace

// --- Sending and the queue -----------------------------------------------------------------------------------

void FacebookAnalyticsAdaptor::Queue(EventArgs evnt) {
  SendOrQueue(std::move(evnt), queuedEvents, [this](const EventArgs& e) { SendEvent(e); });
}

void FacebookAnalyticsAdaptor::SendEvent(const std::string& eventId) {
  Queue({eventId, std::nullopt, std::nullopt});
}

void FacebookAnalyticsAdaptor::SendEvent(const std::string& eventId, Parameters parameters) {
  Queue({eventId, std::nullopt, std::move(parameters)});
}

void FacebookAnalyticsAdaptor::SendEvent(const std::string& eventId, float sumValue, Parameters parameters) {
  Queue({eventId, sumValue, std::move(parameters)});
}

void FacebookAnalyticsAdaptor::SendEvent(const EventArgs& evnt) {
  Sdk::Current()->LogAppEvent(evnt.eventName, evnt.sumValue, evnt.parameters);
}

void FacebookAnalyticsAdaptor::ClearQueue() {
  FlushQueue(queuedEvents, [this](const EventArgs& e) { SendEvent(e); });
}

// --- Activation ----------------------------------------------------------------------------------------------

void FacebookAnalyticsAdaptor::ActivateAndMarkReady() {
  // An activation tells the service the player uses the app: only with the player's consent. Before
  // the answer the start-up step's activation waits for it.
  if (ConsentAllows()) Sdk::Current()->ActivateApp();
  // Readiness does not depend on consent: this runs even when the activation above was skipped.
  Activate();
}

void FacebookAnalyticsAdaptor::OnPause(bool pauseStatus) {
  if (pauseStatus) return;
  auto sdk = Sdk::Current();
  if (sdk->IsInitialized()) {
    ActivateAndMarkReady();
    return;
  }
  // The callback may arrive on another thread after the adaptor is gone, so the life token is
  // tested on the main thread before this is touched.
  sdk->Init([life = std::weak_ptr<int>(_life), this] {
    KivoGameManager::RunFromMainThread([life, this] {
      if (!life.expired()) ActivateAndMarkReady();
    });
  });
}

// --- Events --------------------------------------------------------------------------------------------------

void FacebookAnalyticsAdaptor::TrackLevelComplete(const EventData& d) {
  const std::string& level = At(d, 0);
  float value = 1.0f;
  try {
    // Level text "12" gives the value 12, while "boss" keeps 1; fb_level carries the original text
    // either way.
    value = event_text::ParseFloat(level);
  } catch (const std::invalid_argument&) {
  }
  SendEvent("fb_mobile_level_achieved", value, {{"fb_level", level}});
}

void FacebookAnalyticsAdaptor::TrackIAPResponse(const EventData& d) {
  // Six elements are needed; a shorter payload or an unreadable element 2 throws before anything
  // is queued.
  SendEvent("fb_mobile_purchase", event_text::ParseFloat(At(d, 2)),
            {{"fb_currency", At(d, 1)},
             {"fb_num_items", At(d, 2)},
             {"fb_content_type", At(d, 3)},
             {"fb_content_id", At(d, 4)},
             {"fb_description", At(d, 5)}});
}

void FacebookAnalyticsAdaptor::TrackCustomEvent(const EventData& d) {
  // A lone element is an event without parameters, which differs from one with an empty list.
  if (d.size() == 1) {
    SendEvent(d[0]);
    return;
  }
  auto pairs = d.empty() ? std::nullopt : event_text::Pairs(d, 1);
  // A name given twice makes the payload malformed: {"shop", "item", "a", "item", "b"} is logged
  // and not sent.
  const auto repeats = [](const Parameters& p) {
    for (size_t i = 0; i < p.size(); ++i)
      for (size_t j = 0; j < i; ++j)
        if (p[i].first == p[j].first) return true;
    return false;
  };
  if (!pairs || repeats(*pairs)) {
    engine::Log::Error(kMalformed);
    return;
  }
  SendEvent(d[0], std::move(*pairs));
}

}  // namespace kivo
