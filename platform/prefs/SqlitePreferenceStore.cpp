#include "platform/prefs/SqlitePreferenceStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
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
  // Every group write opens and ends its transaction with these, so neither is parsed again each time.
  Statement begin;
  Statement commit;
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
  int Begin() { return Run(begin.get()); }
  int Commit() { return Run(commit.get()); }
};

namespace {

// The rows of the prefs table that still read: in key order up to the first damaged page, then from the
// other end back to it. Only SQLite reads the file; what lies on the damaged pages is lost.
struct RowsRead {
  PreferenceValues values;
  int unknownType = 0;  // rows of a type this version cannot read
  bool complete = true;
  std::string error;  // why a scan stopped short
};

void Scan(sqlite3* db, const char* sql, const std::string* after, RowsRead& rows) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Statement statement(raw);
  if (rc == SQLITE_OK && after) rc = BindText(raw, 1, *after);
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
      if (sqlite3_column_type(raw, 0) != SQLITE_TEXT) {
        ++rows.unknownType;
      } else if (auto value = ReadValue(raw)) {
        rows.values.emplace_back(ColumnText(raw, 0), std::move(*value));
      } else {
        ++rows.unknownType;
      }
    }
  }
  if (rc == SQLITE_DONE) return;
  rows.complete = false;
  if (rows.error.empty()) rows.error = sqlite3_errmsg(db);
}

RowsRead ReadRows(sqlite3* db) {
  RowsRead rows;
  Scan(db, "SELECT key, type, value FROM prefs ORDER BY key", nullptr, rows);
  if (rows.complete) return rows;
  const size_t forward = rows.values.size();
  if (forward == 0) {
    Scan(db, "SELECT key, type, value FROM prefs ORDER BY key DESC", nullptr, rows);
  } else {
    const std::string last = rows.values.back().first;
    Scan(db, "SELECT key, type, value FROM prefs WHERE key > ?1 ORDER BY key DESC", &last, rows);
  }
  rows.complete = false;
  return rows;
}

// The columns of the prefs table ("key PRIMARY KEY, type, value" for ours); empty when there is none.
std::string Layout(sqlite3* db, int& rc) {
  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('prefs')", -1, &raw, nullptr);
  Statement statement(raw);
  std::string layout;
  if (rc != SQLITE_OK) return layout;
  while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
    if (!layout.empty()) layout += ", ";
    layout += ColumnText(raw, 0);
    if (sqlite3_column_int(raw, 1) != 0) layout += " PRIMARY KEY";
  }
  if (rc == SQLITE_DONE) rc = SQLITE_OK;
  return layout;
}
constexpr std::string_view kLayout = "key PRIMARY KEY, type, value";

// A path as an SQLite URI file name.
std::string UriOf(const fs::path& file, const char* query) {
  std::string uri = "file:";
  for (const char c : file.string()) {
    if (c == '%' || c == '?' || c == '#') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      uri += escaped;
    } else {
      uri += c;
    }
  }
  return uri + "?" + query;
}

