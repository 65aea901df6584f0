// The game in the terminal, as the program sees it: a Console, the way to open one, and the
// way the terminal ends the game.
#pragma once

#include <memory>

#include "platform/console.hpp"
#include "platform/front_end.hpp"

namespace vorlane {

// Thrown from a wait point when the player interrupted (Ctrl-C), the program was told to
// stop (SIGTERM, SIGQUIT or any other signal that would end it) or the terminal went away
// (SIGHUP, input that ended or failed). Carries the exit status of vorlane, 128 + n after
// signal n.
struct TerminalLeft {
  int status = 0;
};

// Takes over the terminal on standard input and output; throws std::runtime_error saying
// why it cannot be played on. The terminal is given back when the console goes.
std::unique_ptr<Console> openTerminal(const FrontEndOptions& options);

}  // namespace vorlane
