/*
 * A caught ending signal is stored in a flag, then one byte goes into a pipe. A thread blocked on
 * the read end turns each byte into an SDL user event, which keeps SDL calls out of the handler.
 * The flag is set before the byte is written, so code woken by the event already finds the signal
 * in caught().
 */
#include "platform/window/window_signals.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

#include "platform/ending_signals.hpp"

namespace vorlane::window {
namespace {

volatile std::sig_atomic_t gQuitSignal = 0;
int gWakeWrite = -1;

extern "C" void onEndingSignal(int signal) {
  gQuitSignal = signal;
  WindowSignals::wake();
}

}  // namespace

WindowSignals::WindowSignals() {
  gQuitSignal = 0;
  signals::catchEnding(onEndingSignal, nullptr);
}

WindowSignals::~WindowSignals() {
  signals::restoreEnding();
  stopWaker();
}

int WindowSignals::caught() { return gQuitSignal; }

void WindowSignals::wake() {
  if (gWakeWrite >= 0) {
    // The handler can interrupt code that is about to read errno, so a failed write must not
    // change it.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(gWakeWrite, &byte, 1);
    errno = saved;
  }
}

void WindowSignals::startWaker() {
  int wake[2];
  if (waker_.joinable() || pipe2(wake, O_CLOEXEC) != 0) return;
  try {
    waker_ = std::thread([wakeRead = wake[0]] {
      char byte = 0;
      for (;;) {
        const ssize_t got = read(wakeRead, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got != 1) break;  // the pipe closed: the window is going
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        SDL_PushEvent(&event);
      }
      ::close(wakeRead);
      SDL_TLSCleanup();
    });
  } catch (const std::system_error&) {
    ::close(wake[0]);
    ::close(wake[1]);
    return;
  }
  wakeWrite_ = wake[1];
  gWakeWrite = wake[1];
}

void WindowSignals::stopWaker() {
  if (!waker_.joinable()) return;
  if (gWakeWrite == wakeWrite_) gWakeWrite = -1;
  ::close(wakeWrite_);
  wakeWrite_ = -1;
  waker_.join();
}

}  // namespace vorlane::window
