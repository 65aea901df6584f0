// The game in its own window (SDL2), as the program sees it: a Console and the way to open one.
#pragma once

#include <memory>

#include "platform/console.hpp"
#include "platform/front_end.hpp"

namespace vorlane {

// The exit status of a program ended by closing its window, as for an interrupt.
inline constexpr int kWindowClosedStatus = 130;

// No window could be opened; what() is the reason.
struct NoDisplay : FrontEndUnavailable {
  using FrontEndUnavailable::FrontEndUnavailable;
};

// Opens the window; throws NoDisplay when there is no display to open it on. The window
// closes (and SDL shuts down) when the console goes. A wait point throws FrontEndLeft when the
// player closes the window (or presses Ctrl+C in it: kWindowClosedStatus, as for an
// interrupt), the display or the window went away, or a signal told the program to stop
// (128 + n).
std::unique_ptr<Console> openWindow(const FrontEndOptions& options);

}  // namespace vorlane
