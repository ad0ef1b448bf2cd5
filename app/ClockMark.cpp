#include "app/ClockMark.h"

#include <charconv>
#include <string>

#include "platform/engine/Log.h"
#include "platform/storage/FileStorage.h"

namespace app {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// How far ahead of the clock the mark is written while a run plays, and how near the clock may come
// before it is written again: a few writes for a whole order played on simulated time.
constexpr seconds kLease{120};
constexpr seconds kMargin{10};

int64_t UnixMilliseconds(ClockMark::time_point at) {
  return std::chrono::duration_cast<milliseconds>(at.time_since_epoch()).count();
}

}  // namespace

ClockMark::time_point ClockMark::Latest() const {
  const auto text = engine::FileStorage::Read(_file);
  if (!text) return {};
  int64_t ms = 0;
  const char* end = text->data() + text->size();
  auto [p, ec] = std::from_chars(text->data(), end, ms);
  if (ec != std::errc() || (p != end && *p != '\n') || ms < 0) {
    engine::Log::Warning("[APP] the clock mark " + _file.string() + " cannot be read; it is written anew");
    return {};
  }
  return std::chrono::ceil<seconds>(time_point(milliseconds(ms)));
}

void ClockMark::Begin(time_point now) {
  Settle();
  _written = now + kLease;
  _writing = std::thread([file = _file, text = std::to_string(UnixMilliseconds(_written)) + "\n"] {
    engine::FileStorage::WriteAtomic(file, text);
  });
}

void ClockMark::Settle() {
  if (_writing.joinable()) _writing.join();
}

void ClockMark::Keep(time_point now) {
  Settle();
  if (now + kMargin < _written) return;
  Write(now + kLease);
}

void ClockMark::Stop(time_point now) {
  Settle();
  Write(now);
}

void ClockMark::Write(time_point at) {
  // A failed write (a read-only folder) is logged once per lease, not retried every frame.
  _written = at;
  engine::FileStorage::WriteAtomic(_file, std::to_string(UnixMilliseconds(at)) + "\n");
}

}  // namespace app
