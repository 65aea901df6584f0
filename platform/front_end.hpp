// The two real ways to show the game. Each runs the whole program on its realisation,
// restores the terminal, starts the companion program when the player leaves, and
// returns the exit status of vorlane.
#pragma once

namespace vorlane {

struct FrontEndOptions {
  bool monochrome = false;    // report a monochrome adapter (--mono, NO_COLOR)
  bool narrowGlyphs = false;  // window: the 8x16 look instead of 9x16
};

int runInTerminal(const FrontEndOptions& options);
int runInWindow(const FrontEndOptions& options);

}  // namespace vorlane
