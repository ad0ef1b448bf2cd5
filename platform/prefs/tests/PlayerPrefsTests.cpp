/*
 * Checks that the static PlayerPrefs calls reach whichever store was last given to SetStore, and
 * that SetStore(nullptr) switches to a different, empty memory store.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/prefs/PlayerPrefs.h"

namespace engine {
namespace {

class PlayerPrefsTest : public ::testing::Test {
 protected:
  // The store outlives a test, so the default goes back before the next one runs.
  void TearDown() override { PlayerPrefs::SetStore(nullptr); }
};

TEST_F(PlayerPrefsTest, ForwardsToTheStoreSetAndResetsToAFreshMemoryStore) {
  EXPECT_NE(dynamic_cast<MemoryPreferenceStore*>(PlayerPrefs::Store().get()), nullptr);

  auto store = std::make_shared<MemoryPreferenceStore>();
  PlayerPrefs::SetStore(store);
  PlayerPrefs::SetInt("coins", 10);
  PlayerPrefs::SetFloat("volume", 0.5f);
  PlayerPrefs::SetString("name", "Mira");
  EXPECT_EQ(store->GetInt("coins"), 10);
  EXPECT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Mira");
  // The key holds a string, so an int read gives the caller's default.
  EXPECT_EQ(PlayerPrefs::GetInt("name", -1), -1);
  PlayerPrefs::DeleteKey("coins");
  EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
  EXPECT_TRUE(PlayerPrefs::Save());

  PlayerPrefs::SetStore(nullptr);
  EXPECT_NE(PlayerPrefs::Store(), store);
  EXPECT_FALSE(PlayerPrefs::HasKey("name"));
  PlayerPrefs::DeleteAll();
  // DeleteAll reached the new store only; the old one keeps its value.
  EXPECT_TRUE(store->HasKey("name"));
}

}  // namespace
}  // namespace engine
