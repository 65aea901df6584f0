#include "platform/terminal_signals.hpp"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <stdexcept>
#include <string>

#include "platform/ending_signals.hpp"
#include "platform/terminal_io.hpp"

namespace vorlane::terminal {
namespace {

// What the signal handlers share with the game. One TerminalSignals lives at a time.
volatile std::sig_atomic_t gStopSignal = 0;
volatile std::sig_atomic_t gSuspendWanted = 0;
volatile std::sig_atomic_t gContinued = 0;
volatile std::sig_atomic_t gResized = 0;
// Set while the screen is being written: a write the terminal does not take (its output
// stopped, its reader stalled) would hold a stop signal off for ever.
volatile std::sig_atomic_t gWritingScreen = 0;
int gWakeRead = -1;
int gWakeWrite = -1;
int gTerminalFd = -1;
termios gShellModes{};
bool gHaveShellModes = false;
char gRestoreSequence[256];
std::size_t gRestoreLength = 0;

struct sigaction gSavedSuspend;
struct sigaction gSavedContinue;
struct sigaction gSavedResize;
std::terminate_handler gSavedTerminate = nullptr;
bool gTerminateArmed = false;

void wake() {
  const int saved = errno;
  if (gWakeWrite >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(gWakeWrite, &byte, 1);
  }
  errno = saved;
}

// The terminal as the shell left it, with nothing but async-signal-safe calls: for a
// stop signal that cannot wait for the game to end in order, for a fault and for
// std::terminate. Output the terminal has not taken is dropped and output stopped by
// Ctrl-S resumes, and the restoring bytes are written without waiting, so a stalled
// terminal cannot hold the end up.
void emergencyRestore() {
  if (gTerminalFd < 0) return;
  const int fd = gTerminalFd;
  tcflush(fd, TCOFLUSH);
  tcflow(fd, TCOON);
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  if (gWritingScreen != 0) {
    // Cancels a control sequence the interrupted write left half sent.
    [[maybe_unused]] const ssize_t cancel = write(fd, "\x18", 1);
  }
  [[maybe_unused]] const ssize_t written = write(fd, gRestoreSequence, gRestoreLength);
  if (flags >= 0) fcntl(fd, F_SETFL, flags);
  if (gHaveShellModes) tcsetattr(fd, TCSANOW, &gShellModes);
}

[[noreturn]] void endAtOnce(int signal) {
  emergencyRestore();
  _exit(signals::exitStatusFor(signal));
}

extern "C" void onStopSignal(int signal) {
  // A second signal while the first is handled, or any during a write to the screen,
  // ends the program here.
  if (gStopSignal != 0 || gWritingScreen != 0) endAtOnce(signal);
  gStopSignal = signal;
  wake();
}

extern "C" void onFault(int signal) {
  emergencyRestore();
  signals::passOnFault(signal);
}

extern "C" void onSuspend(int) {
  gSuspendWanted = 1;
  wake();
}

extern "C" void onContinue(int) {
  gContinued = 1;
  wake();
}

extern "C" void onResize(int) {
  gResized = 1;
  wake();
}

void installHandler(int signal, void (*handler)(int), struct sigaction* saved) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait in poll() ends when a signal comes
  sigaction(signal, &action, saved);
}

}  // namespace

TerminalSignals::TerminalSignals(int terminalFd) : terminalFd_(terminalFd) {
  gStopSignal = 0;
  gSuspendWanted = 0;
  gContinued = 0;
  gResized = 0;
  gWritingScreen = 0;
  gRestoreLength = 0;
  gHaveShellModes = tcgetattr(terminalFd, &gShellModes) == 0;
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot start: " + reasonFor(errno));
  gWakeRead = wake[0];
  gWakeWrite = wake[1];
  signals::catchEnding(onStopSignal, onFault);
  installHandler(SIGTSTP, onSuspend, &gSavedSuspend);
  installHandler(SIGCONT, onContinue, &gSavedContinue);
  installHandler(SIGWINCH, onResize, &gSavedResize);
}

TerminalSignals::~TerminalSignals() {
  if (gTerminateArmed) std::set_terminate(gSavedTerminate);
  gTerminateArmed = false;
  signals::restoreEnding();
  sigaction(SIGTSTP, &gSavedSuspend, nullptr);
  sigaction(SIGCONT, &gSavedContinue, nullptr);
  sigaction(SIGWINCH, &gSavedResize, nullptr);
  gRestoreLength = 0;
  gTerminalFd = -1;
  ::close(gWakeRead);
  ::close(gWakeWrite);
  gWakeRead = -1;
  gWakeWrite = -1;
}

void TerminalSignals::armEmergencyRestore(std::string_view restore) {
  gRestoreLength = std::min(restore.size(), sizeof gRestoreSequence);
  std::copy_n(restore.data(), gRestoreLength, gRestoreSequence);
  gTerminalFd = terminalFd_;
  if (!gTerminateArmed) {
    gSavedTerminate = std::set_terminate([] {
      emergencyRestore();
      std::abort();
    });
    gTerminateArmed = true;
  }
}

int TerminalSignals::stopSignal() const { return gStopSignal; }

bool TerminalSignals::takeSuspend() {
  const bool wanted = gSuspendWanted != 0;
  gSuspendWanted = 0;
  return wanted;
}

bool TerminalSignals::takeContinued() {
  const bool continued = gContinued != 0;
  gContinued = 0;
  return continued;
}

bool TerminalSignals::takeResized() {
  const bool resized = gResized != 0;
  gResized = 0;
  return resized;
}

int TerminalSignals::wakeFd() const { return gWakeRead; }

void TerminalSignals::drainWake() {
  char buffer[64];
  while (read(gWakeRead, buffer, sizeof buffer) > 0) {
  }
}

void TerminalSignals::sleepWaking(double ms, const std::function<void()>& service) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
  for (;;) {
    service();
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd wake{gWakeRead, POLLIN, 0};
    if (::poll(&wake, 1, static_cast<int>(left)) > 0) drainWake();
  }
  // Whatever is left of the last millisecond.
  const auto rest = deadline - Clock::now();
  if (rest > Clock::duration::zero()) {
    timespec ts{0, static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(rest).count())};
    nanosleep(&ts, nullptr);
  }
}

void TerminalSignals::stopProcess() {
  struct sigaction mine {};
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(SIGTSTP, &standard, &mine);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &mine, nullptr);
  gContinued = 0;  // the continue that ended this stop asks nothing more
}

TerminalSignals::Writing::Writing() { gWritingScreen = 1; }
TerminalSignals::Writing::~Writing() { gWritingScreen = 0; }

namespace {
struct sigaction gSavedTtou;
}  // namespace

IgnoringTtou::IgnoringTtou() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGTTOU, &ignore, &gSavedTtou);
}

IgnoringTtou::~IgnoringTtou() { sigaction(SIGTTOU, &gSavedTtou, nullptr); }

}  // namespace vorlane::terminal
