#include "tools/backend/BackendStore.h"

#include <sodium.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <unordered_map>

#include "core/platform/JsonText.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/engine/Log.h"
#include "platform/storage/FileStorage.h"

namespace kivo::backend {
namespace {

// Ends on OFF: commits reach the OS before they return and are never flushed to the device. A machine
// that loses power may lose the last ones, which a local stand-in can afford.
const char* kSchema = R"sql(
PRAGMA journal_mode=WAL;
CREATE TABLE IF NOT EXISTS accounts(
  kivo_user_id TEXT PRIMARY KEY, auth_token_hash TEXT NOT NULL, device_token_hash TEXT NOT NULL,
  created_ms INTEGER NOT NULL, ad_consent INTEGER, analytics_consent INTEGER);
CREATE TABLE IF NOT EXISTS sessions(
  session_id TEXT PRIMARY KEY, kivo_user_id TEXT NOT NULL, created_ms INTEGER NOT NULL,
  expired INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS events(
  replay_id TEXT PRIMARY KEY, session_id TEXT NOT NULL, kivo_user_id TEXT NOT NULL, name TEXT NOT NULL,
  timestamp_ms INTEGER, data TEXT NOT NULL, game_session_id INTEGER, is_offline INTEGER,
  received_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS data_requests(
  id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, kivo_user_id TEXT NOT NULL, email TEXT,
  phone TEXT, received_ms INTEGER NOT NULL);
PRAGMA synchronous=OFF;
)sql";

// An sqlite3_exec callback keeping the first value of the first row in the std::string at `out`.
int FirstValue(void* out, int, char** values, char**) {
  auto* text = static_cast<std::string*>(out);
  // SQLite calls this once for each row, so the empty() test keeps later rows from replacing the
  // first. A check that lists several problems therefore reports the first one.
  if (values && values[0] && text->empty()) *text = values[0];
  return 0;
}

// The digest is unkeyed, so the same token always gives the same 64 hex characters (32 bytes, two
// characters each) and can be compared with the stored column. sodium_init answers 1 when it has
// already run, so calling it again is harmless and just a negative answer is an error.
std::string Hash(const std::string& token) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  unsigned char out[32];
  crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(token.data()), token.size(), nullptr, 0);
  char hex[sizeof out * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, out, sizeof out);
  return hex;
}

// sodium_memcmp reads a.size() bytes from both sides, so the sizes must be compared first. Its
// running time does not depend on where the texts differ.
bool SameHash(const std::string& a, const std::string& b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// A statement with bound values, prepared once per connection and kept in `prepared`; made ready for the
// next use when it goes.
class Statement {
 public:
  Statement(sqlite3* db, std::unordered_map<std::string, sqlite3_stmt*>& prepared, const char* sql) {
    // try_emplace leaves a known text's statement alone and otherwise adds an empty slot for
    // prepare to fill. A slot whose prepare failed is erased again, or the next use of that text
    // would find it and run a null statement.
    auto [it, fresh] = prepared.try_emplace(sql, nullptr);
    if (fresh && sqlite3_prepare_v2(db, sql, -1, &it->second, nullptr) != SQLITE_OK) {
      const std::string error = sqlite3_errmsg(db);
      sqlite3_finalize(it->second);
      prepared.erase(it);
      throw std::runtime_error(error);
    }
    _stmt = it->second;
  }
  // Each method declares its lock before its Statement, so this runs while the mutex is still
  // held. The reset also ends a SELECT that was not read to its end, which would otherwise keep
  // its read transaction open.
  ~Statement() {
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int i, const std::string& v) {
    // Parameter numbers start at 1, unlike the column numbers of Text and Int, which start at 0.
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may change or go before
    // Step.
    sqlite3_bind_text(_stmt, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int i, int64_t v) {
    sqlite3_bind_int64(_stmt, i, v);
    return *this;
  }
  Statement& BindNull(int i) {
    sqlite3_bind_null(_stmt, i);
    return *this;
  }
  // True means a row is ready to read, false that the statement has finished. Any other result
  // throws, including a lock held by another connection for longer than the busy timeout.
  bool Step() {
    int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(_stmt)));
    return false;
  }
  void Reset() {
    sqlite3_reset(_stmt);
    sqlite3_clear_bindings(_stmt);
  }
  std::string Text(int col) const {
    // The pointer is good only until the next step or reset, hence the copy into a string. SQL
    // NULL reads as an empty string here; use IsNull where the difference matters.
    auto* p = sqlite3_column_text(_stmt, col);
    return p ? reinterpret_cast<const char*>(p) : "";
  }
  int64_t Int(int col) const { return sqlite3_column_int64(_stmt, col); }
  bool IsNull(int col) const { return sqlite3_column_type(_stmt, col) == SQLITE_NULL; }

 private:
  sqlite3_stmt* _stmt = nullptr;
};

}  // namespace

