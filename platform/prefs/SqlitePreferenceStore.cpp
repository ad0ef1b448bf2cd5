#include "platform/prefs/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/storage/FileStorage.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Another process holding the write lock (a second instance) gets this long before a write gives up.
constexpr int kBusyTimeoutMs = 250;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
    "WITHOUT ROWID";

// The stored type column is the index of the value in PreferenceValue.
enum StoredType : int { kInt = 0, kFloat = 1, kString = 2 };

struct ConnectionCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

bool IsUnreadable(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // An empty view may have no data pointer, which SQLite would take for NULL.
  const char* data = text.data() ? text.data() : "";
  return sqlite3_bind_text64(statement, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

// A stored row as a value; nullopt for a row this version cannot read, which is left on disk untouched.
std::optional<PreferenceValue> ReadValue(sqlite3_stmt* row) {
  const int columnType = sqlite3_column_type(row, 2);
  switch (sqlite3_column_int(row, 1)) {
    case kInt: {
      if (columnType != SQLITE_INTEGER) return std::nullopt;
      sqlite3_int64 value = sqlite3_column_int64(row, 2);
      if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        return std::nullopt;
      }
      return PreferenceValue(static_cast<int32_t>(value));
    }
    case kFloat:
      // SQLite stores a NaN as NULL.
      if (columnType == SQLITE_NULL) return PreferenceValue(std::numeric_limits<float>::quiet_NaN());
      if (columnType != SQLITE_FLOAT && columnType != SQLITE_INTEGER) return std::nullopt;
      return PreferenceValue(static_cast<float>(sqlite3_column_double(row, 2)));
    case kString:
      if (columnType != SQLITE_TEXT) return std::nullopt;
      return PreferenceValue(ColumnText(row, 2));
    default:
      return std::nullopt;
  }
}

}  // namespace

struct SqlitePreferenceStore::Database {
  Connection connection;
  Statement upsert;
  Statement erase;
  Statement eraseAll;
  std::string lastError;

  sqlite3* Get() const { return connection.get(); }

  int Fail(int rc) {
    lastError = sqlite3_errmsg(Get());
    return rc;
  }

  int Exec(const char* sql) {
    int rc = sqlite3_exec(Get(), sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK ? rc : Fail(rc);
  }

  // Runs a statement that returns one text (a pragma); the text goes to `out`.
  int QueryText(const char* sql, std::string& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(Get(), sql, -1, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK) return Fail(rc);
    rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) {
      out = ColumnText(raw, 0);
      return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : Fail(rc);
  }

  int Prepare(const char* sql, Statement& statement) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(Get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    statement.reset(raw);
    return rc == SQLITE_OK ? rc : Fail(rc);
  }

  // Steps a bound statement to completion and makes it ready for the next use.
  int Run(sqlite3_stmt* statement, int bindResult = SQLITE_OK) {
    int rc = bindResult == SQLITE_OK ? sqlite3_step(statement) : bindResult;
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
    if (rc != SQLITE_OK) Fail(rc);
    sqlite3_reset(statement);
    return rc;
  }

  int Upsert(std::string_view key, const PreferenceValue& value) {
    sqlite3_stmt* s = upsert.get();
    int rc = BindText(s, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, static_cast<int>(value.index()));
    if (rc == SQLITE_OK) {
      if (const auto* i = std::get_if<int32_t>(&value)) rc = sqlite3_bind_int(s, 3, *i);
      if (const auto* f = std::get_if<float>(&value)) rc = sqlite3_bind_double(s, 3, static_cast<double>(*f));
      if (const auto* t = std::get_if<std::string>(&value)) rc = BindText(s, 3, *t);
    }
    return Run(s, rc);
  }

  int Erase(std::string_view key) { return Run(erase.get(), BindText(erase.get(), 1, key)); }
  int EraseAll() { return Run(eraseAll.get()); }
};

struct SqlitePreferenceStore::OpenResult {
  std::unique_ptr<Database> db;
  bool unreadable = false;
  std::string error;
};

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::Open(const fs::path& file, PreferenceTable& table,
                                                              std::vector<std::string>& warnings) {
  OpenResult result;
  auto db = std::make_unique<Database>();
  auto failed = [&](int rc) {
    result.unreadable = IsUnreadable(rc);
    result.error = db->lastError.empty() ? sqlite3_errstr(rc) : db->lastError;
    return std::move(result);
  };

  sqlite3* raw = nullptr;
  // Our own mutex serialises every use of the connection, so SQLite's is not needed.
  int rc =
      sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  db->connection.reset(raw);
  if (rc != SQLITE_OK) return failed(raw ? db->Fail(rc) : rc);
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);

