/*
 * Carries one level attempt from start to finish and writes it to the player preferences as it
 * changes. StartLevel first closes an attempt left open, while FinishLevel and ChurnAtLevel close
 * the current one and put a fresh entry in its place. The attempt counts live beside the entry and
 * outlast it. The text of the last save is cached, so code that changes a stored field without
 * saving must reset _savedText.
 */
#include "core/LevelData.h"

#include "core/DataManagerAccess.h"
#include "core/RecordJson.h"
#include "core/SessionData.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kivo {

void LevelData::AttemptCount::Bind(engine::Fields& f) {
  f("levelId", levelId);
  f("attemptCount", attemptCount);
}

LevelData::LevelData() {
  NewLevel();
}

// Gives the record and its three details the same new GUID, which ties them together. Attempt
// counts and the closed entry stay as they are, and nothing is stored until the caller saves.
void LevelData::NewLevel() {
  _savedText.reset();
  _entryGUID = NewEntryGuid();
  identifierDetail = IdentifierDetail();
  timeDetail = kivo::TimeDetail();
  levelDetail = kivo::LevelDetail();
  identifierDetail.SetEntryGUID(_entryGUID);
  timeDetail.SetEntryGUID(_entryGUID);
  levelDetail.SetEntryGUID(_entryGUID);
}

void LevelData::StartLevel(int32_t levelID) {
  if (levelDetail.LevelState() == LevelState::Running) {
    // Started and never finished (the app was closed): it ended when the app last lost focus.
    auto session = CurrentSessionRecord();
    ChurnAtLevel(session ? session->LastChurnTime() : -1);
  }
  // Reads the state again because ChurnAtLevel may just have replaced the entry. An entry that was
  // used, or whose clock still runs, must not be reused: a running one is saved as Unknown, then
  // NewLevel supplies a clean timeline and GUID.
  if (levelDetail.LevelState() != LevelState::NotStarted || timeDetail.IsRunning()) {
    if (timeDetail.IsRunning()) SanityFixFinishLevel();
    NewLevel();
  }
  levelDetail.SetLevelState(LevelState::Running);
  levelDetail.SetRetried(false);
  levelDetail.SetSkipped(false);
  identifierDetail.SetEntryID(levelID);
  IncreaseAttemptCount(levelID);
  timeDetail.Start();
  Save();
}

// The first start of level 7 adds {7, 1} and the second turns it into {7, 2}. It doesn't save;
// StartLevel does so once the clock is started too.
void LevelData::IncreaseAttemptCount(int32_t levelID) {
  _savedText.reset();
  for (auto& pair : attemptCounts) {
    if (pair.levelId == levelID) {
      ++pair.attemptCount;
      return;
    }
  }
  attemptCounts.push_back({levelID, 1});
}

int32_t LevelData::AttemptsOf(int64_t levelID) const {
  for (const auto& pair : attemptCounts)
    if (pair.levelId == levelID) return pair.attemptCount;
  return 0;
}

// Both saves use the same key, so the churned entry is stored only until the second save puts the
// fresh one over it.
void LevelData::ChurnAtLevel(int64_t actualChurnTime) {
  timeDetail.StopAt(actualChurnTime);
  levelDetail.SetLevelState(LevelState::Churned);
  Save();
  NewLevel();
  Save();
}

// Starts a clock that never ran before stopping it, so the timeline gets both ends. The entry
// stays current; StartLevel replaces it right afterwards.
void LevelData::SanityFixFinishLevel() {
  levelDetail.SetLevelState(LevelState::Unknown);
  if (!timeDetail.IsStarted()) timeDetail.Start();
  if (!timeDetail.IsStopped()) timeDetail.Stop();
  Save();
}

void LevelData::FinishLevel(int32_t /*levelID*/, bool success) {
  if (!timeDetail.IsStopped()) {
    if (!timeDetail.IsStarted()) timeDetail.Start();
    timeDetail.Stop();
  }
  // An end state that is already set is kept; `success` decides only for an entry that is
  // NotStarted or Running.
  auto state = levelDetail.LevelState();
  if (state == LevelState::NotStarted || state == LevelState::Running)
    levelDetail.SetLevelState(success ? LevelState::Success : LevelState::Failed);
  // Must be copied before NewLevel wipes the details; StateEntry(true) hands this copy out until
  // the next finish overwrites it.
  _closedEntry = Entry{identifierDetail, timeDetail, levelDetail};
  NewLevel();
  // The closed entry is kept in memory only, and nothing runs between closing it and starting the next
  // one: the stored record goes straight to the next, in one write.
  Save();
}

void LevelData::RetryAtLevel() {
  levelDetail.SetRetried(true);
  Save();
}

void LevelData::SkippedLevel() {
  levelDetail.SetSkipped(true);
  Save();
}

void LevelData::PauseLevel(int64_t time) {
  // Without a running clock there is no span to interrupt, so nothing changes and nothing is
  // written.
  if (!timeDetail.IsRunning()) return;
  timeDetail.PauseAt(time);
  Save();
}

void LevelData::ContinueLevel(int64_t time) {
  if (!timeDetail.IsRunning()) return;
  timeDetail.ContinueAt(time);
  Save();
}

void LevelData::UpdateOnlineStatus(float deltaTime) {
  _elapsedTime += deltaTime;
  if (_elapsedTime <= ONLINE_STATUS_UPDATE_TIME) return;
  // Restarts from zero and drops the excess, also when no level is running, so a new level may get
  // its first sample before a full interval has passed.
  _elapsedTime = 0.0f;
  if (!timeDetail.IsRunning()) return;
  if (!timeDetail.UpdateOnlineStatus() && _savedText) {
    engine::PlayerPrefs::SetString(storageKey, *_savedText);
    return;
  }
  Save();
}

LevelData::Entry LevelData::StateEntry(bool closed) const {
  if (closed && _closedEntry) return *_closedEntry;
  return Entry{identifierDetail, timeDetail, levelDetail};
}

// The cache is filled last because Bind clears it whenever the fields are walked.
void LevelData::Save() {
  std::string text = record_json::Write(*this);
  engine::PlayerPrefs::SetString(storageKey, text);
  _savedText = std::move(text);
}

// Overwrites the stored record with an empty one, so the stored attempt counts are lost as well.
void LevelData::StoreDefaultData() {
  LevelData defaults;
  defaults.Save();
}

void LevelData::Bind(engine::Fields& f) {
  _savedText.reset();  // a reader may change any field
  f("identifierDetail", identifierDetail);
  f("timeDetail", timeDetail);
  f("levelDetail", levelDetail);
  f("_entryGUID", _entryGUID);
  f("attemptCounts", attemptCounts);
}

}  // namespace kivo