BackendStore::BackendStore(std::filesystem::path file) : _file(std::move(file)) {}

BackendStore::~BackendStore() {
  // Statements go before the connection: sqlite3_close refuses to close while one is still
  // unfinalized.
  for (auto& [sql, statement] : _prepared) sqlite3_finalize(statement);
  if (_db) sqlite3_close(_db);
}

bool BackendStore::Exec(const char* sql, std::string* error) {
  char* message = nullptr;
  if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  if (error) *error = message ? message : "sqlite error";
  // The message is allocated by SQLite and has to go back through sqlite3_free, which accepts
  // null.
  sqlite3_free(message);
  return false;
}

bool BackendStore::Open(std::string& error) {
  std::lock_guard lock(_mutex);
  if (_db) return true;
  bool unreadable = false;
  if (OpenFile(error, unreadable)) return true;
  // Only damage justifies replacing the file. A missing permission or a busy lock returns here
  // with the file left in place, and an in-memory database has no file to move.
  if (!unreadable || _file == ":memory:") return false;
  // A damaged file is moved aside (every byte kept), as the preference store does, and a fresh one made.
  std::string moveError;
  auto aside = engine::FileStorage::MoveAside(_file, moveError);
  if (!aside) {
    error += "; could not move it aside: " + moveError;
    return false;
  }
  _movedAside = aside->string();
  engine::Log::Error("[Backend] database " + _file.string() + " is unreadable (" + error + "); moved to " +
                     _movedAside + " and started a fresh one");
  // The first failure has been logged and dealt with, so `error` now belongs to the second
  // attempt. That attempt is the last: if it fails too, Open fails.
  error.clear();
  return OpenFile(error, unreadable);
}

bool BackendStore::OpenFile(std::string& error, bool& unreadable) {
  // Closes the half-open connection and sorts the failure for Open. Extended codes carry the
  // primary one in their low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11, SQLITE_CORRUPT. `what`
  // is taken by value because the text from sqlite3_errmsg must be copied before the connection
  // that owns it is closed. Clearing `_db` lets Open be tried again and keeps the destructor from
  // closing twice.
  auto fail = [&](int rc, std::string what) {
    const int primary = rc & 0xff;
    unreadable = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    error = std::move(what);
    sqlite3_close(_db);
    _db = nullptr;
    return false;
  };
  int rc =
      sqlite3_open_v2(_file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) return fail(rc, _db ? sqlite3_errmsg(_db) : "cannot open the database");
  // Another connection's lock is waited for up to two seconds before a statement fails as busy.
  sqlite3_busy_timeout(_db, 2000);
  // A new file holds nothing to lose: it is laid out without flushes to the device (each slow on a busy
  // disk) nor a journal file made and removed again; one cut short reads as unreadable next time and is
  // made afresh.
  std::string pages;
  // sqlite3_open_v2 does not read the file yet, so one that is not a database is first noticed by
  // this query.
  rc = sqlite3_exec(_db, "PRAGMA page_count", FirstValue, &pages, nullptr);
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(_db));
  if (pages == "0") sqlite3_exec(_db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=MEMORY", nullptr, nullptr, nullptr);
  char* message = nullptr;
  rc = sqlite3_exec(_db, kSchema, nullptr, nullptr, &message);
  std::string what = message ? message : "";
  sqlite3_free(message);
  if (rc != SQLITE_OK) return fail(rc, what.empty() ? "sqlite error" : what);
  // A file that opens can still be damaged inside.
  std::string check;
  rc = sqlite3_exec(_db, "PRAGMA quick_check", FirstValue, &check, nullptr);
  if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(_db));
  // The check reports damage as a row of text while the call itself succeeds. The corrupt code is
  // supplied by hand so that Open treats the file as unreadable and moves it aside.
  if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + check);
  return true;
}

