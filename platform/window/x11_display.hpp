// What the window asks of X itself, through the Xlib that SDL loaded: what Xlib does on its
// own when something goes wrong with the display, set right for the game, and the size the
// window really has where SDL's own idea of it can be wrong.
#pragma once

#include <optional>

#include "platform/frame_scale.hpp"

namespace vorlane::window {

// Before SDL opens the display: a wake-up that SDL sends to a window that has just gone is
// ignored instead of ending the program with status 1.
void ignoreLateWakeUps();

// Once SDL has opened the display: a display that goes away ends the game as a vanished
// terminal does, one line and status 129.
void endLikeAVanishedTerminalWhenTheDisplayDies();

// Once the game's window is shown: errors on that window (`xid`) mean another client destroyed
// it. They no longer end the program; windowDestroyed() says so from then on, and `wake`
// (which must be safe in a signal handler) is called to wake a wait for events.
void watchWindow(unsigned long xid, void (*wake)());
void stopWatchingWindow();
bool windowDestroyed();

// Whether a window manager runs on the X display (`display` is Xlib's Display*): one that
// follows the desktop conventions says so on the root window.
bool windowManagerPresent(void* display);

// The size the watched window really has on the X display (`display` is Xlib's Display*),
// or nothing when that cannot be asked. SDL takes full screen as done even where no window
// manager is there to do it.
std::optional<frame::Size> realWindowSize(void* display, unsigned long xid);

}  // namespace vorlane::window
