/*
 * Makes entry identifiers and binds the fields of the details attached to a level or session. Each
 * derived Bind first calls the base one, so the tag and the entry GUID are part of every kind.
 * Save and Resolve are the route for a detail stored on its own.
 */
#include "core/DataDetail.h"

#include <array>
#include <cstdio>
#include <random>

#include "core/RecordJson.h"
#include "core/TimeDetail.h"
#include "platform/prefs/PlayerPrefs.h"

namespace kivo {

std::string NewEntryGuid() {
  // Seeded from the device, not from the engine's repeatable generator: identifiers of entries made in
  // different runs must not repeat.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  uint64_t hi = generator(), lo = generator();
  // Clears bits 12 to 15 and sets them to 4, so the third group starts with 4.
  hi = (hi & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;  // version 4
  // Forces the top two bits to 10, so the fourth group starts with 8, 9, a or b.
  lo = (lo & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;  // RFC 4122 variant
  std::array<char, 37> text{};
  // The groups take 8+4+4+4+12 digits and four hyphens, 36 characters; the array's 37th holds the
  // terminator.
  std::snprintf(text.data(), text.size(), "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(hi >> 32),
                static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFULL));
  return std::string(text.data(), 36);
}

void DataDetail::Bind(engine::Fields& f) {
  f("_detailTag", _detailTag);
  f("_entryGUID", _entryGUID);
}

void DataDetail::Save() {
  engine::PlayerPrefs::SetString("ml-detail-" + _entryGUID + "-" + _detailTag, record_json::Write(*this));
}

std::shared_ptr<DataDetail> DataDetail::Resolve(std::string_view tag, std::string_view json) {
  std::string error;
  // The error text stays local, so the caller gets only the pointer.
  if (tag == TimeDetail::DefaultDetailTag) return record_json::Parse<TimeDetail>(json, error);
  return record_json::Parse<DataDetail>(json, error);
}

void IdentifierDetail::Bind(engine::Fields& f) {
  DataDetail::Bind(f);
  f("_entryID", _entryID);
}

std::string_view LevelStateName(LevelState state) {
  switch (state) {
    case LevelState::NotStarted:
      return "NotStarted";
    case LevelState::Running:
      return "Running";
    case LevelState::Success:
      return "Success";
    case LevelState::Failed:
      return "Failed";
    case LevelState::Churned:
      return "Churned";
    case LevelState::Unknown:
      return "Unknown";
  }
  // Reached by a value outside the enumerators, such as 9 cast to LevelState.
  return "Unknown";
}

void LevelDetail::Bind(engine::Fields& f) {
  DataDetail::Bind(f);
  f.Field("_levelState", _levelState);
  f("_retried", _retried);
  f("_skipped", _skipped);
}

}  // namespace kivo
