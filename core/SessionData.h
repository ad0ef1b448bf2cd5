#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/DataDetail.h"
#include "core/TimeDetail.h"

namespace kivo {

// The current session entry (identifier, timeline) and its number on this install, stored under
// "session_data". Every change writes the record at once.
class SessionData {
 public:
  static constexpr std::string_view storageKey = "session_data";

  struct Entry {
    IdentifierDetail identifierDetail;
    TimeDetail timeDetail;
  };

  SessionData();

  // The session starts now; `time` is not used.
  void StartSession(int64_t sessionID, int64_t time);
  void EndSession(int64_t sessionID, int64_t time);
  void PauseSession(int64_t sessionID, int64_t time);
  void ContinueSession(int64_t sessionID, int64_t time);
  void UpdateOnlineStatus(float deltaTime);
  void NewSession();
  // When the app last lost focus, as the tracking record knows it.
  int64_t LastChurnTime() const;

  void Save();
  void SaveDetails() { Save(); }
  void Verbose() const {}
  void AddDetail(DataDetail& detail) const { detail.SetEntryGUID(_entryGUID); }

  int32_t Count() const { return count; }
  const IdentifierDetail& IdentifierDetailOf() const { return identifierDetail; }
  const kivo::TimeDetail& TimeDetailOf() const { return timeDetail; }
  const std::string& EntryGUID() const { return _entryGUID; }
  // The current entry, or the one the last end closed when `closed` and there is one.
  Entry StateEntry(bool closed) const;

  void Bind(engine::Fields& f);
  static std::shared_ptr<SessionData> DefaultData() { return std::make_shared<SessionData>(); }
  static void StoreDefaultData();

 private:
  IdentifierDetail identifierDetail;
  kivo::TimeDetail timeDetail;
  std::string _entryGUID;
  int32_t count = 0;

  float _elapsedTime = 0.0f;
  std::optional<Entry> _closedEntry;
  // The text the last Save stored, while no stored field has changed since: the online sampling stores
  // it again without writing the record out anew.
  std::optional<std::string> _savedText;
};

}  // namespace kivo
