/*
 * Tests the SQLite store on real files, with trouble made from outside it: a child process killed
 * after its writes, a second connection that holds the write lock or adds a trigger, garbage
 * written over pages. To learn what is really committed, a test opens another
 * SqlitePreferenceStore on the same path, since the first one would answer from its memory. The
 * damage tests close the store, change the file, take a copy of its bytes and open it again, then
 * compare the copy with the file moved aside.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <future>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/tests/TempFolder.h"
#include "platform/prefs/SqlitePreferenceStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Takes the whole file in one read into a string sized beforehand, so two files can be compared
// byte for byte.
std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes(fs::file_size(file), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// KeyOf(1, 12) gives "t1-12" and KeyOf(11, 2) gives "t11-2"; without the dash both would be
// "t112".
std::string KeyOf(int thread, int index) {
  std::string key("t");
  key += std::to_string(thread);
  key += '-';
  key += std::to_string(index);
  return key;
}

// Opening for both reading and writing keeps what the file holds, so bytes can be patched in the
// middle of a database. That mode fails when there is no file; the second open, for writing alone,
// then creates it.
void WriteBytes(const fs::path& file, const std::string& bytes, std::streamoff at = 0) {
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  if (!out) out.open(file, std::ios::binary | std::ios::out);
  out.seekp(at);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The journal files moved along with a database are skipped, so one damaged store counts as one
// entry.
std::vector<fs::path> MovedAside(const fs::path& folder) {
  std::vector<fs::path> moved;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("prefs.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
      moved.push_back(entry.path());
    }
  }
  return moved;
}

class SqlitePreferenceStoreTest : public ::testing::Test {
 protected:
  fs::path File() const { return _folder.Path() / "prefs.db"; }
  TempFolder _folder;
};

// The first store is closed before the fork because an SQLite connection must not be carried into
// a child process. Its "stale" key gives the child something to delete, so a delete is shown to
// survive the kill as well as the sets.
TEST_F(SqlitePreferenceStoreTest, WriteThatReturnedSurvivesProcessKill) {
  {
    SqlitePreferenceStore store(File());
    store.SetInt("stale", 1);
  }
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child makes no assertions, since a failure recorded in its copy of GoogleTest would not
  // reach the parent. The parent judges by how the child ended and by what it left in the file.
  if (child == 0) {
    // No clean close, no Save: the process dies right after the calls return.
    SqlitePreferenceStore store(File());
    store.SetInt("level", 7);
    store.SetFloat("volume", 0.25f);
    store.SetString("name", "Mira");
    store.DeleteKey("stale");
    store.SetAll({{"CurrentLevel", 4}, {"LastScene", std::string("MessyHome")}});
    ::raise(SIGKILL);
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Death by SIGKILL shows that the child got through all its calls; a crash inside the store
  // would give another signal, and reaching _exit would give a normal exit with status 3.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

  SqlitePreferenceStore store(File());
  EXPECT_EQ(store.GetInt("level"), 7);
  EXPECT_EQ(store.GetFloat("volume"), 0.25f);
  EXPECT_EQ(store.GetString("name"), "Mira");
  EXPECT_FALSE(store.HasKey("stale"));
  EXPECT_EQ(store.GetInt("CurrentLevel"), 4);
  EXPECT_EQ(store.GetString("LastScene"), "MessyHome");
}

// Commits made by other connections, as a second connection to the file counts them.
class CommitCounter {
 public:
  explicit CommitCounter(const fs::path& file) { sqlite3_open(file.c_str(), &_db); }
  ~CommitCounter() { sqlite3_close(_db); }
  // SQLite changes this number when another connection has committed, not for commits of its own
  // connection. It means something only next to an earlier number from the same connection: equal
  // says that nobody else committed in between.
  int64_t Version() {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(_db, "PRAGMA data_version", -1, &s, nullptr);
    sqlite3_step(s);
    const int64_t v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return v;
  }

 private:
  sqlite3* _db = nullptr;
};

TEST_F(SqlitePreferenceStoreTest, AValueSetAsItIsStoredWritesNothingAnotherDoes) {
  SqlitePreferenceStore store(File());
  store.SetInt("level", 7);
  store.SetFloat("volume", 0.0f);
  store.SetString("scene", "MessyHome");
  // Opened after the first three writes, so the starting number already covers them and the
  // repeated sets are measured alone.
  CommitCounter other(File());
  const int64_t start = other.Version();
  store.SetInt("level", 7);
  store.SetFloat("volume", 0.0f);
  store.SetString("scene", "MessyHome");
  EXPECT_EQ(other.Version(), start);
  store.SetFloat("volume", -0.0f);  // equal to 0, yet stored differently
  EXPECT_NE(other.Version(), start);
  // The write of -0 has moved the number, so the int change needs a new starting point; compared
  // with the first one it would pass even if nothing were written.
  const int64_t afterFloat = other.Version();
  store.SetInt("level", 8);
  EXPECT_NE(other.Version(), afterFloat);
  SqlitePreferenceStore reopened(File());
  EXPECT_EQ(reopened.GetInt("level"), 8);
  // -0.0f == 0.0f holds, so only the sign bit tells whether the second value was the one stored.
  EXPECT_TRUE(std::signbit(reopened.GetFloat("volume")));
  EXPECT_EQ(reopened.GetString("scene"), "MessyHome");
}

TEST_F(SqlitePreferenceStoreTest, ValuesSetTogetherAreStoredTogetherOrNotAtAll) {
  SqlitePreferenceStore store(File());
  store.SetAll({{"CurrentLevel", 2}, {"LastScene", std::string("RazuDuvo")}});

  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &raw), SQLITE_OK);
  // Closes the connection even when an ASSERT leaves the test early, and with it any transaction
  // still open, so the lock does not outlast the test.
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> blocker(raw, sqlite3_close);
  // BEGIN IMMEDIATE takes the write lock at once, without writing anything. With a WAL journal
  // other connections can still read, so the store's writes fail while a second store can open and
  // load the committed values.
  ASSERT_EQ(sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  LogCapture log;
  store.SetAll({{"CurrentLevel", 3}, {"LastScene", std::string("MessyHome")}});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "could not store 2 values together")) << log.Joined();
  EXPECT_EQ(store.GetInt("CurrentLevel"), 3);  // this run goes on with them
  ASSERT_EQ(sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    SqlitePreferenceStore before(File());  // what a crash now would leave: the earlier pair, whole
    EXPECT_EQ(before.GetInt("CurrentLevel"), 2);
    EXPECT_EQ(before.GetString("LastScene"), "RazuDuvo");
  }
  // The lock is gone, so Save can write the group that failed; until here the file held the pair 2
  // and "RazuDuvo" while the store answered 3 and "MessyHome".
  EXPECT_TRUE(store.Save());
  SqlitePreferenceStore reopened(File());
  EXPECT_EQ(reopened.GetInt("CurrentLevel"), 3);
  EXPECT_EQ(reopened.GetString("LastScene"), "MessyHome");
}

TEST_F(SqlitePreferenceStoreTest, KeysDeletedTogetherGoTogetherOrNotAtAll) {
  SqlitePreferenceStore store(File());
  store.SetAll({{"a", 1}, {"b", 2}, {"c", 3}});
  store.DeleteKeys({"a", "b"});
  {
    SqlitePreferenceStore after(File());
    EXPECT_FALSE(after.HasKey("a"));
    EXPECT_FALSE(after.HasKey("b"));
    EXPECT_EQ(after.GetInt("c"), 3);
  }

  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &raw), SQLITE_OK);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> blocker(raw, sqlite3_close);
  ASSERT_EQ(sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  LogCapture log;
  // This set fails too, as the lock is held, and is kept for Save. The delete that follows must
  // replace it: if Save wrote both, or the older one last, "a" would be back in the reopened
  // store.
  store.SetInt("a", 1);
  store.DeleteKeys({"a", "c"});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "could not delete 2 values together")) << log.Joined();
  EXPECT_FALSE(store.HasKey("c"));  // this run goes on without them
  ASSERT_EQ(sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(SqlitePreferenceStore(File()).GetInt("c"), 3);  // a crash now leaves both, whole
  EXPECT_TRUE(store.Save());
  SqlitePreferenceStore reopened(File());
  EXPECT_FALSE(reopened.HasKey("a"));
  EXPECT_FALSE(reopened.HasKey("c"));
}

TEST_F(SqlitePreferenceStoreTest, ChangesAppliedTogetherGoTogetherOrNotAtAll) {
  SqlitePreferenceStore store(File());
  store.SetAll({{"lookup", std::string("a,b,")}, {"a", 1}, {"b", 2}});

  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &raw), SQLITE_OK);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> blocker(raw, sqlite3_close);
  ASSERT_EQ(sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  LogCapture log;
  // A set and a delete in one group, as for a list of names kept in step with the keys it names:
  // if only one of them reached the file, "lookup" and "a" would disagree.
  store.Apply({{"lookup", std::string("b,")}, {"a", std::nullopt}});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "could not change 2 values together")) << log.Joined();
  EXPECT_EQ(store.GetString("lookup"), "b,");  // this run goes on with them
  EXPECT_FALSE(store.HasKey("a"));
  ASSERT_EQ(sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  {
    SqlitePreferenceStore before(File());  // what a crash now would leave: neither change
    EXPECT_EQ(before.GetString("lookup"), "a,b,");
    EXPECT_EQ(before.GetInt("a"), 1);
  }
  EXPECT_TRUE(store.Save());
  {
    SqlitePreferenceStore reopened(File());
    EXPECT_EQ(reopened.GetString("lookup"), "b,");
    EXPECT_FALSE(reopened.HasKey("a"));
    EXPECT_EQ(reopened.GetInt("b"), 2);
  }
  // With no lock in the way Apply commits by itself; the store opened next sees both changes
  // although Save was not called.
  store.Apply({{"lookup", std::string("")}, {"b", std::nullopt}});
  SqlitePreferenceStore after(File());
  EXPECT_EQ(after.GetString("lookup", "-"), "");
  EXPECT_FALSE(after.HasKey("b"));
}

// One write of a group refused half-way through (a trigger refuses key "b"), while the others succeed:
// neither the writes before it nor those after it are committed.
TEST_F(SqlitePreferenceStoreTest, AGroupWithOneFailedWriteLeavesNoneOfItStored) {
  SqlitePreferenceStore store(File());
  store.SetAll({{"a", 1}, {"b", 1}, {"c", 1}});

  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &raw), SQLITE_OK);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> other(raw, sqlite3_close);
  // ABORT undoes just the refused statement and leaves the transaction open with the earlier
  // writes in it. So a=2 has gone through when "b" is refused, and c=2 would go through after it;
  // the file keeps 1, 1, 1 only if the store rolls the whole group back.
  ASSERT_EQ(sqlite3_exec(raw,
                         "CREATE TRIGGER refuse_b BEFORE INSERT ON prefs WHEN NEW.key = 'b' "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  LogCapture log;
  store.SetAll({{"a", 2}, {"b", 2}, {"c", 2}});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "could not store 3 values together")) << log.Joined();
  EXPECT_EQ(store.GetInt("a"), 2);  // this run goes on with them
  {
    SqlitePreferenceStore before(File());  // what a crash now would leave: the earlier group, whole
    EXPECT_EQ(before.GetInt("a"), 1);
    EXPECT_EQ(before.GetInt("b"), 1);
    EXPECT_EQ(before.GetInt("c"), 1);
  }
  // Save repeats the same insert of "b", so the trigger has to go first or the group would be
  // refused again.
  ASSERT_EQ(sqlite3_exec(raw, "DROP TRIGGER refuse_b", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_TRUE(store.Save());
  SqlitePreferenceStore reopened(File());
  EXPECT_EQ(reopened.GetInt("a"), 2);
  EXPECT_EQ(reopened.GetInt("b"), 2);
  EXPECT_EQ(reopened.GetInt("c"), 2);
}

struct Damage {
  const char* name;
  // Turns the (closed) database at `file` into one that cannot be read.
  void (*apply)(const fs::path& file);
};

void PrintTo(const Damage& damage, std::ostream* out) {
  *out << damage.name;
}

// The base fixture takes no parameter, so the parameter interface is added beside it; this way
// File and the folder are shared with the plain tests.
class UnreadableFileTest : public SqlitePreferenceStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(UnreadableFileTest, IsMovedAsideLoggedAndReplacedByAFreshStore) {
  {
    SqlitePreferenceStore store(File());
    store.SetString("progress", std::string(5000, 'p'));  // spills onto a second page
  }
  // The store above has closed, and closing the last connection moves the journal's pages into the
  // main file. Damage done while a journal was left could be hidden by good copies of the pages in
  // it.
  GetParam().apply(File());
  // Taken after the damage, to show later that the store moved the file aside without altering it.
  const std::string original = ReadBytes(File());

  {
    LogCapture log;
    SqlitePreferenceStore store(File());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Prefs] preference file")) << log.Joined();
    EXPECT_TRUE(log.Contains("unreadable")) << log.Joined();
    ASSERT_TRUE(store.IsOpen());
    EXPECT_FALSE(store.HasKey("progress"));
    store.SetInt("coins", 5);
  }

  const auto moved = MovedAside(_folder.Path());
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadBytes(moved[0]), original);

  // The replacement must be an ordinary store: opening it again logs no error and moves nothing
  // aside, so the count stays at one.
  LogCapture log;
  SqlitePreferenceStore reopened(File());
  EXPECT_EQ(reopened.GetInt("coins"), 5);
  EXPECT_FALSE(log.Contains(LogLevel::Error, "[Prefs]")) << log.Joined();
  EXPECT_EQ(MovedAside(_folder.Path()).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Damages, UnreadableFileTest,
                         ::testing::Values(Damage{"Garbage",
                                                  [](const fs::path& file) {
                                                    // Removed first because WriteBytes patches an
                                                    // existing file: the short text would cover only its
                                                    // first bytes and leave the rest of the database
                                                    // behind it.
                                                    fs::remove(file);
                                                    WriteBytes(file,
                                                               "this is not a database, just some bytes\x01\x02\x03");
                                                  }},
                                           Damage{"DamagedPage",
                                                  [](const fs::path& file) {
                                                    // The header stays valid; the pages after it do not.
                                                    WriteBytes(file, std::string(fs::file_size(file) - 1024, '\xab'),
                                                               1024);
                                                  }}),
                         [](const ::testing::TestParamInfo<Damage>& param) { return std::string(param.param.name); });

// The leaf pages of the prefs table in key order, with how many rows each holds, from SQLite's own page
// statistics.
struct Leaf {
  // SQLite numbers pages from 1.
  int page;
  int rows;
};
// Reads the dbstat table, which SQLite has only when built with it. Without it the prepare fails,
// the statement stays null and the list is empty, as it is when the file does not open; DamageLeaf
// then answers -1 and the test fails instead of passing on an undamaged file.
std::vector<Leaf> Leaves(const fs::path& file) {
  std::vector<Leaf> leaves;
  sqlite3* raw = nullptr;
  if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return leaves;
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
  sqlite3_stmt* rows = nullptr;
  sqlite3_prepare_v2(raw, "SELECT pageno, ncell FROM dbstat WHERE name = 'prefs' AND pagetype = 'leaf' ORDER BY path",
                     -1, &rows, nullptr);
  while (rows && sqlite3_step(rows) == SQLITE_ROW)
    leaves.push_back({sqlite3_column_int(rows, 0), sqlite3_column_int(rows, 1)});
  sqlite3_finalize(rows);
  return leaves;
}

struct SalvageCase {
  const char* name;
  // Damages the (closed) store of kRows rows; answers how many rows it leaves readable.
  int (*apply)(const fs::path& file);
  const char* why;  // in the note
};
// Must fill at least three leaf pages. With values of 40 characters the rows hold 16000 bytes of
// values alone, more than fifteen pages of 1024 bytes.
constexpr int kRows = 400;

void PrintTo(const SalvageCase& c, std::ostream* out) {
  *out << c.name;
}

// 192 bytes of garbage over the start of one leaf page (its header and cell pointers).
int DamageLeaf(const fs::path& file, size_t (*pick)(size_t leaves)) {
  const auto leaves = Leaves(file);
  // With fewer than three leaves the first, middle and last cases would hit the same page; -1
  // makes the caller's ASSERT_GE fail.
  if (leaves.size() < 3) return -1;
  const Leaf& leaf = leaves[pick(leaves.size())];
  // Counts on the store using pages of 1024 bytes: page 5 starts at byte 4096. Another page size
  // would put the garbage elsewhere and make the count below wrong.
  WriteBytes(file, std::string(192, '\xab'), static_cast<std::streamoff>(leaf.page - 1) * 1024);
  // The whole leaf counts as lost, since its rows cannot be found without its header: a leaf of 16
  // rows leaves 384 readable.
  return kRows - leaf.rows;
}

class SalvageTest : public SqlitePreferenceStoreTest, public ::testing::WithParamInterface<SalvageCase> {};

// What still reads of a damaged store is copied into the fresh one that takes its place; the damaged
// file is kept aside as it was, and the player is told.
TEST_P(SalvageTest, EveryReadableRowIsKeptAndTheOldFileMovedAside) {
  {
    SqlitePreferenceStore store(File());
    for (int i = 0; i < kRows; ++i) store.SetString(KeyOf(0, i), std::string(40, 'v'));
  }
  const int readable = GetParam().apply(File());
  ASSERT_GE(readable, 0);
  const std::string damaged = ReadBytes(File());

  {
    LogCapture log;
    SqlitePreferenceStore store(File());
    ASSERT_TRUE(store.IsOpen());
    int kept = 0;
    // Asks for every key that was written, so a row lost from an undamaged page shows up as well
    // as one from the damaged page.
    for (int i = 0; i < kRows; ++i) kept += store.HasKey(KeyOf(0, i)) ? 1 : 0;
    EXPECT_EQ(kept, readable);
    ASSERT_EQ(store.Notes().size(), 1u);
    EXPECT_NE(store.Notes()[0].find(GetParam().why), std::string::npos) << store.Notes()[0];
    // The text stops before a possible plural ending, so it matches for one value or many.
    EXPECT_NE(store.Notes()[0].find(std::to_string(readable) + " readable value"), std::string::npos)
        << store.Notes()[0];
    store.SetInt("coins", 5);
  }
  const auto moved = MovedAside(_folder.Path());
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadBytes(moved[0]), damaged);

  // The second opening shows that the salvaged rows are in the new file and not just in the first
  // store's memory, and that the note is given once, by the opening that did the salvage.
  LogCapture log;
  SqlitePreferenceStore reopened(File());
  EXPECT_TRUE(reopened.Notes().empty());
  EXPECT_FALSE(log.Contains(LogLevel::Error, "[Prefs]")) << log.Joined();
  EXPECT_EQ(reopened.GetInt("coins"), 5);
  int kept = 0;
  for (int i = 0; i < kRows; ++i) kept += reopened.HasKey(KeyOf(0, i)) ? 1 : 0;
  EXPECT_EQ(kept, readable);
}

// With 20 leaves the three page cases damage leaves 0, 10 and 19. The ends matter because a read
// that stops at the damage would still pass for the last page, and one that only works backwards
// would pass for the first.
INSTANTIATE_TEST_SUITE_P(
    Damages, SalvageTest,
    ::testing::Values(
        SalvageCase{"FirstPage", [](const fs::path& f) { return DamageLeaf(f, [](size_t) -> size_t { return 0; }); },
                    "was damaged"},
        SalvageCase{"MiddlePage",
                    [](const fs::path& f) { return DamageLeaf(f, [](size_t n) -> size_t { return n / 2; }); },
                    "was damaged"},
        SalvageCase{"LastPage",
                    [](const fs::path& f) { return DamageLeaf(f, [](size_t n) -> size_t { return n - 1; }); },
                    "was damaged"},
        // Our three columns are still read from a table that has more; one of its rows is of no known type.
        SalvageCase{"AnotherLayout",
                    [](const fs::path& f) {
                      fs::remove(f);
                      sqlite3* raw = nullptr;
                      sqlite3_open(f.c_str(), &raw);
                      std::string sql = "CREATE TABLE prefs (key TEXT PRIMARY KEY, type INTEGER, value, extra);";
                      // Row 7 gets type 9 and the others type 2, so 399 of the 400 rows should be
                      // kept.
                      for (int i = 0; i < kRows; ++i)
                        sql +=
                            "INSERT INTO prefs VALUES ('" + KeyOf(0, i) + "', " + (i == 7 ? "9" : "2") + ", 'v', 1);";
                      sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr);
                      sqlite3_close(raw);
                      return kRows - 1;
                    },
                    "another layout (key PRIMARY KEY, type, value, extra)"}),
    [](const ::testing::TestParamInfo<SalvageCase>& param) { return std::string(param.param.name); });

TEST_F(SqlitePreferenceStoreTest, FileThatCannotBeOpenedKeepsValuesForTheRun) {
  LogCapture log;
  // SQLite creates a missing file but not a missing folder, so the open fails. That is not damage:
  // nothing is moved aside, and Save answers false because there is nowhere to write.
  SqlitePreferenceStore store(_folder.Path() / "missing" / "prefs.db");
  EXPECT_FALSE(store.IsOpen());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Prefs] cannot open preference file")) << log.Joined();
  store.SetInt("coins", 3);
  EXPECT_EQ(store.GetInt("coins"), 3);
  EXPECT_FALSE(store.Save());
  EXPECT_TRUE(MovedAside(_folder.Path()).empty());
}

// Another connection holds the write lock: writes fail, are logged (without the store's lock held),
// stay readable, and Save writes them, in order, once the lock is gone.
TEST_F(SqlitePreferenceStoreTest, FailedWritesAreKeptAndWrittenBySave) {
  SqlitePreferenceStore store(File());
  store.SetInt("old", 1);

  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &raw), SQLITE_OK);
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> blocker(raw, sqlite3_close);
  ASSERT_EQ(sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

  // The futures are kept because one from std::async waits in its destructor for its task. Dropped
  // inside the listener, it would wait without limit if the store's lock were held. The vector is
  // declared after the store, so the tasks end before the store is destroyed.
  std::vector<std::future<bool>> reads;
  bool readDuringLog = true;
  // The listener runs while the store is logging. The read goes to another thread, because locking
  // a std::mutex twice on one thread is undefined; if the lock is held, the read does not finish
  // within two seconds and the flag turns false.
  int key = Log::AddListener([&](const LogEntry& entry) {
    if (entry.level != LogLevel::Error) return;
    reads.push_back(std::async(std::launch::async, [&store] { return store.HasKey("k"); }));
    readDuringLog = readDuringLog && reads.back().wait_for(std::chrono::seconds(2)) == std::future_status::ready;
  });
  LogCapture log;
  store.SetInt("k", 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Prefs] could not store \"k\"")) << log.Joined();
  EXPECT_EQ(store.GetInt("k"), 1);
  // Overtakes the failed write of "k", while "after" comes later and must outlive it. Save has to
  // clear the table first and then write "after"; the other order would lose it.
  store.DeleteAll();
  store.SetInt("after", 2);
  // The lock is still held, so this Save fails as well, and it must keep the pending writes for
  // the next one.
  EXPECT_FALSE(store.Save());
  // The listener refers to local variables, so it must be gone before they are.
  Log::RemoveListener(key);
  EXPECT_TRUE(readDuringLog) << "the store's lock was held while logging";

  ASSERT_EQ(sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_TRUE(store.Save());
  SqlitePreferenceStore reopened(File());
  EXPECT_FALSE(reopened.HasKey("old"));
  EXPECT_FALSE(reopened.HasKey("k"));
  EXPECT_EQ(reopened.GetInt("after"), 2);
}

// Each of the four threads writes its own 200 keys, so a thread can expect its own value straight
// back while the others change the same table and connection. All 800 must then be found in the
// file.
TEST_F(SqlitePreferenceStoreTest, ConcurrentWritersAndReadersLoseNothing) {
  constexpr int kThreads = 4;
  constexpr int kKeys = 200;
  {
    SqlitePreferenceStore store(File());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&store, t] {
        for (int i = 0; i < kKeys; ++i) {
          const std::string key = KeyOf(t, i);
          store.SetInt(key, i);
          if (store.GetInt(key, -1) != i) ADD_FAILURE() << key;
        }
      });
    }
    // All threads use the store by reference, so they are joined before the scope ends and
    // destroys it.
    for (auto& thread : threads) thread.join();
  }
  SqlitePreferenceStore reopened(File());
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kKeys; ++i) EXPECT_EQ(reopened.GetInt(KeyOf(t, i)), i);
}

}  // namespace
}  // namespace engine
