// The wrapper's analytics event queue: stamps, keeps on the device, replays and releases events.

#include <exception>

#include "core/platform/AnalyticsEventJson.h"
#include "core/platform/KivoPlatform.h"
#include "core/platform/KivoPlatformClient.h"
#include "core/platform/KivoPlatformState.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kivo {
namespace {

using detail::P;
using detail::Post;
using engine::Log;
using engine::PlayerPrefs;

// Each event has an entry of its own under this key, and LoadEventCache rebuilds the key from an
// id in the lookup, so a changed prefix would leave the stored events unreachable.
std::string EventKey(const std::string& replayId) {
  return "kivo_event_" + replayId;
}

// The events tracked since the last store, with the lookup, in one write: a frame often tracks a dozen.
void StoreTrackedEvents() {
  auto& p = P();
  std::vector<orvel::AnalyticsEvent> events;
  {
    std::lock_guard lock(p.pendingMutex);
    // The swap empties the shared list while the lock is held only briefly. The next tracked event
    // then finds it empty and posts a write of its own.
    events.swap(p.eventsToStore);
  }
  // A posted write finds nothing to do when FlushEventQueue has already taken its events.
  if (events.empty()) return;
  engine::PreferenceValues values;
  values.reserve(events.size() + 1);
  for (const auto& e : events) values.emplace_back(EventKey(e.replay_id), AnalyticsEventJson::ToJson(e));
  // The lookup covers the whole pending set, not just this batch, because it replaces the stored
  // one.
  auto [lookupKey, lookup] = KivoPlatform::UpdateEventCache();
  values.emplace_back(std::move(lookupKey), std::move(lookup));
  PlayerPrefs::SetAll(values);
}

// The lookup without them and their deletes in one commit: a stop leaves no listed event missing.
void ReleaseConfirmedEvents() {
  std::vector<orvel::AnalyticsEvent> events;
  {
    std::lock_guard lock(P().pendingMutex);
    events.swap(P().eventsToRelease);
  }
  if (events.empty()) return;
  for (const auto& e : events) Log::Info("Analytics event removed from queue. " + e.name + "(" + e.replay_id + ")");
  engine::PreferenceChanges changes;
  changes.reserve(events.size() + 1);
  // OnRequestSucceeded erased these events from the pending set before listing them here, so the
  // rebuilt lookup no longer names them.
  auto [lookupKey, lookup] = KivoPlatform::UpdateEventCache();
  changes.emplace_back(std::move(lookupKey), std::move(lookup));
  for (const auto& e : events) {
    auto key = EventKey(e.replay_id);
    if (PlayerPrefs::HasKey(key)) {
      changes.emplace_back(std::move(key), std::nullopt);
    } else {
      Log::Warning("Event with replay_id (" + e.replay_id + ") is already deleted.");
    }
  }
  PlayerPrefs::Apply(changes);
}

}  // namespace

namespace detail {

void FlushEventQueue() {
  // Storing comes first because an event tracked and confirmed before either write ran is in both
  // lists. Released first, it would have no entry to delete, and the store would then write one
  // that no lookup names.
  StoreTrackedEvents();
  ReleaseConfirmedEvents();
}

}  // namespace detail

void KivoPlatform::TrackAnalyticsEvent(const std::string& eventName, const std::optional<OrderedTextMap>& parameters) {
  auto& p = P();
  orvel::AnalyticsEvent event;
  event.__set_name(eventName);
  if (parameters) event.__set_data(*parameters);
  event.__set_timestamp(KivoPlatformUtils::ToUnixTimeMilliseconds(KivoPlatformClient::ServerTime()));
  event.__set_replay_id(engine::SecureRandom::NewUuid());
  if (p.sessionPropertyFetcher) {
    auto session = p.sessionPropertyFetcher();
    event.__set_gameSessionID(session.GameSessionID);
    event.__set_isOffline(session.IsOffline);
  }
  bool added;
  bool storePosted = true;
  {
    std::lock_guard lock(p.pendingMutex);
    added = p.pendingAnalyticsEvents.insert(event).second;
    if (added) {
      // Read before the push: an empty list means that no write is waiting. Of three events
      // tracked in one frame, the first finds it empty and posts, and the other two travel with
      // that write.
      storePosted = !p.eventsToStore.empty();
      p.eventsToStore.push_back(event);
    }
  }
  // Everything below runs outside the set's lock: a listener or the client may take locks of their own.
  if (!added) {
    Log::Warning("Event with replay_id (" + event.replay_id + ") is already pending.");
    return;
  }
  if (p.quitting) {
    // StoreTrackedEvents locks pendingMutex itself, and a std::mutex cannot be locked twice by one
    // thread, so this must stay outside the block above.
    StoreTrackedEvents();
  } else if (!storePosted) {
    Post([] { StoreTrackedEvents(); });
  }
  AnalyticsEventRequested.Raise(event);
  // The client empties the list it is given, so it gets a copy and the event stays whole for the
  // log line.
  std::vector<orvel::AnalyticsEvent> list{event};
  KivoPlatformClient::TrackAnalyticsEvent(list);
  Log::Info("Tracking \"" + KivoPlatformUtils::ToPrettyString(event) + "\"");
}

