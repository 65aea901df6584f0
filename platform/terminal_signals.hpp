// What the signals ask of a terminal game, and the terminal put back in an emergency. The
// handlers only note what came and wake the game's wait (a byte on a pipe); the game acts on
// it at its next wait point. A stop signal that cannot wait (a second one, or one during a
// write to the screen), a fault and std::terminate restore the terminal at once, with nothing
// but async-signal-safe calls, and end the program.
//
// This state is the process's: one TerminalSignals lives at a time, for as long as a terminal
// console does.
#pragma once

#include <functional>
#include <string_view>

namespace vorlane::terminal {

class TerminalSignals {
 public:
  // Catches the signals for the terminal on `terminalFd` and records its modes as the shell
  // left them. Before curses starts, so that it leaves these signals to us. Throws
  // std::runtime_error when the wake pipe cannot be made.
  explicit TerminalSignals(int terminalFd);
  // Puts the handlers back as they were.
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // From now on an emergency writes `restore` (what leaves the terminal's screen and modes
  // as the user's) and the recorded modes back; std::terminate does so too.
  void armEmergencyRestore(std::string_view restore);

  // The signal that asked the program to stop, 0 while none did.
  int stopSignal() const;
  // Whether Ctrl-Z, a continue from outside or a resize came since last asked.
  bool takeSuspend();
  bool takeContinued();
  bool takeResized();

  // A descriptor that turns readable when a signal came, for poll().
  int wakeFd() const;
  void drainWake();

  // Lets `ms` milliseconds pass asleep, woken by every signal: `service` acts on what the
  // signals asked before the sleep and after each wake (it may end the program by throwing).
  void sleepWaking(double ms, const std::function<void()>& service);

  // Stops the process as Ctrl-Z would have without us, until it is continued.
  void stopProcess();

  // Marks a write to the screen: a write the terminal does not take (its output stopped, its
  // reader stalled) must not hold a stop signal off, which then ends the program at once.
  class Writing {
   public:
    Writing();
    ~Writing();
    Writing(const Writing&) = delete;
    Writing& operator=(const Writing&) = delete;
  };

 private:
  int terminalFd_;
};

// While one lives, SIGTTOU is ignored: the terminal's modes can be set back from the
// background, where the shell may already have put the game when it stopped.
class IgnoringTtou {
 public:
  IgnoringTtou();
  ~IgnoringTtou();
  IgnoringTtou(const IgnoringTtou&) = delete;
  IgnoringTtou& operator=(const IgnoringTtou&) = delete;
};

}  // namespace vorlane::terminal
