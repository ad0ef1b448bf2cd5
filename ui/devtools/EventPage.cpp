/*
 * Keeps one entry per analytics event and shows it as a row. A requested event is added to _events
 * under its replay_id; a finished batch is reduced to its events and a coloured state, then posted
 * to the main thread, where it marks the matching entries. Update later creates the rows, fills
 * them and moves the counters, so a change to an entry shows up at the next Update. _events has no
 * lock, which is why outcomes must pass through the main thread.
 */
#include "ui/devtools/EventPage.h"

#include "core/KivoGameManager.h"
#include "core/platform/KivoPlatform.h"
#include "core/platform/RequestHandler.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "ui/devtools/AdminPanelPages.h"

namespace kivo {
namespace {

// Each value is paired with the page's address to form a listener key; removal must use the same
// pair as the registration.
enum Listener : uintptr_t { kRequested = 1, kSucceeded, kFailed };

std::string Titled(const std::string& name, const std::string& state) {
  return "Analytics Event :" + name + " " + state;
}

}  // namespace

void EventEntryElement::Bind(engine::Fields& f) {
  f("_titleText", _titleText);
  f("_contentText", _contentText);
}

void EventEntryElement::SetTitle(const std::string& title) {
  if (_titleText) _titleText->SetText(title);
}

void EventEntryElement::SetContent(const OrderedTextMap& data) {
  std::string text;
  // Every pair starts with a carriage return: a=1 and b=2 give "\r[a, 1]\r[b, 2]", and an empty
  // map clears the text.
  for (const auto& [key, value] : data) text += "\r[" + key + ", " + value + "]";
  if (_contentText) _contentText->SetText(text);
}

// Only records the change. A second call before the next Update overwrites the first, so just the
// latest title and state are applied.
void EventPageElement::Event::ScheduleForUpdate(std::string newTitle, EventState newState) {
  Title = std::move(newTitle);
  State = newState;
  UpdateRequired = true;
}

void EventPageElement::Bind(engine::Fields& f) {
  f("_content", _content);
  f("_eventEntryElement", _eventEntryElement);
  f("_totalRequestedEventText", _totalRequestedEventText);
  f("_totalSuccessfulEventText", _totalSuccessfulEventText);
  f("_totalFailedEventText", _totalFailedEventText);
}

void EventPageElement::Init() {
  SubscribeAnalyticEvents();
}

void EventPageElement::SubscribeAnalyticEvents() {
  // Init and outside callers may both get here; the flag keeps the listeners from being added
  // twice.
  if (_subscribed) return;
  _subscribed = true;
  // Listeners first, then the pending set: an event sent in between is seen twice and kept once.
  engine::Ref<EventPageElement> self(this);
  // These two are raised on the client's threads: they touch the page only through the main thread.
  KivoPlatformClient::RequestSucceededEvent.Add(
      {this, kSucceeded}, [self](const KivoPlatformClient::Handler& h) { PostBatchOutcome(self, h, true); });
  KivoPlatformClient::RequestFailedEvent.Add(
      {this, kFailed}, [self](const KivoPlatformClient::Handler& h) { PostBatchOutcome(self, h, false); });
  KivoPlatform::AnalyticsEventRequested.Add({this, kRequested}, [self](const orvel::AnalyticsEvent& e) {
    if (auto* page = self.get()) page->OnEventRequested(e);
  });
  for (const auto& event : KivoPlatform::PendingAnalyticsEvents()) OnEventRequested(event);
}

// Runs from both OnDestroy and the destructor; the flag turns the second call into a no-op.
void EventPageElement::StopListening() {
  if (!_subscribed) return;
  KivoPlatformClient::RequestSucceededEvent.Remove({this, kSucceeded});
  KivoPlatformClient::RequestFailedEvent.Remove({this, kFailed});
  KivoPlatform::AnalyticsEventRequested.Remove({this, kRequested});
  _subscribed = false;
}

void EventPageElement::OnClosed() {
  LogPageClosed(*this);
}

// The pointer leads into the _events vector, so it must not be kept across a push_back, which can
// move the entries.
EventPageElement::Event* EventPageElement::Find(const std::string& replayId) {
  for (auto& entry : _events)
    if (entry.AnalyticsEvent.replay_id == replayId) return &entry;
  return nullptr;
}

void EventPageElement::OnEventRequested(const orvel::AnalyticsEvent& analyticsEvent) {
  if (Find(analyticsEvent.replay_id)) return;
  Event entry;
  entry.AnalyticsEvent = analyticsEvent;
  entry.Title = Titled(analyticsEvent.name, "<color=#00ffffff>Requested</color>");
  // A new entry already has UpdateRequired set, so the next Update draws it without a
  // ScheduleForUpdate call.
  _events.push_back(std::move(entry));
}

void EventPageElement::OnRequestSucceededEvent(const KivoPlatformClient::Handler& handler) {
  PostBatchOutcome(this, handler, true);
}

void EventPageElement::OnRequestFailedEvent(const KivoPlatformClient::Handler& handler) {
  PostBatchOutcome(this, handler, false);
}

void EventPageElement::PostBatchOutcome(engine::Ref<EventPageElement> self, const KivoPlatformClient::Handler& handler,
                                        bool succeeded) {
  // The client reports requests of other kinds through the same events; those and null handlers
  // are dropped here.
  if (!handler || handler->RequestType() != TrackAnalyticsEventsRequestHandler::kRequestType) return;
  auto* batch = dynamic_cast<TrackAnalyticsEventsRequestHandler*>(handler.get());
  if (!batch) return;
  // The batch is done and no longer changes; its events are copied here and applied on the main thread.
  const std::string state = succeeded
                                ? "<color=#00ff00ff>Successful</color>"
                                : std::string("<color=#ff0000ff>") + RequestStatusName(handler->Status()) + "</color>";
  // The task owns copies of the events and the state, so it does not depend on the batch still
  // existing. The page may be destroyed before the task runs, hence the new check of self.
  KivoGameManager::RunFromMainThread([self, events = batch->AnalyticsEvents, state, succeeded] {
    auto* page = self.get();
    if (!page) return;
    // Events without an entry on this page are skipped; no entry is created for an outcome alone.
    for (const auto& event : events)
      if (auto* entry = page->Find(event.replay_id))
        entry->ScheduleForUpdate(Titled(event.name, state), succeeded ? EventState::Success : EventState::Fail);
  });
}

void EventPageElement::Update() {
  for (auto& entry : _events) {
    if (!entry.Instantiated) {
      auto* row = _eventEntryElement ? engine::Instantiate(*_eventEntryElement, _content.get()) : nullptr;
      entry.EventEntryElement = row ? row->GetComponent<EventEntryElement>() : nullptr;
      // Set even when no row could be made, so creation is tried once per entry and not on every
      // frame.
      entry.Instantiated = true;
    }
    if (!entry.UpdateRequired) continue;
    // An entry without a row still reaches the counters below.
    if (auto* row = entry.EventEntryElement.get()) FillEntry(entry.Title, entry.AnalyticsEvent, *row);
    // Clearing the flag keeps the next frame from counting the same state again.
    entry.UpdateRequired = false;
    switch (entry.State) {
      case EventState::Request:
        ++_totalRequestedEventCount;
        break;
      case EventState::Success:
        ++_totalSuccessfulEventCount;
        break;
      case EventState::Fail:
        ++_totalFailedEventCount;
        break;
    }
    UpdateEventStatistics();
  }
}

void EventPageElement::FillEntry(const std::string& title, const orvel::AnalyticsEvent& analyticsEvent,
                                 EventEntryElement& row) {
  row.SetTitle(title);
  row.SetContent(analyticsEvent.data);
}

void EventPageElement::UpdateEventStatistics() {
  auto write = [](const engine::Ref<engine::Text>& label, const char* prefix, int count) {
    if (label) label->SetText(prefix + std::to_string(count));
  };
  write(_totalRequestedEventText, "<color=#00ffffff>Requests</color> : ", _totalRequestedEventCount);
  write(_totalSuccessfulEventText, "<color=#00ff00ff>Successful</color> : ", _totalSuccessfulEventCount);
  write(_totalFailedEventText, "<color=#ff0000ff>Fails</color> : ", _totalFailedEventCount);
}

}  // namespace kivo