BackendStore::NewAccount BackendStore::CreateAccount(int64_t nowMs) {
  // The plain tokens exist in this returned value alone; the row gets their hashes, so they cannot
  // be read back later. Both consent columns stay NULL until RecordConsent.
  NewAccount a{engine::SecureRandom::NewUuid(), engine::SecureRandom::Hex(32), engine::SecureRandom::Hex(32)};
  std::lock_guard lock(_mutex);
  Statement s(_db, _prepared,
              "INSERT INTO accounts(kivo_user_id, auth_token_hash, device_token_hash, created_ms) VALUES(?,?,?,?)");
  s.Bind(1, a.kivoUserId).Bind(2, Hash(a.authToken)).Bind(3, Hash(a.deviceToken)).Bind(4, nowMs).Step();
  return a;
}

bool BackendStore::CheckAccount(const std::string& kivoUserId, const std::string& authToken,
                                const std::optional<std::string>& deviceToken) {
  std::lock_guard lock(_mutex);
  Statement s(_db, _prepared, "SELECT auth_token_hash, device_token_hash FROM accounts WHERE kivo_user_id = ?");
  s.Bind(1, kivoUserId);
  // An unknown id and a wrong token both answer false, so the caller cannot tell which it was.
  if (!s.Step()) return false;
  if (!SameHash(s.Text(0), Hash(authToken))) return false;
  return !deviceToken || SameHash(s.Text(1), Hash(*deviceToken));
}

void BackendStore::RecordConsent(const std::string& kivoUserId, bool adConsent, bool analyticsConsent) {
  std::lock_guard lock(_mutex);
  Statement s(_db, _prepared, "UPDATE accounts SET ad_consent = ?, analytics_consent = ? WHERE kivo_user_id = ?");
  // An id without an account changes no row, and the caller is not told.
  s.Bind(1, int64_t{adConsent}).Bind(2, int64_t{analyticsConsent}).Bind(3, kivoUserId).Step();
}

std::string BackendStore::CreateSession(const std::string& kivoUserId, int64_t nowMs) {
  std::string id = engine::SecureRandom::Hex(16);
  std::lock_guard lock(_mutex);
  Statement s(_db, _prepared, "INSERT INTO sessions(session_id, kivo_user_id, created_ms) VALUES(?,?,?)");
  s.Bind(1, id).Bind(2, kivoUserId).Bind(3, nowMs).Step();
  return id;
}

std::optional<std::string> BackendStore::CheckSession(const std::string& sessionId, int64_t nowMs, int64_t lifetimeMs) {
  std::lock_guard lock(_mutex);
  Statement s(_db, _prepared, "SELECT kivo_user_id, created_ms, expired FROM sessions WHERE session_id = ?");
  s.Bind(1, sessionId);
  // The age is compared with the lifetime given on this call, since the row keeps only its
  // creation time. The limit itself still counts as valid: created at 5000 with a lifetime of
  // 1000, a session passes at 6000 and is refused at 6001. The columns may be read only once Step
  // has found a row, so the order of the tests matters.
  if (!s.Step() || s.Int(2) != 0 || nowMs - s.Int(1) > lifetimeMs) return std::nullopt;
  return s.Text(0);
}

void BackendStore::ExpireSessions() {
  std::lock_guard lock(_mutex);
  // Rows are marked rather than deleted, and sessions created afterwards start out valid again.
  Exec("UPDATE sessions SET expired = 1");
}

