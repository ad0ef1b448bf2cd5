#pragma once

#include <chrono>
#include <filesystem>
#include <thread>

namespace app {

// The latest moment of the one clock that a run on this data folder may have recorded, kept in the
// folder, so that the clock of the next run starts no earlier: a run that played 900 s in one wall
// second would otherwise be followed by one that starts 899 s before what its records hold. While a run
// plays, the mark is kept a while ahead of the clock, so a killed run still leaves it past every time it
// recorded; a clean stop writes the moment itself.
class ClockMark {
 public:
  using time_point = std::chrono::system_clock::time_point;

  explicit ClockMark(std::filesystem::path file) : _file(std::move(file)) {}
  ~ClockMark() { Settle(); }
  ClockMark(const ClockMark&) = delete;
  ClockMark& operator=(const ClockMark&) = delete;

  // The stored moment rounded up to a whole second; the epoch when none is stored or it cannot be read.
  time_point Latest() const;
  // The run's first lease from `now`, written on a thread of its own: its syncs are the slowest step of
  // a start, and need not hold up the steps that record no time.
  void Begin(time_point now);
  // Returns once the mark begun is in the folder, synced. Called before anything the run plays can
  // record a time, so the mark is ahead of it on disk even through a machine crash.
  void Settle();
  // Called with the clock's reading after each frame: moves the mark on when the clock draws near it.
  void Keep(time_point now);
  // The run stops at `now`.
  void Stop(time_point now);

 private:
  void Write(time_point at);

  std::filesystem::path _file;
  time_point _written{};
  std::thread _writing;
};

}  // namespace app