// Returns a copy taken under the lock. The set is unordered, so the events do not come in the
// order they were tracked.
std::vector<orvel::AnalyticsEvent> KivoPlatform::PendingAnalyticsEvents() {
  std::lock_guard lock(P().pendingMutex);
  return {P().pendingAnalyticsEvents.begin(), P().pendingAnalyticsEvents.end()};
}

// Rebuilds the lookup from the pending set and returns its key and text without writing them, so
// that callers can commit them together with their own changes. Ids "a" and "b" give "a,b,".
std::pair<std::string, std::string> KivoPlatform::UpdateEventCache() {
  auto& p = P();
  p.eventLookupString.clear();
  {
    std::lock_guard lock(p.pendingMutex);
    for (const auto& e : p.pendingAnalyticsEvents) {
      p.eventLookupString += e.replay_id;
      p.eventLookupString += ',';
    }
  }
  p.kivoEventLookupDataHandler.Data = KivoEventLookup(p.eventLookupString);
  return {p.kivoEventLookupDataHandler.StorageKey(), p.kivoEventLookupDataHandler.Data->ToStoredText()};
}

void KivoPlatform::SaveEventCache() {
  auto [key, text] = UpdateEventCache();
  PlayerPrefs::SetString(key, text);
}

// Gathers the stored events named by the lookup, makes them pending again and hands them to the
// client once it is logged in.
void KivoPlatform::LoadEventCache() {
  auto& p = P();
  const std::string lookup = KivoEventLookupData().EventLookup;
  std::vector<orvel::AnalyticsEvent> replay;
  try {
    size_t start = 0;
    // With "a,b," the start goes 0, 2, 4; at 4 the id is empty and is skipped, and 5 ends the
    // loop. An empty lookup makes one such pass.
    while (start <= lookup.size()) {
      size_t end = lookup.find(',', start);
      if (end == std::string::npos) end = lookup.size();
      std::string id = lookup.substr(start, end - start);
      // Advanced before the checks below, so that each `continue` moves on to the next id.
      start = end + 1;
      if (id.empty()) continue;
      const auto key = EventKey(id);
      if (!PlayerPrefs::HasKey(key)) {
        Log::Warning("[CACHE] Event with replay id (" + id + ") does not exist in storage.");
        continue;
      }
      std::string stored = PlayerPrefs::GetString(key);
      auto event = AnalyticsEventJson::FromJson(stored);
      if (!event) {
        // Only this entry is lost: it is dropped from the device and the others are still replayed.
        Log::Error("[CACHE] Cached event with replay_id (" + id + ") is corrupted.\n" + stored);
        // The id never reaches the pending set, so the next rebuilt lookup omits it as well.
        PlayerPrefs::DeleteKey(key);
        continue;
      }
      // Events are only collected here and become pending after the loop, so an exception leaves
      // the pending set as it was.
      replay.push_back(std::move(*event));
    }
  } catch (const std::exception& e) {
    Log::Error(std::string("[CACHE] Could not deserialize the cache. Exception: ") + e.what());
    return;
  }
  {
    std::lock_guard lock(p.pendingMutex);
    // They are not added to eventsToStore, since their entries are already on the device.
    for (const auto& e : replay) p.pendingAnalyticsEvents.insert(e);
  }
  auto* host = p.mainThreadHost.get();
  if (!host || replay.empty()) return;
  host->DoAfter([] { return KivoPlatformClient::LoggedIn(); },
                [replay] {
                  auto handOver = replay;  // the client empties the list it is given
                  KivoPlatformClient::TrackAnalyticsEvent(handOver);
                  for (const auto& e : replay) AnalyticsEventRequested.Raise(e);
                });
}

void KivoPlatform::OnRequestSucceeded(const std::shared_ptr<RequestHandler>& handler) {
  auto* batch = dynamic_cast<TrackAnalyticsEventsRequestHandler*>(handler.get());
  if (!batch) return;
  auto& p = P();
  // These point into the batch, which the handler keeps alive for the whole call, so the warnings
  // can be logged after the lock is released.
  std::vector<const orvel::AnalyticsEvent*> missing;
  bool releasePosted = true;
  {
    std::lock_guard lock(p.pendingMutex);
    const bool wasEmpty = p.eventsToRelease.empty();
    for (const auto& e : batch->AnalyticsEvents) {
      // Erasing and listing happen under one lock. An event confirmed twice is listed once: the
      // second erase returns 0 and it counts as missing.
      if (p.pendingAnalyticsEvents.erase(e) > 0) {
        p.eventsToRelease.push_back(e);
      } else {
        missing.push_back(&e);
      }
    }
    // A post is needed only when this call took the list from empty to filled. A second batch
    // confirmed before the release runs joins it, and a batch with no pending event posts nothing.
    releasePosted = !wasEmpty || p.eventsToRelease.empty();
  }
  for (const auto* e : missing)
    Log::Warning("Successfully sent event was not on the event cache! " + e->name + "(" + e->replay_id + ")");
  // At a quit the flush that follows the client's close releases them.
  if (!releasePosted) Post([] { ReleaseConfirmedEvents(); });
}

}  // namespace kivo
