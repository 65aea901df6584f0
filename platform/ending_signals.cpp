/*
 * Installs a handler per signal and keeps the handling each one had before, so that it can be put
 * back. catchEnding fills two tables indexed by signal number, gPrevious and gCaught;
 * restoreEnding and passOnFault read them and clear the flag. An entry of gPrevious means
 * something only while its gCaught flag is set.
 */
#include "platform/ending_signals.hpp"

#include <signal.h>

#include <array>

namespace vorlane::signals {
namespace {

constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// The others whose default action ends the process; the real-time signals are added below.
constexpr int kEnding[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGTRAP, SIGSYS,  SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

std::array<struct sigaction, NSIG> gPrevious{};
std::array<bool, NSIG> gCaught{};

void catchOne(int signal, void (*handler)(int)) {
  // A signal already caught is skipped: catching it twice would store our own handler in gPrevious
  // and lose the one to restore.
  if (signal <= 0 || signal >= NSIG || gCaught[signal]) return;
  struct sigaction current {};
  if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  if (sigaction(signal, &action, &gPrevious[signal]) == 0) gCaught[signal] = true;
}

}  // namespace

void catchEnding(void (*onEnding)(int), void (*onFault)(int)) {
  for (const int signal : kEnding) catchOne(signal, onEnding);
  // SIGRTMIN can be a run-time value, as in glibc, so this range cannot sit in a constexpr table.
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) catchOne(signal, onEnding);
  if (onFault != nullptr) {
    for (const int signal : kFaults) catchOne(signal, onFault);
  }
}

void restoreEnding() {
  for (int signal = 1; signal < NSIG; ++signal) {
    if (!gCaught[signal]) continue;
    sigaction(signal, &gPrevious[signal], nullptr);
    gCaught[signal] = false;
  }
}

void passOnFault(int signal) {
  if (signal > 0 && signal < NSIG && gCaught[signal]) {
    sigaction(signal, &gPrevious[signal], nullptr);
    gCaught[signal] = false;
  } else {
    // With no stored handling to go back to, the default action is set.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
  }
  // Blocked while its handler runs, the signal is delivered again as soon as it returns.
  raise(signal);
}

}  // namespace vorlane::signals
