/*
 * Builds whole-file saves and reads on POSIX calls. WriteAtomic sends its data through a chain: a
 * fresh temporary file, WriteAll, fsync, close, rename, then SyncFolder. Up to the rename, the
 * first step that fails leaves its errno in one variable, and the later steps except the close are
 * skipped on the way to the clean-up. Descriptors are held in FileHandle, so early returns close
 * them too. The only state kept between calls is the counter behind the temporary names.
 */
#include "platform/storage/FileStorage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>

#include "platform/engine/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

void LogFailure(std::string_view what, const fs::path& path, std::string_view reason) {
  Log::Error("[Storage] " + std::string(what) + " " + path.string() + ": " + std::string(reason));
}

// Closes a descriptor on every path out of a function.
class FileHandle {
 public:
  explicit FileHandle(int fd) : _fd(fd) {}
  ~FileHandle() { Close(); }
  // A copy would close the same descriptor a second time, perhaps after the number had gone to
  // another file.
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  int Get() const { return _fd; }
  bool Valid() const { return _fd >= 0; }
  // Returns the errno of a failed close, 0 on success.
  int Close() {
    if (_fd < 0) return 0;
    int rc = ::close(_fd);
    // Forgetting the number makes a second Close, such as the one from the destructor, do nothing.
    _fd = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int _fd;
};

// write may take only part of the data, so the view is cut by what was taken and the loop goes on;
// a call broken off by a signal is tried again. On failure, part of the data may already be in the
// file.
bool WriteAll(int fd, std::string_view data, int& error) {
  while (!data.empty()) {
    ssize_t written = ::write(fd, data.data(), data.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

bool SyncFolder(const fs::path& folder, int& error) {
  FileHandle dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.Valid() || ::fsync(dir.Get()) != 0) {
    error = errno;
    return false;
  }
  return true;
}

// A name no other writer in this or another process picks at the same moment.
fs::path TemporaryPath(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  // For save.json in process 42 the first name is .save.json.tmp-42-0. It stays in the target's
  // folder because rename cannot cross file systems.
  std::string name(".");
  name += target.filename().string();
  name += ".tmp-";
  name += std::to_string(::getpid());
  name += '-';
  name += std::to_string(counter.fetch_add(1, std::memory_order_relaxed));
  return target.parent_path() / name;
}

}  // namespace

bool FileStorage::WriteAtomic(const fs::path& path, std::string_view data) {
  if (path.filename().empty()) {
    LogFailure("cannot write", path, "not a file name");
    return false;
  }
  // A bare name such as save.json has no parent path; "." gives SyncFolder a folder to open.
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temp = TemporaryPath(path);
    // O_EXCL refuses a name that exists, for example one left by an earlier process with the same
    // id, and the loop then takes the next number. Any other error ends the loop at once.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    LogFailure("cannot write", path, ErrnoText(errno));
    return false;
  }
  FileHandle file(fd);

  int error = 0;
  bool ok = WriteAll(file.Get(), data, error);
  // The data has to be on disk before the rename; otherwise a power cut could leave the new name
  // on an empty or partial file.
  if (ok && ::fsync(file.Get()) != 0) {
    error = errno;
    ok = false;
  }
  if (int closeError = file.Close(); ok && closeError != 0) {
    error = closeError;
    ok = false;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    error = errno;
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    LogFailure("cannot write", path, ErrnoText(error));
    return false;
  }
  // The rename itself lives in the folder; without this a power cut could bring the old file back.
  if (!SyncFolder(folder, error)) {
    LogFailure("wrote but could not flush the folder of", path, ErrnoText(error));
    return false;
  }
  return true;
}

std::optional<std::string> FileStorage::Read(const fs::path& path) {
  // Without O_NONBLOCK the open of a FIFO waits for a writer that may never come; the check below then
  // refuses it.
  FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file.Valid()) {
    if (errno != ENOENT) LogFailure("cannot read", path, ErrnoText(errno));
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    LogFailure("cannot read", path, S_ISDIR(info.st_mode) ? "it is a folder" : "not a regular file");
    return std::nullopt;
  }
  std::string content;
  content.reserve(static_cast<size_t>(info.st_size));
  char buffer[64 * 1024];
  for (;;) {
    ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      LogFailure("cannot read", path, ErrnoText(errno));
      return std::nullopt;
    }
    content.append(buffer, static_cast<size_t>(got));
  }
  return content;
}

bool FileStorage::MakeFolders(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  std::error_code statusError;
  // The state on disk decides, not the error code, so a folder that already exists counts as
  // success.
  if (fs::is_directory(path, statusError)) return true;
  LogFailure("cannot make folder", path, ec ? ec.message() : "a file is in the way");
  return false;
}

std::optional<fs::path> FileStorage::MoveAside(const fs::path& file, std::string& error) {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stampText[32];
  std::strftime(stampText, sizeof stampText, "%Y%m%dT%H%M%SZ", &utc);
  auto withSuffix = [](const fs::path& path, std::string_view suffix) {
    fs::path result = path;
    result += std::string(suffix);
    return result;
  };
  const std::string stamp = std::string(".corrupt-") + stampText;
  fs::path aside = withSuffix(file, stamp);
  std::error_code ec;
  // Two moves within one second would share a stamp, so the second name gets -2 and the third -3;
  // rename would otherwise replace the earlier copy.
  for (int n = 2; fs::exists(aside, ec); ++n) aside = withSuffix(file, stamp + "-" + std::to_string(n));
  fs::rename(file, aside, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  for (const char* journal : {"-wal", "-shm"}) {
    const fs::path from = withSuffix(file, journal);
    if (fs::exists(from, ec)) fs::rename(from, withSuffix(aside, journal), ec);
    // A journal that cannot be moved does not undo the main move: the new path is still returned,
    // with the reason added to error.
    if (ec) error += "could not move " + from.string() + ": " + ec.message() + "; ";
  }
  return aside;
}

}  // namespace engine
