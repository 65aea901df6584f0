// The game in the terminal, as the program sees it: a Console and the way to open one.
#pragma once

#include <memory>

#include "platform/console.hpp"
#include "platform/front_end.hpp"

namespace vorlane {

// Takes over the terminal on standard input and output; throws FrontEndUnavailable when they
// are not a terminal, std::runtime_error saying why one cannot be played on. The terminal is
// given back when the console goes. A wait point throws FrontEndLeft when the player
// interrupted (Ctrl-C, status 130), a signal that would end the program came (128 + n) or the
// terminal went away (SIGHUP, input that ended or failed: 129).
std::unique_ptr<Console> openTerminal(const FrontEndOptions& options);

}  // namespace vorlane