  // Rows are small: a small page keeps each commit's journal write short. Only takes effect on a new file.
  if ((rc = db->Exec("PRAGMA page_size=1024")) != SQLITE_OK) return failed(rc);
  // A new file holds nothing to lose: it is laid out without flushes to the device (half a dozen of them,
  // each slow on a busy disk) nor a journal file made and removed again; one cut short reads as unreadable
  // next time and is made afresh.
  std::string pages;
  if ((rc = db->QueryText("PRAGMA page_count", pages)) != SQLITE_OK) return failed(rc);
  if (pages == "0" && (rc = db->Exec("PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY")) != SQLITE_OK)
    return failed(rc);
  std::string journal;
  if ((rc = db->QueryText("PRAGMA journal_mode=WAL", journal)) != SQLITE_OK) return failed(rc);
  if (journal != "wal")
    warnings.push_back("[Prefs] WAL journal not available for " + file.string() + ", using " + journal);
  if ((rc = db->Exec(kCreateTable)) != SQLITE_OK) return failed(rc);
  // A commit reaches the OS before the call returns, which is what a process crash needs; NORMAL only
  // skips the flush to the device on each commit.
  if ((rc = db->Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return failed(rc);

  std::string check;
  if ((rc = db->QueryText("PRAGMA quick_check", check)) != SQLITE_OK) return failed(rc);
  if (check != "ok") {
    result.unreadable = true;
    result.error = "integrity check: " + check;
    return result;
  }

  Statement select;
  if ((rc = db->Prepare("SELECT key, type, value FROM prefs", select)) != SQLITE_OK) return failed(rc);
  PreferenceTable loaded;
  int skipped = 0;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    if (auto value = ReadValue(select.get())) {
      loaded.Set(ColumnText(select.get(), 0), std::move(*value));
    } else {
      ++skipped;
    }
  }
  if (rc != SQLITE_DONE) return failed(db->Fail(rc));
  if (skipped > 0) {
    warnings.push_back("[Prefs] " + std::to_string(skipped) + " stored values in " + file.string() +
                       " have an unknown type and were left unread");
  }

  if ((rc = db->Prepare("INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", db->upsert)) !=
          SQLITE_OK ||
      (rc = db->Prepare("DELETE FROM prefs WHERE key = ?1", db->erase)) != SQLITE_OK ||
      (rc = db->Prepare("DELETE FROM prefs", db->eraseAll)) != SQLITE_OK) {
    return failed(rc);
  }
  table = std::move(loaded);
  result.db = std::move(db);
  return result;
}

SqlitePreferenceStore::SqlitePreferenceStore(fs::path file) : _file(std::move(file)) {
  std::vector<std::string> warnings;
  OpenResult opened = Open(_file, _table, warnings);
  if (!opened.db && opened.unreadable) {
    std::string moveError;
    if (auto aside = FileStorage::MoveAside(_file, moveError)) {
      Log::Error("[Prefs] preference file " + _file.string() + " is unreadable (" + opened.error + "); moved to " +
                 aside->string() + " and started a fresh one" + (moveError.empty() ? "" : " (" + moveError + ")"));
      opened = Open(_file, _table, warnings);
    } else {
      opened.error += "; could not move it aside: " + moveError;
    }
  }
  for (const auto& warning : warnings) Log::Warning(warning);
  if (!opened.db) {
    Log::Error("[Prefs] cannot open preference file " + _file.string() + " (" + opened.error +
               "); values last for this run only");
    return;
  }
  _db = std::move(opened.db);
}

SqlitePreferenceStore::~SqlitePreferenceStore() = default;

bool SqlitePreferenceStore::IsOpen() const {
  return _db != nullptr;
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const {
  std::lock_guard lock(_mutex);
  return _table.Find(key) != nullptr;
}

std::optional<PreferenceValue> SqlitePreferenceStore::Find(std::string_view key) const {
  std::lock_guard lock(_mutex);
  const PreferenceValue* value = _table.Find(key);
  return value ? std::optional<PreferenceValue>(*value) : std::nullopt;
}

namespace {

// Equal as stored: a float by its bits (0 and -0 differ, a NaN equals itself).
bool SameBits(const PreferenceValue& a, const PreferenceValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* f = std::get_if<float>(&a))
    return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace

void SqlitePreferenceStore::Put(std::string_view key, PreferenceValue value) {
  std::string error;
  {
    std::lock_guard lock(_mutex);
    // A value stored as it is already needs no write (one still unsaved is written again below).
    if (const PreferenceValue* stored = _table.Find(key);
        stored && SameBits(*stored, value) && _db && !_unsaved.deleteAll && !_unsaved.keys.contains(key))
      return;
    if (_db && !_unsaved.deleteAll) {
      if (_db->Upsert(key, value) == SQLITE_OK) {
        if (auto it = _unsaved.keys.find(key); it != _unsaved.keys.end()) _unsaved.keys.erase(it);
      } else {
        _unsaved.keys.insert_or_assign(std::string(key), value);
        error = "[Prefs] could not store \"" + std::string(key) + "\": " + _db->lastError;
      }
    } else if (_db) {
      // A failed DeleteAll is still to be written; this value goes after it.
      _unsaved.keys.insert_or_assign(std::string(key), value);
    }
    _table.Set(key, std::move(value));
  }
  if (!error.empty()) Log::Error(error);
}

namespace {

// What a group item writes: a value to set, or a key to delete.
const std::string& KeyOf(const std::pair<std::string, PreferenceValue>& item) {
  return item.first;
}
const std::string& KeyOf(const std::string& key) {
  return key;
}
std::optional<PreferenceValue> ChangeOf(const std::pair<std::string, PreferenceValue>& item) {
  return item.second;
}
std::optional<PreferenceValue> ChangeOf(const std::string&) {
  return std::nullopt;
}

}  // namespace

template <typename Items>
void SqlitePreferenceStore::WriteTogether(const Items& items, const char* verb, std::string& error) {
  if (!_db) return;
  if (!_unsaved.deleteAll) {
    int rc = _db->Exec("BEGIN IMMEDIATE");
    for (auto it = items.begin(); rc == SQLITE_OK && it != items.end(); ++it) {
      auto change = ChangeOf(*it);
      rc = change ? _db->Upsert(KeyOf(*it), *change) : _db->Erase(KeyOf(*it));
    }
    if (rc == SQLITE_OK) rc = _db->Exec("COMMIT");
    if (rc == SQLITE_OK) {
      for (const auto& item : items)
        if (auto it = _unsaved.keys.find(KeyOf(item)); it != _unsaved.keys.end()) _unsaved.keys.erase(it);
      return;
    }
    error = std::string("[Prefs] could not ") + verb + " " + std::to_string(items.size()) +
            " values together: " + _db->lastError;
    if (!sqlite3_get_autocommit(_db->Get())) sqlite3_exec(_db->Get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
  // Save writes them again, in one transaction with whatever else is unsaved (after a failed DeleteAll).
  for (const auto& item : items) _unsaved.keys.insert_or_assign(KeyOf(item), ChangeOf(item));
}

void SqlitePreferenceStore::PutAll(const PreferenceValues& values) {
  std::string error;
  {
    std::lock_guard lock(_mutex);
    WriteTogether(values, "store", error);
    for (const auto& [key, value] : values) _table.Set(key, value);
  }
  if (!error.empty()) Log::Error(error);
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  std::string error;
  {
    std::lock_guard lock(_mutex);
    _table.Erase(key);
    if (_db && !_unsaved.deleteAll) {
      if (_db->Erase(key) == SQLITE_OK) {
        if (auto it = _unsaved.keys.find(key); it != _unsaved.keys.end()) _unsaved.keys.erase(it);
      } else {
        _unsaved.keys.insert_or_assign(std::string(key), std::nullopt);
        error = "[Prefs] could not delete \"" + std::string(key) + "\": " + _db->lastError;
      }
    } else if (_db) {
      _unsaved.keys.insert_or_assign(std::string(key), std::nullopt);
    }
  }
  if (!error.empty()) Log::Error(error);
}

void SqlitePreferenceStore::DeleteKeys(const std::vector<std::string>& keys) {
  std::string error;
  {
    std::lock_guard lock(_mutex);
    for (const auto& key : keys) _table.Erase(key);
    WriteTogether(keys, "delete", error);
  }
  if (!error.empty()) Log::Error(error);
}

void SqlitePreferenceStore::DeleteAll() {
  std::string error;
  {
    std::lock_guard lock(_mutex);
    _table.Clear();
    _unsaved.keys.clear();
    if (_db) {
      _unsaved.deleteAll = _db->EraseAll() != SQLITE_OK;
      if (_unsaved.deleteAll) error = "[Prefs] could not delete all values: " + _db->lastError;
    }
  }
  if (!error.empty()) Log::Error(error);
}

bool SqlitePreferenceStore::WriteUnsaved(std::string& error) {
  int rc = _db->Exec("BEGIN IMMEDIATE");
  if (rc == SQLITE_OK && _unsaved.deleteAll) rc = _db->EraseAll();
  for (auto it = _unsaved.keys.begin(); rc == SQLITE_OK && it != _unsaved.keys.end(); ++it) {
    rc = it->second ? _db->Upsert(it->first, *it->second) : _db->Erase(it->first);
  }
  if (rc == SQLITE_OK) rc = _db->Exec("COMMIT");
  if (rc != SQLITE_OK) {
    error = "[Prefs] could not save: " + _db->lastError;
    if (!sqlite3_get_autocommit(_db->Get())) sqlite3_exec(_db->Get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  _unsaved = {};
  return true;
}

bool SqlitePreferenceStore::Save() {
  std::string error;
  bool saved = false;
  {
    std::lock_guard lock(_mutex);
    if (!_db) {
      error = "[Prefs] could not save: no preference file open (" + _file.string() + ")";
    } else if (_unsaved.Empty() || WriteUnsaved(error)) {
      saved = true;
      // Commits are already in the journal; moving them into the main file also flushes it to the device.
      // A busy checkpoint only means another connection is reading; it is retried at the next Save.
      sqlite3_wal_checkpoint_v2(_db->Get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    }
  }
  if (!error.empty()) Log::Error(error);
  return saved;
}

}  // namespace engine
