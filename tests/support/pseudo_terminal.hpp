// A pseudo-terminal for the terminal console's tests: the console gets the terminal side,
// the test types on the keyboard side and reads what was sent to the screen.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace vorlane::testing {

class PseudoTerminal {
 public:
  PseudoTerminal(int columns, int lines) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(lines);
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
    fcntl(master_, F_SETFL, O_NONBLOCK);
  }
  ~PseudoTerminal() {
    closeMaster();
    ::close(slave_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int slave() const { return slave_; }
  // The screen side, non-blocking.
  int master() const { return master_; }
  void type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything the program has sent so far.
  std::string drain() {
    std::string bytes;
    char buffer[4096];
    for (;;) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }
  // Reads until `text` has been sent (or the other side has gone quiet for a second).
  std::string readUntil(const std::string& text) {
    std::string bytes;
    while (bytes.find(text) == std::string::npos) {
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, 1000) <= 0) break;
      bytes += drain();
    }
    return bytes;
  }
  void resize(int columns, int lines) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(lines);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  void closeMaster() {
    if (master_ >= 0) ::close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

}  // namespace vorlane::testing
