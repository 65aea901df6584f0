// What the user chose on the command line for the way the game is shown.
#pragma once

namespace vorlane {

struct FrontEndOptions {
  bool monochrome = false;    // report a monochrome adapter (--mono, NO_COLOR)
  bool narrowGlyphs = false;  // window: the 8x16 look instead of 9x16
  bool aspect = false;        // window: the 4:3 shape a monitor of the time gave the picture
  int scale = 0;              // window: the whole scale it opens at; 0 chooses from the display
};

}  // namespace vorlane
