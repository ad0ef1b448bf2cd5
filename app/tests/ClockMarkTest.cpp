#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "app/ClockMark.h"
#include "platform/engine/tests/TempFolder.h"

namespace {

using std::chrono::seconds;
using Moment = app::ClockMark::time_point;

const Moment kStart{seconds(1'800'000'000)};
constexpr seconds kLease{120};

// What the next run would read from the folder.
Moment Stored(const std::filesystem::path& file) {
  return app::ClockMark(file).Latest();
}

// The first lease is written beside the start-up; whoever waits for it finds it on disk, whole, with no
// temporary file left beside it.
TEST(ClockMarkTest, ABegunLeaseIsInTheFolderOnceSettled) {
  engine::TempFolder folder("kivo-mark");
  const auto file = folder.Path() / "clock";
  app::ClockMark mark(file);
  mark.Begin(kStart);
  mark.Settle();
  EXPECT_EQ(Stored(file), kStart + kLease);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path())) ++entries;
  EXPECT_EQ(entries, 1u);
  // The clock is still far from the lease: nothing to write, and nothing moves.
  mark.Keep(kStart + seconds(5));
  EXPECT_EQ(Stored(file), kStart + kLease);
}

// Writes never overlap: a stop, or a run that ends before it waited, comes after the lease in the file.
TEST(ClockMarkTest, TheLeaseBegunNeverLandsAfterWhatFollowsIt) {
  engine::TempFolder folder("kivo-mark");
  const auto file = folder.Path() / "clock";
  for (int run = 0; run < 5; ++run) {
    const Moment start = kStart + seconds(1000 * run);
    {
      app::ClockMark mark(file);
      mark.Begin(start);
      mark.Stop(start + seconds(3));
    }
    EXPECT_EQ(Stored(file), start + seconds(3)) << "run " << run;
    {
      app::ClockMark mark(file);
      mark.Begin(start + seconds(500));
    }
    EXPECT_EQ(Stored(file), start + seconds(500) + kLease) << "run " << run;
  }
}

}  // namespace
