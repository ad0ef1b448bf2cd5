#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/platform/OrderedTextMap.h"
#include "core/platform/orvel/Orvel_types.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kivo::backend {

// One analytics event as the stand-in received it.
struct StoredEvent {
  std::string replayId;
  std::string sessionId;
  std::string kivoUserId;
  std::string name;
  int64_t timestamp = 0;
  OrderedTextMap data;  // in the order sent
  std::optional<int64_t> gameSessionId;
  std::optional<bool> isOffline;
  bool hasData = false;  // false: the event came without a parameter map
};

// Accounts, sessions, received events and user-data requests in SQLite (WAL). Tokens are kept only as
// hashes. All statements are prepared with bound values. Thread-safe: one connection behind one lock.
class BackendStore {
 public:
  explicit BackendStore(std::filesystem::path file);  // ":memory:" keeps nothing
  ~BackendStore();
  BackendStore(const BackendStore&) = delete;
  BackendStore& operator=(const BackendStore&) = delete;

  // A file that is not a readable database is moved aside (see MovedAside) and a fresh one started.
  bool Open(std::string& error);
  // Where a damaged database went at Open; empty when none was.
  const std::string& MovedAside() const { return _movedAside; }

  struct NewAccount {
    std::string kivoUserId;
    std::string authToken;
    std::string deviceToken;
  };
  NewAccount CreateAccount(int64_t nowMs);
  // True when the id exists and both tokens match (an absent device token is not compared).
  bool CheckAccount(const std::string& kivoUserId, const std::string& authToken,
                    const std::optional<std::string>& deviceToken);
  void RecordConsent(const std::string& kivoUserId, bool adConsent, bool analyticsConsent);

  std::string CreateSession(const std::string& kivoUserId, int64_t nowMs);
  // The session's player id while the session is valid.
  std::optional<std::string> CheckSession(const std::string& sessionId, int64_t nowMs, int64_t lifetimeMs);
  void ExpireSessions();

  // Inserts the events not seen before (by replay id); answers how many were new.
  size_t AddEvents(const std::string& sessionId, const std::string& kivoUserId,
                   const std::vector<orvel::AnalyticsEvent>& events, int64_t nowMs);
  void AddDataRequest(const std::string& kind, const std::string& kivoUserId, const orvel::DataAccessInput& input,
                      int64_t nowMs);

  size_t EventCount();
  std::vector<StoredEvent> Events();
  size_t AccountCount();
  size_t DataRequestCount();

 private:
  bool Exec(const char* sql, std::string* error = nullptr);
  bool OpenFile(std::string& error, bool& unreadable);

  std::filesystem::path _file;
  std::mutex _mutex;
  sqlite3* _db = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> _prepared;  // by their text
  std::string _movedAside;
};

}  // namespace kivo::backend
