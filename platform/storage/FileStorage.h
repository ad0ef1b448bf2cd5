#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Whole-file saves. A write goes to a temporary file in the same folder, is flushed to disk and then
// renamed over the target, so a reader (or the next run after a crash) sees the old file or the new one,
// never half of either. Failures are logged with the "[Storage]" tag and reported by the return value.
class FileStorage {
 public:
  // Replaces `path` with `data`. On failure no temporary file remains and the old file is left as it was,
  // except when only the final flush of the folder failed: the new content is then in place but may not
  // outlive a power cut.
  static bool WriteAtomic(const std::filesystem::path& path, std::string_view data);

  // The whole content of `path`; nullopt when it cannot be read. A file that does not exist is not an
  // error (the first run has no saves) and is not logged.
  static std::optional<std::string> Read(const std::filesystem::path& path);

  // Makes `path` and any missing parents; true when it exists as a folder afterwards.
  static bool MakeFolders(const std::filesystem::path& path);

  // Renames a damaged file (with its "-wal" and "-shm" journal files) to "<file>.corrupt-<UTC time>",
  // keeping every byte for inspection; the new path, or nullopt with `error` set.
  static std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string& error);
};

}  // namespace engine
