/*
 * Hands out secret keys by name, from files or from memory. The file store looks in its cache,
 * then checks the name and folder, then reads the key file, and creates one only when the read
 * found no file. Creation writes a temporary file in full before linking it to the final name, so
 * a reader never meets a half-written key. Each store holds one mutex for the whole lookup, so
 * threads sharing a store cannot create the same key twice.
 */
#include "platform/crypto/KeyStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "platform/crypto/SecureRandom.h"
#include "platform/engine/Log.h"

namespace engine {
namespace {

// The name becomes part of a file name, so slashes are refused and a leading dot is too, which
// rules out "..", "../escape" and hidden files. The cast matters because isalnum is undefined for
// negative char values.
bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
  return name.front() != '.';
}

// Reads errno, so call it before another call can change that.
void Warn(std::string_view what, const std::filesystem::path& path) {
  Log::Error("[KeyStore] " + std::string(what) + ": " + path.string() + " (" + std::strerror(errno) + ")");
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    // write may take fewer bytes than asked: if 20 of 32 go out, the next round sends the
    // remaining 12 from data + 20.
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Makes the folder (0700) when missing; an existing folder of ours is narrowed to 0700.
bool EnsureFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  // The error is ignored here because a missing parent makes the mkdir below fail and be reported.
  std::filesystem::create_directories(folder.parent_path(), ec);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    Warn("cannot make the key folder", folder);
    return false;
  }
  struct stat st {};
  // lstat does not follow links, so a symbolic link in the folder's place is refused even if it
  // points to a folder.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    Warn("the key folder is not a folder", folder);
    return false;
  }
  // 077 selects the group and other bits: 0755 leaves 055, so the mode is narrowed, while 0700
  // leaves 0.
  if ((st.st_mode & 077) != 0 && st.st_uid == ::geteuid()) ::chmod(folder.c_str(), 0700);
  return true;
}

}  // namespace

FileKeyStore::FileKeyStore(std::filesystem::path folder) : _folder(std::move(folder)) {}

std::optional<SecretKey> FileKeyStore::GetOrCreateKey(std::string_view name) {
  std::lock_guard lock(_mutex);
  // Can precede the name check because only names that passed it are ever cached.
  if (auto it = _cache.find(name); it != _cache.end()) return it->second;
  if (!ValidName(name)) {
    Log::Error("[KeyStore] invalid key name");
    return std::nullopt;
  }
  if (!EnsureFolder(_folder)) return std::nullopt;
  auto file = _folder / (std::string(name) + ".key");
  bool exists = false;
  auto key = Read(file, exists);
  // A file that exists but cannot be used leaves the key empty, and that failure is not cached, so
  // a later call tries again.
  if (!key && !exists) key = Create(file);
  if (key) _cache.emplace(std::string(name), *key);
  return key;
}

std::optional<SecretKey> FileKeyStore::Read(const std::filesystem::path& file, bool& exists) {
  int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // Only ENOENT means the key is missing. Any other failure, such as a refused symbolic link or
    // denied access, must count as existing or the caller would make a new key.
    exists = errno != ENOENT;
    if (exists) Warn("cannot open a key file", file);
    return std::nullopt;
  }
  exists = true;
  // One byte more than a key, so an overlong file shows: a 40-byte file fills all 33 bytes and
  // fails the size check.
  std::array<uint8_t, SecretKey::kSize + 1> buffer{};
  size_t got = 0;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  while (ok && got < buffer.size()) {
    ssize_t n = ::read(fd, buffer.data() + got, buffer.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (ok && (st.st_mode & 077) != 0) ::fchmod(fd, 0600);
  ::close(fd);
  if (!ok || got != SecretKey::kSize) {
    // Never replaced: values sealed with the lost key stay unreadable either way, and a new key
    // here would hide the damage.
    Log::Error("[KeyStore] a key file is damaged: " + file.string());
    return std::nullopt;
  }
  std::array<uint8_t, SecretKey::kSize> bytes{};
  std::memcpy(bytes.data(), buffer.data(), bytes.size());
  SecretKey key(bytes);
  std::memset(buffer.data(), 0, buffer.size());
  std::memset(bytes.data(), 0, bytes.size());
  return key;
}

std::optional<SecretKey> FileKeyStore::Create(const std::filesystem::path& file) {
  SecretKey key = SecretKey::Random();
  auto temp = file;
  // Stays in the key's own folder because link() cannot cross file systems.
  temp += ".tmp-" + SecureRandom::Hex(6);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    Warn("cannot create a key file", temp);
    return std::nullopt;
  }
  // The data is synced before the final name exists, so a crash cannot leave that name on
  // unwritten contents.
  bool ok = WriteAll(fd, key.data(), SecretKey::kSize) && ::fsync(fd) == 0;
  ::close(fd);
  // link() never replaces: when another process made the key first, use that one.
  if (ok && ::link(temp.c_str(), file.c_str()) != 0) {
    ok = false;
    if (errno == EEXIST) {
      ::unlink(temp.c_str());
      bool exists = false;
      return Read(file, exists);
    }
    Warn("cannot store a key file", file);
  }
  ::unlink(temp.c_str());
  if (!ok) return std::nullopt;
  // Syncing the folder makes the new name itself durable; failing to open it does not fail the
  // call.
  if (int dir = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return key;
}

std::optional<SecretKey> MemoryKeyStore::GetOrCreateKey(std::string_view name) {
  std::lock_guard lock(_mutex);
  auto it = _keys.find(name);
  // Takes any name, as no file is involved; emplace returns an iterator and a flag, and first is
  // the iterator to the new entry.
  if (it == _keys.end()) it = _keys.emplace(std::string(name), SecretKey::Random()).first;
  return it->second;
}

}  // namespace engine