size_t BackendStore::AddEvents(const std::string& sessionId, const std::string& kivoUserId,
                               const std::vector<orvel::AnalyticsEvent>& events, int64_t nowMs) {
  std::lock_guard lock(_mutex);
  Exec("BEGIN");
  size_t added = 0;
  // One transaction covers the batch, so a failure part way keeps none of it. The Statement lives
  // inside the try block so that it is reset before COMMIT or ROLLBACK runs.
  try {
    Statement s(_db, _prepared,
                "INSERT OR IGNORE INTO events(replay_id, session_id, kivo_user_id, name, timestamp_ms, data, "
                "game_session_id, is_offline, received_ms) VALUES(?,?,?,?,?,?,?,?,?)");
    std::string data;
    for (const auto& e : events) {
      // In the order sent; "null" for an event that came without a parameter map.
      data.clear();
      if (e.__isset.data)
        JsonText::AppendObject(data, e.data);
      else
        data = "null";
      s.Bind(1, e.replay_id).Bind(2, sessionId).Bind(3, kivoUserId).Bind(4, e.name).Bind(5, e.timestamp);
      s.Bind(6, data).Bind(9, nowMs);
      // The two optional fields are stored as NULL when not sent, which lets Events tell a missing
      // value from 0 or false.
      if (e.__isset.gameSessionID)
        s.Bind(7, e.gameSessionID);
      else
        s.BindNull(7);
      if (e.__isset.isOffline)
        s.Bind(8, int64_t{e.isOffline});
      else
        s.BindNull(8);
      s.Step();
      // An insert ignored for its known replay id changes 0 rows, a new one 1. With a and b
      // stored, a batch of b and c adds 0 + 1 = 1.
      added += static_cast<size_t>(sqlite3_changes(_db));
      // SQLite refuses to bind to a statement that has been stepped and not reset, so the next
      // event needs this.
      s.Reset();
    }
  } catch (...) {
    Exec("ROLLBACK");
    throw;
  }
  Exec("COMMIT");
  return added;
}

void BackendStore::AddDataRequest(const std::string& kind, const std::string& kivoUserId,
                                  const orvel::DataAccessInput& input, int64_t nowMs) {
  std::lock_guard lock(_mutex);
  Statement s(_db, _prepared,
              "INSERT INTO data_requests(kind, kivo_user_id, email, phone, received_ms) VALUES(?,?,?,?,?)");
  // Requests are not matched against earlier ones: asking twice leaves two rows.
  s.Bind(1, kind).Bind(2, kivoUserId).Bind(3, input.email).Bind(4, input.phone).Bind(5, nowMs).Step();
}

size_t BackendStore::EventCount() {
  std::lock_guard lock(_mutex);
  Statement s(_db, _prepared, "SELECT COUNT(*) FROM events");
  // COUNT(*) yields exactly one row even for an empty table, so the answer of Step needs no test.
  s.Step();
  return static_cast<size_t>(s.Int(0));
}

size_t BackendStore::AccountCount() {
  std::lock_guard lock(_mutex);
  Statement s(_db, _prepared, "SELECT COUNT(*) FROM accounts");
  s.Step();
  return static_cast<size_t>(s.Int(0));
}

size_t BackendStore::DataRequestCount() {
  std::lock_guard lock(_mutex);
  Statement s(_db, _prepared, "SELECT COUNT(*) FROM data_requests");
  s.Step();
  return static_cast<size_t>(s.Int(0));
}

std::vector<StoredEvent> BackendStore::Events() {
  std::lock_guard lock(_mutex);
  // Events of one batch share their received_ms, so the rowid decides among them and keeps the
  // order of insertion.
  Statement s(_db, _prepared,
              "SELECT replay_id, session_id, kivo_user_id, name, timestamp_ms, data, game_session_id, is_offline "
              "FROM events ORDER BY received_ms, rowid");
  std::vector<StoredEvent> out;
  while (s.Step()) {
    StoredEvent e{s.Text(0), s.Text(1), s.Text(2), s.Text(3), s.Int(4), {}, std::nullopt, std::nullopt};
    // The ordered JSON type keeps the keys as they were written, where the plain one would sort
    // them. The stored text "null" is no object and leaves hasData false, while "{}" gives hasData
    // true with an empty map.
    auto data = nlohmann::ordered_json::parse(s.Text(5), nullptr, false);
    e.hasData = data.is_object();
    if (data.is_object())
      for (const auto& [k, v] : data.items())
        if (v.is_string()) e.data[k] = v.get<std::string>();
    if (!s.IsNull(6)) e.gameSessionId = s.Int(6);
    if (!s.IsNull(7)) e.isOffline = s.Int(7) != 0;
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace kivo::backend
