// What Xlib does on its own when something goes wrong with the display, set right for the
// game. SDL loads Xlib itself; the handlers are set through the library it loaded.
#pragma once

namespace vorlane::window {

// Before SDL opens the display: a wake-up that SDL sends to a window that has just gone is
// ignored instead of ending the program with status 1.
void ignoreLateWakeUps();

// Once SDL has opened the display: a display that goes away ends the game as a vanished
// terminal does, one line and status 129.
void endLikeAVanishedTerminalWhenTheDisplayDies();

}  // namespace vorlane::window
