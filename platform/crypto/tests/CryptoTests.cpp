/*
 * Exercises sealing, base64, random identifiers and both key stores, with the file store working
 * on real files in a temporary folder. Sealing is tested by changing one input at a time: the
 * place, the key, the bytes, the length. The file store tests look at modes, sizes and the number
 * of files on disk as well as at the returned keys.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "platform/engine/tests/TempFolder.h"
#include "platform/crypto/KeyStore.h"
#include "platform/crypto/SecretBox.h"
#include "platform/crypto/SecureRandom.h"
#include "platform/engine/Log.h"

using namespace engine;

namespace {

using engine::TempFolder;

// Keeps just the permission bits; if stat fails the zeroed struct yields 0, which matches no
// expected mode.
mode_t ModeOf(const std::filesystem::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

bool SameKey(const SecretKey& a, const SecretKey& b) {
  return std::equal(a.data(), a.data() + 32, b.data());
}

}  // namespace

TEST(SecretBox, SealedValueOpensOnlyWithItsKeyAndPlace) {
  SecretKey key = SecretKey::Random();
  std::string sealed = SecretBox::Seal(key, "token-123", "kivo_platform_UserLoginData._authToken");
  EXPECT_EQ(sealed.find("token-123"), std::string::npos);
  EXPECT_EQ(SecretBox::Open(key, sealed, "kivo_platform_UserLoginData._authToken"), "token-123");

  EXPECT_FALSE(SecretBox::Open(key, sealed, "kivo_platform_UserLoginData._deviceToken"));  // moved elsewhere
  EXPECT_FALSE(SecretBox::Open(SecretKey::Random(), sealed, "kivo_platform_UserLoginData._authToken"));
  std::string altered = sealed;
  // Flips one bit in the last byte, which belongs to the tag.
  altered.back() = static_cast<char>(altered.back() ^ 1);
  EXPECT_FALSE(SecretBox::Open(key, altered, "kivo_platform_UserLoginData._authToken"));
  // Ten bytes cannot hold even the nonce and tag, so this takes the early length check.
  EXPECT_FALSE(SecretBox::Open(key, sealed.substr(0, 10), "kivo_platform_UserLoginData._authToken"));
  // A fresh nonce each time: the same value never seals to the same text.
  EXPECT_NE(SecretBox::Seal(key, "token-123", "x"), SecretBox::Seal(key, "token-123", "x"));
}

TEST(SecretBox, Base64RoundTripsAndRefusesGarbage) {
  // The explicit length is needed because the first byte is zero and would otherwise end the
  // string at once.
  std::string bytes("\x00\x01\xfe\xff abc", 8);
  auto text = SecretBox::ToBase64(bytes);
  EXPECT_EQ(SecretBox::FromBase64(text), bytes);
  EXPECT_FALSE(SecretBox::FromBase64("not base64 !!"));
  EXPECT_EQ(SecretBox::FromBase64(""), "");
}

TEST(SecureRandom, UuidsHaveTheHyphenatedFormAndDoNotRepeat) {
  // The fixed 4 and the [89ab] class match the version and variant bits that NewUuid sets.
  std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    auto id = SecureRandom::NewUuid();
    EXPECT_TRUE(std::regex_match(id, form)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
  EXPECT_EQ(SecureRandom::Hex(16).size(), 32u);
}

TEST(FileKeyStore, MakesAPrivateKeyFileOnceAndReadsItBack) {
  TempFolder temp;
  // Neither "data" nor "keystore" exists yet, so the store has to create both levels.
  auto folder = temp.Path() / "data" / "keystore";
  // Declared outside the block so the key outlives the first store.
  std::optional<SecretKey> first;
  {
    FileKeyStore store(folder);
    first = store.GetOrCreateKey("platform_tokens");
    ASSERT_TRUE(first);
  }
  EXPECT_EQ(ModeOf(folder), 0700u);
  EXPECT_EQ(ModeOf(folder / "platform_tokens.key"), 0600u);
  EXPECT_EQ(std::filesystem::file_size(folder / "platform_tokens.key"), 32u);

  // A new store starts with an empty cache, so the key must come from the file.
  FileKeyStore again(folder);  // a new run
  auto second = again.GetOrCreateKey("platform_tokens");
  ASSERT_TRUE(second);
  EXPECT_TRUE(SameKey(*first, *second));
  auto other = again.GetOrCreateKey("other");
  ASSERT_TRUE(other);
  EXPECT_FALSE(SameKey(*first, *other));
  // Only the key files: no temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 2);
}

TEST(FileKeyStore, ADamagedKeyIsReportedAndNeverReplaced) {
  TempFolder temp;
  auto folder = temp.Path() / "keystore";
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of this statement, so the five bytes are on disk before
  // the store reads them.
  std::ofstream(folder / "k.key") << "short";
  LogCapture log;
  FileKeyStore store(folder);
  EXPECT_FALSE(store.GetOrCreateKey("k"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[KeyStore] a key file is damaged"));
  // Still five bytes: the damaged file was neither overwritten nor extended.
  EXPECT_EQ(std::filesystem::file_size(folder / "k.key"), 5u);
  // Refused by the name check, before any path is built from it.
  EXPECT_FALSE(store.GetOrCreateKey("../escape"));
}

TEST(MemoryKeyStore, KeepsOneKeyPerName) {
  MemoryKeyStore store;
  auto a = store.GetOrCreateKey("a");
  // Asks for the same name again, so a second random key here would fail the comparison.
  auto b = store.GetOrCreateKey("a");
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(SameKey(*a, *b));
}
