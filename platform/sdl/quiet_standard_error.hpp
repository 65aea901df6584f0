// The libraries behind SDL (audio back-ends, the Wayland client) report what they miss on
// standard error: on a terminal that would land in the middle of the game's screen, and from a
// desktop menu in the user's log, beside the game's own line that says it better. Standard
// error goes to /dev/null while one of these lives; the game's own messages are written after
// its front-end has shut down.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace vorlane::sdl {

class QuietStandardError {
 public:
  QuietStandardError() {
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace vorlane::sdl
