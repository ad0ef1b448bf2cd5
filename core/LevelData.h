#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DataDetail.h"
#include "core/TimeDetail.h"

namespace kivo {

// The current level attempt (identifier, timeline, state) and the attempts per level number, stored
// under "level_data". Every change writes the record at once.
class LevelData {
 public:
  static constexpr std::string_view storageKey = "level_data";

  struct AttemptCount {
    int32_t levelId = 0;
    int32_t attemptCount = 0;
    void Bind(engine::Fields& f);
  };

  // One entry's details; the record keeps the entry the last finish closed, so the level state update
  // that follows the finish can describe it.
  struct Entry {
    IdentifierDetail identifierDetail;
    TimeDetail timeDetail;
    LevelDetail levelDetail;
  };

  LevelData();

  void StartLevel(int32_t levelID);
  // `levelID` is not used: the current entry is the one finished.
  void FinishLevel(int32_t levelID, bool success);
  void ChurnAtLevel(int64_t actualChurnTime);
  void SanityFixFinishLevel();
  void RetryAtLevel();
  void SkippedLevel();
  void PauseLevel(int64_t time);
  void ContinueLevel(int64_t time);
  void UpdateOnlineStatus(float deltaTime);
  void NewLevel();
  void IncreaseAttemptCount(int32_t levelID);

  void Save();
  void SaveDetails() { Save(); }
  bool IsCurrentLevelRunning() const { return levelDetail.LevelState() == LevelState::Running; }
  void AddDetail(DataDetail& detail) const { detail.SetEntryGUID(_entryGUID); }

  // The attempts stored for a level number, 0 when there is none.
  int32_t AttemptsOf(int64_t levelID) const;
  // The current entry, or the one the last finish closed when `closed` and there is one.
  Entry StateEntry(bool closed) const;

  const IdentifierDetail& IdentifierDetailOf() const { return identifierDetail; }
  const kivo::TimeDetail& TimeDetailOf() const { return timeDetail; }
  const kivo::LevelDetail& LevelDetailOf() const { return levelDetail; }
  const std::string& EntryGUID() const { return _entryGUID; }
  const std::vector<AttemptCount>& AttemptCounts() const { return attemptCounts; }

  void Bind(engine::Fields& f);
  static std::shared_ptr<LevelData> DefaultData() { return std::make_shared<LevelData>(); }
  static void StoreDefaultData();

 private:
  IdentifierDetail identifierDetail;
  kivo::TimeDetail timeDetail;
  kivo::LevelDetail levelDetail;
  std::string _entryGUID;
  std::vector<AttemptCount> attemptCounts;

  float _elapsedTime = 0.0f;
  std::optional<Entry> _closedEntry;
  // The text the last Save stored, while no stored field has changed since: the online sampling stores
  // it again without writing the record out anew.
  std::optional<std::string> _savedText;
};

}  // namespace kivo
