/*
 * Moves bytes over raw descriptors with poll, read and write, keeping no state between calls.
 * Reading gathers until nothing waits or its bound is reached; writing loops until its view is
 * empty. Both use errno to tell a passing interruption from a final failure.
 */
#include "platform/terminal_io.hpp"

#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vorlane::terminal {

InputRead readWaitingInput(int fd) {
  InputRead result;
  char buffer[kMostBytesPerLook];
  while (result.bytes.size() < kMostBytesPerLook) {
    pollfd input{fd, POLLIN, 0};
    // The zero timeout returns at once, so even a blocking descriptor is read only when poll
    // reports something.
    const int ready = ::poll(&input, 1, 0);
    if (ready == 0 || (ready < 0 && errno == EINTR)) break;
    if (ready < 0 || (input.revents & POLLNVAL) != 0) {
      result.ended = true;
      break;
    }
    // Asks only for the room left: after 4000 bytes, at most 96 more.
    const ssize_t count = ::read(fd, buffer, kMostBytesPerLook - result.bytes.size());
    if (count > 0) {
      result.bytes.append(buffer, static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // End of file (a hang-up), or an error such as EIO from a terminal whose other side closed.
    result.ended = true;
    break;
  }
  return result;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // This wait has no timeout. When a signal interrupts it, revents is still 0 and the loop
      // tries the write again.
      pollfd output{fd, POLLOUT, 0};
      if (::poll(&output, 1, -1) < 0 && errno != EINTR) return false;
      if ((output.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return false;
      continue;
    }
    return false;
  }
  return true;
}

std::string reasonFor(int error) {
  if (error == EMFILE || error == ENFILE) {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    return "too many files are open (the limit, ulimit -n, is " + std::to_string(limit.rlim_cur) + ")";
  }
  return std::strerror(error);
}

}  // namespace vorlane::terminal
