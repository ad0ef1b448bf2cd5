#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Fields.h"

namespace kivo {

// A new random entry identifier in the 36-character hyphenated form.
std::string NewEntryGuid();

// Base of the details that describe one level or session entry; stored inside its record.
class DataDetail {
 public:
  DataDetail() = default;
  virtual ~DataDetail() = default;
  DataDetail(const DataDetail&) = default;
  DataDetail& operator=(const DataDetail&) = default;

  const std::string& DetailTag() const { return _detailTag; }
  const std::string& EntryGUID() const { return _entryGUID; }
  void SetEntryGUID(std::string_view guid) { _entryGUID = guid; }

  virtual void Bind(engine::Fields& f);

  // Writes the detail on its own under "ml-detail-" + entry GUID + "-" + tag.
  void Save();
  // Reads a detail saved that way: a timeline for the timeline's tag, a plain detail otherwise.
  static std::shared_ptr<DataDetail> Resolve(std::string_view tag, std::string_view json);

 protected:
  explicit DataDetail(std::string_view tag) : _detailTag(tag) {}

 private:
  std::string _detailTag;
  std::string _entryGUID;
};

class IdentifierDetail final : public DataDetail {
 public:
  static constexpr std::string_view DefaultDetailTag = "kivo-identifier-detail";
  IdentifierDetail() : DataDetail(DefaultDetailTag) {}

  int64_t EntryID() const { return _entryID; }
  void SetEntryID(int64_t id) { _entryID = id; }

  void Bind(engine::Fields& f) override;

 private:
  int64_t _entryID = -1;
};

enum class LevelState { NotStarted = 0, Running = 1, Success = 2, Failed = 3, Churned = 4, Unknown = 5 };
std::string_view LevelStateName(LevelState state);

class LevelDetail final : public DataDetail {
 public:
  static constexpr std::string_view DefaultDetailTag = "kivo-level-detail";
  LevelDetail() : DataDetail(DefaultDetailTag) {}

  kivo::LevelState LevelState() const { return _levelState; }
  void SetLevelState(kivo::LevelState state) { _levelState = state; }
  bool Retried() const { return _retried; }
  void SetRetried(bool retried) { _retried = retried; }
  bool Skipped() const { return _skipped; }
  void SetSkipped(bool skipped) { _skipped = skipped; }

  void Bind(engine::Fields& f) override;

 private:
  kivo::LevelState _levelState = kivo::LevelState::NotStarted;
  bool _retried = false;
  bool _skipped = false;
};

}  // namespace kivo
