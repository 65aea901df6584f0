#include "platform/test_aids.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// A web page has no set-id copies.
const char* testAidVariable(const char* name) {
#if defined(__EMSCRIPTEN__)
  return std::getenv(name);
#else
  return secure_getenv(name);
#endif
}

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
int openAidFile(const char*, std::string& problem) {
  problem.clear();
  return -1;
}
KeyWaitLog::KeyWaitLog(const char*) {}
KeyWaitLog::~KeyWaitLog() = default;
void KeyWaitLog::noteWait() { ++waits_; }
#else
namespace {

// What a status found standing at a name is when it is not a regular file, in words; empty for
// a regular file.
std::string kindOtherThanFile(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return {};
  if (S_ISLNK(status.st_mode)) return "a symbolic link";
  if (S_ISFIFO(status.st_mode)) return "a FIFO";
  if (S_ISDIR(status.st_mode)) return "a directory";
  if (S_ISSOCK(status.st_mode)) return "a socket";
  return "a device";
}

}  // namespace

int openAidFile(const char* path, std::string& problem) {
  problem.clear();
  if (path == nullptr || path[0] == '\0') return -1;
  const std::string named = path;
  struct stat status {};
  // Nothing but a regular file is opened at all: opening a FIFO waits for its reader, and a
  // device may act on being opened.
  if (lstat(path, &status) == 0 && !kindOtherThanFile(status).empty()) {
    problem = named + " is " + kindOtherThanFile(status) + ", not a regular file";
    return -1;
  }
  // What was checked may be swapped before the open: the open itself follows no link and
  // waits for no reader, and what it opened is checked again.
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int error = errno;
    problem = named + (error == ELOOP ? std::string(" is a symbolic link, not a regular file")
                       : error == ENXIO ? std::string(" is not a regular file")
                                        : ": " + std::string(std::strerror(error)));
    return -1;
  }
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1) {
    problem = named + (S_ISREG(status.st_mode) && status.st_nlink > 1 ? " has other names (hard links)"
                                                                      : " is not a regular file");
    close(fd);
    return -1;
  }
  return fd;
}

KeyWaitLog::KeyWaitLog(const char* path) { fd_ = openAidFile(path, problem_); }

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
  static KeyWaitLog log(testAidVariable("VORLANE_KEY_WAITS"));
  [[maybe_unused]] static const bool said = [] {
    if (!log.problem().empty()) std::fprintf(stderr, "vorlane: no key waits are noted: %s\n", log.problem().c_str());
    return true;
  }();
  return log;
}

}  // namespace vorlane
