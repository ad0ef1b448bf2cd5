/*
 * Moves one current session entry, an identifier and a timeline sharing a GUID, through start,
 * pause, continue and end. Pausing and continuing edit the timeline in place, while ending an
 * entry, or starting over one already used, replaces it with a fresh one. Saving writes the whole
 * record as text under one preferences key and caches that text for the periodic online sampling.
 */
#include "core/SessionData.h"

#include "core/DataManagerAccess.h"
#include "core/RecordJson.h"
#include "core/TrackingData.h"
#include "platform/engine/Log.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kivo {

SessionData::SessionData() {
  NewSession();
}

void SessionData::NewSession() {
  _savedText.reset();
  _entryGUID = NewEntryGuid();
  identifierDetail = IdentifierDetail();
  timeDetail = kivo::TimeDetail();
  identifierDetail.SetEntryGUID(_entryGUID);
  timeDetail.SetEntryGUID(_entryGUID);
  ++count;
}

int64_t SessionData::LastChurnTime() const {
  auto tracking = CurrentTrackingRecord();
  return tracking ? tracking->LastFocusLostTime() : -1;
}

void SessionData::StartSession(int64_t sessionID, int64_t /*time*/) {
  if (timeDetail.IsStarted()) {
    if (!timeDetail.IsStopped()) {
      timeDetail.Stop();
      Save();
    }
    NewSession();
  } else if (timeDetail.IsStopped()) {
    // A finish without a start: close it as an empty stretch.
    timeDetail.StartAt(timeDetail.FinishedAt());
    Save();
    NewSession();
  }
  timeDetail.Start();
  identifierDetail.SetEntryID(sessionID);
  Save();
}

void SessionData::PauseSession(int64_t /*sessionID*/, int64_t time) {
  engine::Log::Info("[ML] trying to pause a session.");
  if (!timeDetail.IsStarted()) {
    timeDetail.StartAt(time);
    Save();
  }
  if (timeDetail.IsStopped() || timeDetail.IsPaused()) return;
  timeDetail.PauseAt(time);
  Save();
  engine::Log::Info("[ML] successfully paused a session.");
}

void SessionData::ContinueSession(int64_t /*sessionID*/, int64_t time) {
  engine::Log::Info("[ML] trying to continue a session.");
  if (!timeDetail.IsStarted()) {
    timeDetail.StartAt(time);
    Save();
  }
  if (timeDetail.IsStopped() || !timeDetail.IsPaused()) return;
  timeDetail.ContinueAt(time);
  Save();
  engine::Log::Info("[ML] successfully continued a session.");
}

void SessionData::EndSession(int64_t /*sessionID*/, int64_t time) {
  // An end without a start gives an entry of zero length, started and finished at the same time.
  if (!timeDetail.IsStarted()) timeDetail.StartAt(time);
  timeDetail.StopAt(time);
  Save();
  // Copied before NewSession wipes both details, so StateEntry(true) can still return the closed
  // entry. The second Save then replaces it in storage with the fresh one.
  _closedEntry = Entry{identifierDetail, timeDetail};
  NewSession();
  Save();
}

void SessionData::UpdateOnlineStatus(float deltaTime) {
  _elapsedTime += deltaTime;
  if (_elapsedTime <= ONLINE_STATUS_UPDATE_TIME) return;
  _elapsedTime = 0.0f;
  if (!timeDetail.IsRunning()) return;
  // No change was noted and the cached text is still valid, so it is stored again as it stands.
  if (!timeDetail.UpdateOnlineStatus() && _savedText) {
    engine::PlayerPrefs::SetString(storageKey, *_savedText);
    return;
  }
  Save();
}

SessionData::Entry SessionData::StateEntry(bool closed) const {
  if (closed && _closedEntry) return *_closedEntry;
  return Entry{identifierDetail, timeDetail};
}

void SessionData::Save() {
  std::string text = record_json::Write(*this);
  engine::PlayerPrefs::SetString(storageKey, text);
  // Must follow Write, which calls Bind, and Bind clears the cached text.
  _savedText = std::move(text);
}

void SessionData::StoreDefaultData() {
  // Construction already opens a session, so the stored default has a count of 1.
  SessionData defaults;
  defaults.Save();
}

void SessionData::Bind(engine::Fields& f) {
  _savedText.reset();  // a reader may change any field
  f("identifierDetail", identifierDetail);
  f("timeDetail", timeDetail);
  f("_entryGUID", _entryGUID);
  f("count", count);
}

}  // namespace kivo
