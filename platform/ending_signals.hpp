// The signals whose default action would end the process. The real front-ends catch them all
// while the game runs, so that every one ends the game in order (the terminal restored, the
// exit status 128 + n) instead of killing it with the terminal left raw. Faults are apart:
// the program cannot go on after one, so their handler restores what it can at once and then
// hands the fault on.
#pragma once

namespace vorlane::signals {

// Catches the signals until restoreEnding(): `onEnding` gets those the program can go on
// after (it should note the signal and let the game end), `onFault` (when given) gets SIGSEGV,
// SIGBUS, SIGFPE, SIGILL and SIGABRT and ends with passOnFault. A signal the user's shell
// ignores, as nohup does SIGHUP, stays ignored. Handlers run without SA_RESTART, so a wait
// in poll() ends when a signal comes.
void catchEnding(void (*onEnding)(int), void (*onFault)(int));
void restoreEnding();

// For a fault handler: gives the signal back to the handling it had before and raises it
// again, so it ends the process as it would have (a core dump, a sanitizer's report).
void passOnFault(int signal);

inline constexpr int exitStatusFor(int signal) { return 128 + signal; }

}  // namespace vorlane::signals
