/*
 * Runs one set of tests over every store kind in the list at the end, so that the memory and the
 * SQLite store answer alike through IPreferenceStore. A table of keys drives both the writing and
 * the checking: Write plays each row's calls, ExpectRows compares the result under all three
 * getters. For a kind that persists, the tests destroy the store and open it again on the same
 * folder, which shows that the values came from the file and not from memory.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/tests/TempFolder.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/SqlitePreferenceStore.h"

namespace engine {
namespace {

struct StoreKind {
  const char* name;
  // Opens the store of `folder`; a persistent kind opens the same values again on a second call.
  std::function<std::unique_ptr<IPreferenceStore>(const std::filesystem::path& folder)> open;
  bool persists;
};

// GoogleTest finds this by argument lookup and prints the name in failure messages; without it the
// parameter would appear as raw bytes.
void PrintTo(const StoreKind& kind, std::ostream* out) { *out << kind.name; }

class PreferenceStoreTest : public ::testing::TestWithParam<StoreKind> {
 protected:
  std::unique_ptr<IPreferenceStore> Open() { return GetParam().open(_folder.Path()); }
  // GoogleTest builds a new fixture for each test, while two calls of Open within one test share
  // this folder; that is what lets the second call find the first one's file.
  TempFolder _folder;
};

// One write sequence per key and the value it must read back as; nullopt means "absent".
struct Row {
  std::string key;
  std::vector<PreferenceValue> writes;
  bool deleteAfter;
  std::optional<PreferenceValue> expected;
};

// The rows share one store, so they can also catch keys running into each other. The key with a
// zero byte is built with its length, 3; a store that cut it at the zero would file it under "a",
// and the row that expects "a" to be absent would fail.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"coins", {int32_t{42}}, false, int32_t{42}},
      {"lowest", {std::numeric_limits<int32_t>::min()}, false, std::numeric_limits<int32_t>::min()},
      {"volume", {0.1f}, false, 0.1f},
      {"huge", {std::numeric_limits<float>::infinity()}, false, std::numeric_limits<float>::infinity()},
      {"name", {std::string("Zoë \"the\" painter")}, false, std::string("Zoë \"the\" painter")},
      {"empty", {std::string()}, false, std::string()},
      {"", {int32_t{7}}, false, int32_t{7}},
      {std::string("a\0b", 3), {int32_t{3}}, false, int32_t{3}},
      {"a", {}, false, std::nullopt},
      {"x'); DROP TABLE prefs; --", {std::string("'; --")}, false, std::string("'; --")},
      {"retyped", {int32_t{5}, std::string("five")}, false, std::string("five")},
      {"overwritten", {1.5f, 2.5f}, false, 2.5f},
      {"deleted", {int32_t{9}}, true, std::nullopt},
      {"missing", {}, false, std::nullopt},
  };
  return rows;
}

void Write(IPreferenceStore& store) {
  for (const Row& row : Rows()) {
    for (const PreferenceValue& value : row.writes) {
      if (const auto* i = std::get_if<int32_t>(&value)) store.SetInt(row.key, *i);
      if (const auto* f = std::get_if<float>(&value)) store.SetFloat(row.key, *f);
      if (const auto* s = std::get_if<std::string>(&value)) store.SetString(row.key, *s);
    }
    if (row.deleteAfter) store.DeleteKey(row.key);
  }
}

// A read as the stored type gives the value; any other read gives the caller's default.
void ExpectRows(const IPreferenceStore& store) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE("key \"" + row.key + "\"");
    // At most one of the three pointers is set, and none for an absent key. For "retyped", s
    // points to "five", so GetInt must give -1, GetFloat -1.5 and GetString "five".
    const auto* i = row.expected ? std::get_if<int32_t>(&*row.expected) : nullptr;
    const auto* f = row.expected ? std::get_if<float>(&*row.expected) : nullptr;
    const auto* s = row.expected ? std::get_if<std::string>(&*row.expected) : nullptr;
    EXPECT_EQ(store.HasKey(row.key), row.expected.has_value());
    EXPECT_EQ(store.GetInt(row.key, -1), i ? *i : -1);
    EXPECT_EQ(store.GetFloat(row.key, -1.5f), f ? *f : -1.5f);
    EXPECT_EQ(store.GetString(row.key, "default"), s ? *s : "default");
  }
}

TEST_P(PreferenceStoreTest, TypesDefaultsAndDeletesAsTabled) {
  auto store = Open();
  Write(*store);
  ExpectRows(*store);
  EXPECT_TRUE(store->Save());
  if (!GetParam().persists) return;
  // The first store has to be gone before the second opens, so that the values checked next are
  // loaded from the file.
  store.reset();
  ExpectRows(*Open());
}

TEST_P(PreferenceStoreTest, DeleteAllEmptiesTheStoreAndItStaysUsable) {
  auto store = Open();
  Write(*store);
  store->DeleteAll();
  for (const Row& row : Rows()) EXPECT_FALSE(store->HasKey(row.key)) << row.key;
  store->SetInt("coins", 1);
  if (GetParam().persists) {
    store.reset();
    store = Open();
  }
  EXPECT_EQ(store->GetInt("coins"), 1);
  EXPECT_FALSE(store->HasKey("name"));
}

// "back" is deleted and then set in the same group, so it must end as 4.5; applying the deletes
// after the sets would lose it. "never" was not stored before, and deleting it must do no harm.
TEST_P(PreferenceStoreTest, AppliedChangesSetAndDeleteInTheirOrder) {
  auto store = Open();
  store->SetAll({{"kept", 1}, {"gone", 2}, {"back", 3}});
  store->Apply({{"kept", std::string("one")},
                {"gone", std::nullopt},
                {"back", std::nullopt},
                {"back", 4.5f},
                {"never", std::nullopt}});
  if (GetParam().persists) {
    store.reset();
    store = Open();
  }
  EXPECT_EQ(store->GetString("kept"), "one");
  EXPECT_FALSE(store->HasKey("gone"));
  EXPECT_EQ(store->GetFloat("back"), 4.5f);
  EXPECT_FALSE(store->HasKey("never"));
}

TEST_P(PreferenceStoreTest, NaNReadsBackAsNaN) {
  auto store = Open();
  store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  if (GetParam().persists) {
    store.reset();
    store = Open();
  }
  // NaN is unequal to itself, so EXPECT_EQ could not pass here. The default of 1 makes a lost
  // value fail as well.
  EXPECT_TRUE(std::isnan(store->GetFloat("nan", 1.0f)));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PreferenceStoreTest,
    ::testing::Values(StoreKind{"Memory",
                                [](const std::filesystem::path&) -> std::unique_ptr<IPreferenceStore> {
                                  return std::make_unique<MemoryPreferenceStore>();
                                },
                                false},
                      StoreKind{"Sqlite",
                                [](const std::filesystem::path& folder) -> std::unique_ptr<IPreferenceStore> {
                                  return std::make_unique<SqlitePreferenceStore>(folder / "prefs.db");
                                },
                                true}),
    [](const ::testing::TestParamInfo<StoreKind>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace engine
