#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/PreferenceStore.h"

namespace engine {

// The preference store on one SQLite table (WAL journal). Every Set and Delete is its own committed
// statement (SetAll one transaction for all its values), so a write that has returned survives a crash
// of the process; Save also checkpoints the journal into the main file. Reads come from an in-memory
// copy loaded at open.
//
// A file that is not a readable store (damaged pages, not a database, a table of another layout) gives
// up what still reads: every row SQLite can read is copied into a fresh file, which takes the old one's
// place once it is moved aside to "<file>.corrupt-<time>" (with its journal). A file that cannot be
// written (a read-only or full folder) is read as it is, and the store works in memory for this run.
// Write failures are logged; the value stays in memory and Save writes it again.
class SqlitePreferenceStore final : public IPreferenceStore {
 public:
  explicit SqlitePreferenceStore(std::filesystem::path file);
  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteKeys(const std::vector<std::string>& keys) override;
  void Apply(const PreferenceChanges& changes) override;
  void DeleteAll() override;
  bool Save() override;

  const std::filesystem::path& File() const { return _file; }
  // False when no database could be opened; values then last for this run only.
  bool IsOpen() const;
  // What opening found that the player should be told (progress salvaged from a damaged file, or
  // progress that will not be saved); empty when the file opened as it should.
  const std::vector<std::string>& Notes() const { return _notes; }

 protected:
  std::optional<PreferenceValue> Find(std::string_view key) const override;
  void Put(std::string_view key, PreferenceValue value) override;
  void PutAll(const PreferenceValues& values) override;

 private:
  struct Database;
  struct OpenResult;
  // Opens (or creates) the database and loads every value into `table`; `table` is untouched on failure.
  static OpenResult Open(const std::filesystem::path& file, PreferenceTable& table, std::vector<std::string>& warnings);
  // Copies what `opened` read of a damaged file into a fresh one in its place, moving the old one aside,
  // and opens that; `opened` tells what came of it.
  void Salvage(OpenResult& opened, std::vector<std::string>& warnings);

  // Writes that failed, to be written again by Save: a value, or nullopt for a delete.
  struct Unsaved {
    bool deleteAll = false;
    std::map<std::string, std::optional<PreferenceValue>, std::less<>> keys;
    bool Empty() const { return !deleteAll && keys.empty(); }
  };

  bool WriteUnsaved(std::string& error);
  // `items` (values to set, keys to delete, or both) in one commit, under the lock. When it fails they are
  // rolled back and kept for Save, and `error` tells why.
  template <typename Items>
  void WriteTogether(const Items& items, const char* verb, std::string& error);

  const std::filesystem::path _file;
  mutable std::mutex _mutex;
  PreferenceTable _table;
  Unsaved _unsaved;
  std::unique_ptr<Database> _db;
  std::vector<std::string> _notes;
};

}  // namespace engine
