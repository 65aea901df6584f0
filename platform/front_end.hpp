// What every front-end of the program shares with it: what the user chose on the command line
// for the way the game is shown, and the two ways a front-end hands the program back besides
// the game's own end (ProgramEnded, platform/console.hpp).
#pragma once

#include <stdexcept>

namespace vorlane {

struct FrontEndOptions {
  bool monochrome = false;    // report a monochrome adapter (--mono, NO_COLOR)
  bool narrowGlyphs = false;  // window: the 8x16 look instead of 9x16
  bool aspect = false;        // window: the 4:3 shape a monitor of the time gave the picture
  int scale = 0;              // window: the whole scale it opens at; 0 chooses from the display
};

// Thrown from a wait point when the front-end ends the program itself: the player interrupted
// (Ctrl-C, a window closed), a signal asked it to stop (128 + n after signal n) or the
// terminal or display went away. Carries the exit status of vorlane; the companion is not
// started.
struct FrontEndLeft {
  int status;
};

// Thrown by a front-end's open function when it cannot be played here (no terminal, no
// display); what() says why, and the program adds how to play another way.
struct FrontEndUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace vorlane
