// The game told line by line, for screen readers and braille displays and over SSH, as the
// program sees it: a Console and the way to open one.
#pragma once

#include <memory>

#include "platform/console.hpp"
#include "platform/front_end.hpp"

namespace vorlane {

// Tells the game on standard output, a sentence a line, and reads its keys from standard
// input: as typed when that is a terminal (whose modes are given back when the console goes),
// else one key a line. A wait point throws FrontEndLeft when the player interrupted (Ctrl-C,
// status 130), a signal that would end the program came (128 + n) or the input ended (129).
std::unique_ptr<Console> openLines(const FrontEndOptions& options);

}  // namespace vorlane
