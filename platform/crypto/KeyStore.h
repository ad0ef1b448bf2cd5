#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/crypto/SecretBox.h"

namespace engine {

// Protected storage of secret keys by name. The file store below serves this build; a platform
// keystore (Android Keystore, iOS Keychain) can take its place behind the same interface.
class IKeyStore {
 public:
  virtual ~IKeyStore() = default;
  // The key stored under `name`; a new random key is made and stored first when there is none.
  // nullopt when the key can neither be read nor stored (callers then keep nothing secret).
  virtual std::optional<SecretKey> GetOrCreateKey(std::string_view name) = 0;
};

// Keys as files of their own ("<name>.key", mode 0600) in a folder of their own (mode 0700), apart from
// the preference store. A key file is created once and never overwritten: values sealed with it stay
// readable. Thread-safe; also safe against a second process creating the same key at the same time.
class FileKeyStore final : public IKeyStore {
 public:
  explicit FileKeyStore(std::filesystem::path folder);
  std::optional<SecretKey> GetOrCreateKey(std::string_view name) override;
  const std::filesystem::path& Folder() const { return _folder; }

 private:
  std::optional<SecretKey> Read(const std::filesystem::path& file, bool& exists);
  std::optional<SecretKey> Create(const std::filesystem::path& file);

  std::filesystem::path _folder;
  std::mutex _mutex;
  std::map<std::string, SecretKey, std::less<>> _cache;
};

// Keys for the life of the process; for tests.
class MemoryKeyStore final : public IKeyStore {
 public:
  std::optional<SecretKey> GetOrCreateKey(std::string_view name) override;

 private:
  std::mutex _mutex;
  std::map<std::string, SecretKey, std::less<>> _keys;
};

}  // namespace engine
