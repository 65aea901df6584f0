// SDL's video, started on a display the environment names and stopped with nothing of SDL
// left behind.
#pragma once

namespace vorlane::window {

struct Video {
  bool onX11 = false;  // DISPLAY names an X display
};

// Starts SDL's video. Left to itself SDL falls back to an invisible off-screen display, and
// the game would run where nobody sees it; it also tries a Wayland display that was never
// named, whose library then complains on stderr. Only the displays the environment names are
// tried, or without a desktop the console's own; a variable set but empty names nothing.
// Throws NoDisplay, with the reason in one line, when there is none to open a window on.
Video startVideo();

// SDL keeps state of its own (hints, the event queue) until SDL_Quit: the last subsystem to
// go frees it, so nothing of SDL outlives the window.
void quitVideo();

}  // namespace vorlane::window
