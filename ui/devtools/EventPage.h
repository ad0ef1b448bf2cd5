#pragma once

#include <string>
#include <vector>

#include "core/platform/KivoPlatformClient.h"
#include "core/platform/OrderedTextMap.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "ui/devtools/AdminPanel.h"

namespace kivo {

// One row of the analytics-event page: the event's title and its parameters.
class EventEntryElement : public engine::Component {
 public:
  void Bind(engine::Fields& f) override;
  void SetTitle(const std::string& title);
  void SetContent(const OrderedTextMap& data);
  std::string Title() const { return _titleText ? _titleText->text() : ""; }
  std::string Content() const { return _contentText ? _contentText->text() : ""; }

 private:
  engine::Ref<engine::Text> _titleText;
  engine::Ref<engine::Text> _contentText;
};

using EventRow = EventEntryElement;

// Follows every analytics event sent to the backend from its request to its success or failure, one row
// per event, with running counters.
class EventPageElement : public engine::Component, public ITabPage {
 public:
  enum class EventState { Request = 0, Success = 1, Fail = 2 };

  struct Event {
    orvel::AnalyticsEvent AnalyticsEvent;
    EventState State = EventState::Request;
    bool Instantiated = false;
    bool UpdateRequired = true;
    std::string Title;
    engine::Ref<EventRow> EventEntryElement;

    void ScheduleForUpdate(std::string newTitle, EventState newState);
  };

  void Bind(engine::Fields& f) override;
  void Init() override;
  void OnClosed() override;
  bool InitAtCreation() const override { return true; }
  void Update() override;
  void OnDestroy() override { StopListening(); }
  // A page that was never shown is destroyed without OnDestroy.
  ~EventPageElement() override { StopListening(); }

  void SubscribeAnalyticEvents();
  void OnEventRequested(const orvel::AnalyticsEvent& analyticsEvent);
  // Outcomes of the backend's requests; they arrive on the client's threads and are handled on the main one.
  void OnRequestSucceededEvent(const KivoPlatformClient::Handler& handler);
  void OnRequestFailedEvent(const KivoPlatformClient::Handler& handler);
  void FillEntry(const std::string& title, const orvel::AnalyticsEvent& analyticsEvent, EventEntryElement& row);
  void UpdateEventStatistics();

  const std::vector<Event>& Events() const { return _events; }

 private:
  // Hands the outcome of a batch of events to the main thread; callable on any thread.
  static void PostBatchOutcome(engine::Ref<EventPageElement> self, const KivoPlatformClient::Handler& handler,
                               bool succeeded);
  Event* Find(const std::string& replayId);
  void StopListening();

  engine::Ref<engine::GameObject> _content;
  engine::Ref<engine::GameObject> _eventEntryElement;
  engine::Ref<engine::Text> _totalRequestedEventText;
  engine::Ref<engine::Text> _totalSuccessfulEventText;
  engine::Ref<engine::Text> _totalFailedEventText;
  int _totalRequestedEventCount = 0;
  int _totalSuccessfulEventCount = 0;
  int _totalFailedEventCount = 0;
  std::vector<Event> _events;
  bool _subscribed = false;
};

}  // namespace kivo
