// The game in its own window (SDL2), as the program sees it: a Console, the way to open
// one, and the ways the window ends the game.
#pragma once

#include <memory>
#include <stdexcept>

#include "platform/console.hpp"
#include "platform/front_end.hpp"

namespace vorlane {

// The exit status of a program ended by closing its window, as for an interrupt.
inline constexpr int kWindowClosedStatus = 130;

// Thrown from a wait point when the player closes the window (or presses Ctrl+C in it), or
// a signal told the program to stop (status 128 + n): the program ends like an interrupt,
// without the companion. Carries the exit status of vorlane.
struct WindowClosed {
  int status = kWindowClosedStatus;
};

// No window could be opened; what() is the reason.
struct NoDisplay : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Opens the window; throws NoDisplay when there is no display to open it on. The window
// closes (and SDL shuts down) when the console goes.
std::unique_ptr<Console> openWindow(const FrontEndOptions& options);

}  // namespace vorlane
