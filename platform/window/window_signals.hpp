// The window's signals: every signal that would end the process ends the game in order
// instead, with status 128 + n as in the terminal. SDL's wait for an event sleeps through
// signals, so an ending signal is also passed down a pipe to a thread of the window's own,
// which wakes the wait with an event. One owner at a time, for as long as the window is open.
#pragma once

#include <thread>

namespace vorlane::window {

class WindowSignals {
 public:
  // Catches the ending signals, setting aside SDL's own handling of SIGINT and SIGTERM (a
  // quit event, which alone would read as a closed window); SDL's video is running.
  WindowSignals();
  // Gives the signals back to SDL's handling (before SDL shuts down, which then puts back
  // what was there before it) and ends the thread.
  ~WindowSignals();
  WindowSignals(const WindowSignals&) = delete;
  WindowSignals& operator=(const WindowSignals&) = delete;

  // Starts the thread that wakes a wait for events on a signal; without it (no thread could
  // be started) the key waits must wake now and then to look.
  void startWaker();
  bool wakerRunning() const { return waker_.joinable(); }

  // The ending signal that came, or 0.
  static int caught();
  // Wakes the wait for events; safe in a signal handler (and Xlib's error handler).
  static void wake();

 private:
  void stopWaker();

  std::thread waker_;
  int wakeWrite_ = -1;
};

}  // namespace vorlane::window
