#include "platform/test_aids.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vorlane {
namespace {

bool isTimeOfDay(const std::string& text) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  for (const int i : {0, 1, 3, 4, 6, 7}) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return text.substr(0, 2) <= "23" && text[3] <= '5' && text[6] <= '5';
}

}  // namespace

FixedClock::FixedClock(const char* value) {
  if (value == nullptr) return;
  const std::string text = value;
  if (!text.empty() && text.back() == ',') return;
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    const std::string time = text.substr(at, comma - at);
    if (!isTimeOfDay(time)) {
      times_.clear();
      return;
    }
    times_.push_back(time);
    at = comma + 1;
  }
}

std::optional<std::string> FixedClock::next() {
  if (times_.empty()) return std::nullopt;
  const std::string& time = times_[reads_ < times_.size() ? reads_ : times_.size() - 1];
  ++reads_;
  return time;
}

// A web page has no files to append to (its tests read the page's probe instead), and the
// file calls would bring the runtime's whole file system into the page: there the log is
// never active.
#if defined(__EMSCRIPTEN__)
KeyWaitLog::KeyWaitLog(const char*) {}
KeyWaitLog::~KeyWaitLog() = default;
void KeyWaitLog::noteWait() { ++waits_; }
#else
KeyWaitLog::KeyWaitLog(const char* path) {
  if (path != nullptr && path[0] != '\0') fd_ = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

KeyWaitLog::~KeyWaitLog() {
  if (fd_ >= 0) close(fd_);
}

void KeyWaitLog::noteWait() {
  if (fd_ < 0) return;
  const std::string line = "wait " + std::to_string(++waits_) + "\n";
  // One write of one short line: a reader never sees half of it.
  [[maybe_unused]] const ssize_t written = write(fd_, line.data(), line.size());
}
#endif

FixedClock& environmentClock() {
  static FixedClock clock(std::getenv("VORLANE_TIME_OF_DAY"));
  return clock;
}

KeyWaitLog& environmentKeyWaitLog() {
  static KeyWaitLog log(std::getenv("VORLANE_KEY_WAITS"));
  return log;
}

}  // namespace vorlane