// What a file that cannot be written still holds: read through a read-only connection, or, where its
// journal's index cannot be made either (a read-only or full folder), as a file nothing else changes.
std::optional<RowsRead> ReadOnly(const fs::path& file) {
  if (std::error_code ec; !fs::exists(file, ec)) return std::nullopt;
  for (const char* query : {"mode=ro", "immutable=1"}) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(UriOf(file, query).c_str(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    Connection connection(raw);
    if (rc != SQLITE_OK) continue;
    RowsRead rows = ReadRows(raw);
    if (!rows.values.empty() || rows.complete) return rows;
  }
  return std::nullopt;
}

// The rows in a new database beside `file`, ready to take its place; its path, or nullopt with `error`.
std::optional<fs::path> WriteSalvaged(const fs::path& file, const PreferenceValues& values, std::string& error) {
  fs::path salvaged = file;
  salvaged += ".salvaged";
  std::error_code ec;
  fs::remove(salvaged, ec);
  fs::remove(fs::path(salvaged.string() + "-journal"), ec);
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(salvaged.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  Connection connection(raw);
  Statement insert;
  const auto exec = [&](const char* sql) {
    return rc == SQLITE_OK ? sqlite3_exec(raw, sql, nullptr, nullptr, nullptr) : rc;
  };
  rc = exec("PRAGMA page_size=1024");
  rc = exec(kCreateTable);
  rc = exec("BEGIN");
  if (rc == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(raw, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", -1, &statement,
                            nullptr);
    insert.reset(statement);
  }
  for (auto it = values.begin(); rc == SQLITE_OK && it != values.end(); ++it) {
    sqlite3_stmt* s = insert.get();
    const PreferenceValue& value = it->second;
    rc = BindText(s, 1, it->first);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, static_cast<int>(value.index()));
    if (rc == SQLITE_OK) {
      if (const auto* i = std::get_if<int32_t>(&value)) rc = sqlite3_bind_int(s, 3, *i);
      if (const auto* f = std::get_if<float>(&value)) rc = sqlite3_bind_double(s, 3, static_cast<double>(*f));
      if (const auto* t = std::get_if<std::string>(&value)) rc = BindText(s, 3, *t);
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(s) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(raw);
    sqlite3_reset(s);
  }
  rc = exec("COMMIT");
  if (rc != SQLITE_OK) error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
  insert.reset();
  if (rc == SQLITE_OK && sqlite3_close(connection.release()) != SQLITE_OK) {
    rc = SQLITE_ERROR;
    error = "could not close " + salvaged.string();
  }
  if (rc == SQLITE_OK) return salvaged;
  connection.reset();
  fs::remove(salvaged, ec);
  return std::nullopt;
}

std::string Counted(size_t n, const char* what) {
  return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
}

}  // namespace

struct SqlitePreferenceStore::OpenResult {
  std::unique_ptr<Database> db;
  bool damaged = false;  // not a readable store of ours: salvage what reads, then move it aside
  std::string error;
  RowsRead rows;  // what was read, whole or in part
};

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::Open(const fs::path& file, PreferenceTable& table,
                                                              std::vector<std::string>& warnings) {
  OpenResult result;
  auto db = std::make_unique<Database>();
  auto failed = [&](int rc) {
    result.damaged = result.damaged || IsUnreadable(rc);
    result.error = db->lastError.empty() ? sqlite3_errstr(rc) : db->lastError;
    if (result.damaged && db->Get()) result.rows = ReadRows(db->Get());
    return std::move(result);
  };
  auto damaged = [&](std::string why) {
    result.damaged = true;
    result.error = std::move(why);
    result.rows = ReadRows(db->Get());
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
  // A table of another layout is not ours to write into (nor to switch to our journal first).
  const std::string layout = Layout(raw, rc);
  if (rc != SQLITE_OK) return failed(db->Fail(rc));
  if (!layout.empty() && layout != kLayout) return damaged("its table has another layout (" + layout + ")");
  std::string journal;
  if ((rc = db->QueryText("PRAGMA journal_mode=WAL", journal)) != SQLITE_OK) return failed(rc);
  if (journal != "wal")
    warnings.push_back("[Prefs] WAL journal not available for " + file.string() + ", using " + journal);
  if (sqlite3_db_readonly(raw, "main") == 1) {
    db->lastError = "the file is read-only";
    return failed(SQLITE_READONLY);
  }
  if (layout.empty() && (rc = db->Exec(kCreateTable)) != SQLITE_OK) return failed(rc);
  // A commit reaches the OS before the call returns, which is what a process crash needs; NORMAL only
  // skips the flush to the device on each commit.
  if ((rc = db->Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return failed(rc);

  std::string check;
  if ((rc = db->QueryText("PRAGMA quick_check", check)) != SQLITE_OK) {
    if (IsUnreadable(rc)) return damaged(db->lastError);
    return failed(rc);
  }
  if (check != "ok") {
    // One line for the road and the log: the check lists its findings a line each.
    std::replace(check.begin(), check.end(), '\n', ' ');
    return damaged("integrity check: " + check);
  }

  RowsRead rows = ReadRows(raw);
  if (!rows.complete) {
    result.rows = std::move(rows);
    result.damaged = true;
    result.error = result.rows.error;
    return result;
  }
  if (rows.unknownType > 0) {
    warnings.push_back("[Prefs] " + std::to_string(rows.unknownType) + " stored values in " + file.string() +
                       " have an unknown type and were left unread");
  }

  if ((rc = db->Prepare("INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", db->upsert)) !=
          SQLITE_OK ||
      (rc = db->Prepare("DELETE FROM prefs WHERE key = ?1", db->erase)) != SQLITE_OK ||
      (rc = db->Prepare("DELETE FROM prefs", db->eraseAll)) != SQLITE_OK ||
      (rc = db->Prepare("BEGIN IMMEDIATE", db->begin)) != SQLITE_OK ||
      (rc = db->Prepare("COMMIT", db->commit)) != SQLITE_OK) {
    return failed(rc);
  }
  PreferenceTable loaded;
  for (auto& [key, value] : rows.values) loaded.Set(key, std::move(value));
  table = std::move(loaded);
  result.db = std::move(db);
  return result;
}

SqlitePreferenceStore::SqlitePreferenceStore(fs::path file) : _file(std::move(file)) {
  std::vector<std::string> warnings;
  fs::path salvaged = _file;
  salvaged += ".salvaged";
  // A stop between moving a damaged file aside and putting its salvaged rows in its place.
  if (std::error_code ec; !fs::exists(_file, ec) && fs::exists(salvaged, ec)) fs::rename(salvaged, _file, ec);

  OpenResult opened = Open(_file, _table, warnings);
  if (!opened.db && opened.damaged) Salvage(opened, warnings);
  for (const auto& warning : warnings) Log::Warning(warning);
  if (opened.db) {
    _db = std::move(opened.db);
    return;
  }
  // Nothing can be written: what the file holds still plays, for this run.
  if (!opened.damaged) {
    if (auto rows = ReadOnly(_file)) opened.rows = std::move(*rows);
  }
  for (auto& [key, value] : opened.rows.values) _table.Set(key, std::move(value));
  const std::string read =
      opened.rows.values.empty() ? "" : "; " + Counted(opened.rows.values.size(), "saved value") + " read";
  Log::Error("[Prefs] cannot open preference file " + _file.string() + " (" + opened.error + ")" + read +
             "; values last for this run only");
  _notes.push_back("progress will not be saved: " + _file.string() + " cannot be written (" + opened.error + ")" +
                   read);
}

void SqlitePreferenceStore::Salvage(OpenResult& opened, std::vector<std::string>& warnings) {
  const std::string why = opened.error;
  const RowsRead rows = std::move(opened.rows);
  opened.db.reset();
  std::string error;
  const auto salvaged = WriteSalvaged(_file, rows.values, error);
  if (!salvaged) {
    opened.error = why + "; its readable values could not be copied: " + error;
    opened.rows = rows;
    return;
  }
  std::string moveError;
  const auto aside = FileStorage::MoveAside(_file, moveError);
  std::error_code ec;
  if (!aside) {
    fs::remove(*salvaged, ec);
    opened.error = why + "; could not move it aside: " + moveError;
    opened.rows = rows;
    return;
  }
  fs::rename(*salvaged, _file, ec);
  if (ec) {
    // The next start puts the copy in place (see the constructor); this run plays from memory.
    opened.error = why + "; its copy " + salvaged->string() + " could not be put in place: " + ec.message();
    opened.rows = rows;
    return;
  }
  const std::string kept = Counted(rows.values.size(), "readable value");
  Log::Error("[Prefs] preference file " + _file.string() + " is unreadable (" + why + "); " + kept +
             " copied into a fresh one, the old file moved to " + aside->string() +
             (moveError.empty() ? "" : " (" + moveError + ")"));
  _notes.push_back("the saved progress in " + _file.string() + " was damaged (" + why + "): " + kept +
                   " kept, the old file moved to " + aside->string());
  opened = Open(_file, _table, warnings);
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
const std::string& KeyOf(const std::pair<std::string, std::optional<PreferenceValue>>& item) {
  return item.first;
}
const std::optional<PreferenceValue>& ChangeOf(const std::pair<std::string, std::optional<PreferenceValue>>& item) {
  return item.second;
}

}  // namespace

template <typename Items>
void SqlitePreferenceStore::WriteTogether(const Items& items, const char* verb, std::string& error) {
  if (!_db) return;
  if (!_unsaved.deleteAll) {
    int rc = _db->Begin();
    for (auto it = items.begin(); rc == SQLITE_OK && it != items.end(); ++it) {
      const auto& change = ChangeOf(*it);
      rc = change ? _db->Upsert(KeyOf(*it), *change) : _db->Erase(KeyOf(*it));
    }
    if (rc == SQLITE_OK) rc = _db->Commit();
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

void SqlitePreferenceStore::Apply(const PreferenceChanges& changes) {
  std::string error;
  {
    std::lock_guard lock(_mutex);
    WriteTogether(changes, "change", error);
    for (const auto& [key, value] : changes) {
      if (value) {
        _table.Set(key, *value);
      } else {
        _table.Erase(key);
      }
    }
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
  int rc = _db->Begin();
  if (rc == SQLITE_OK && _unsaved.deleteAll) rc = _db->EraseAll();
  for (auto it = _unsaved.keys.begin(); rc == SQLITE_OK && it != _unsaved.keys.end(); ++it) {
    rc = it->second ? _db->Upsert(it->first, *it->second) : _db->Erase(it->first);
  }
  if (rc == SQLITE_OK) rc = _db->Commit();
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
