/*
 * Puts FileStorage to work on real files in a temporary folder that is made for each test and
 * removed after it. Names lists that folder, which shows whether a write left its temporary file
 * behind, and LogCapture tells whether a failure was logged. Failures come from real obstacles: a
 * folder as the target, a missing parent, a file in the way, a size limit in a forked child.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/storage/FileStorage.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class FileStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's in place, so the string must be writable and
    // holds the folder's path afterwards.
    std::string pattern = (fs::temp_directory_path() / "kivo-storage-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    _folder = pattern;
  }
  void TearDown() override { fs::remove_all(_folder); }

  // Everything in the folder, so a leftover temporary file shows up.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(_folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path _folder;
};

TEST_F(FileStorageTest, WriteThenReadRoundTripsAnyBytesAndOverwrites) {
  const fs::path file = _folder / "save.json";
  // The explicit length keeps the bytes after the zero byte.
  const std::string binary("a\0b\xff\n", 5);
  // The empty string must read back as empty, not as absent, and 1 << 20 bytes take more than one
  // pass through the 64 KiB read buffer.
  for (const std::string& content : {std::string("{\"level\":3}"), std::string(), binary, std::string(1 << 20, 'x')}) {
    ASSERT_TRUE(FileStorage::WriteAtomic(file, content));
    EXPECT_EQ(FileStorage::Read(file), content);
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"save.json"});
}

TEST_F(FileStorageTest, ReadOfMissingFileIsAbsentWithoutError) {
  LogCapture log;
  EXPECT_EQ(FileStorage::Read(_folder / "none.json"), std::nullopt);
  EXPECT_FALSE(log.Contains(LogLevel::Error, "[Storage]"));
}

TEST_F(FileStorageTest, ReadOfFolderFailsWithError) {
  LogCapture log;
  EXPECT_EQ(FileStorage::Read(_folder), std::nullopt);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Storage] cannot read"));
}

TEST_F(FileStorageTest, FailedWriteKeepsTargetAndLeavesNoTemporaryFile) {
  // The target is a folder: the rename fails after the temporary file was written in full.
  const fs::path target = _folder / "save.json";
  fs::create_directory(target);
  LogCapture log;
  EXPECT_FALSE(FileStorage::WriteAtomic(target, "new"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[Storage] cannot write"));
  EXPECT_TRUE(fs::is_directory(target));
  EXPECT_EQ(Names(), std::vector<std::string>{"save.json"});

  // A missing folder fails at the first step.
  EXPECT_FALSE(FileStorage::WriteAtomic(_folder / "missing" / "save.json", "new"));
}

TEST_F(FileStorageTest, WriteFailingHalfwayKeepsOldContent) {
  const fs::path file = _folder / "save.json";
  ASSERT_TRUE(FileStorage::WriteAtomic(file, "old"));

  // A file size limit makes write() fail part-way, even for root. The limit is set in a child so this
  // process keeps its own.
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal ends a process that passes the limit; ignored, it lets write return
    // an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    // Of the 65536 bytes, the first write can take 4096 and the next one fails, so the save breaks
    // off with a partial temporary file.
    rlimit limit{4096, 4096};
    // Exit code 2 marks a limit that could not be set, 1 a write that went through and 0 the
    // expected failure. _exit skips the exit handlers the child inherited.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(2);
    bool written = FileStorage::WriteAtomic(file, std::string(64 * 1024, 'n'));
    ::_exit(written ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed";
  EXPECT_EQ(FileStorage::Read(file), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"save.json"});
}

TEST_F(FileStorageTest, MakeFoldersMakesParentsAndRefusesAFileInTheWay) {
  const fs::path nested = _folder / "a" / "b" / "c";
  EXPECT_TRUE(FileStorage::MakeFolders(nested));
  EXPECT_TRUE(fs::is_directory(nested));
  EXPECT_TRUE(FileStorage::MakeFolders(nested));

  std::ofstream(_folder / "file") << "x";
  LogCapture log;
  EXPECT_FALSE(FileStorage::MakeFolders(_folder / "file"));
  // Here the file stands where a parent folder is needed.
  EXPECT_FALSE(FileStorage::MakeFolders(_folder / "file" / "sub"));
  EXPECT_EQ(log.Count("[Storage] cannot make folder"), 2u);
}

}  // namespace
}  // namespace engine
