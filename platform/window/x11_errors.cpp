#include "platform/window/x11_errors.hpp"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>
#include <unistd.h>

#include <csignal>

#include "platform/ending_signals.hpp"

namespace vorlane::window {
namespace {

// Xlib ends the program with status 1 and a message of its own when the display goes away
// (its server ends, the connection breaks). The game ends as it does when its terminal goes
// away instead: one line and status 129.
extern "C" int onDisplayGone(void*) {
  static const char kLine[] = "vorlane: the display went away\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
  _exit(signals::exitStatusFor(SIGHUP));
}

// SDL wakes its own wait for events by sending an event to the window over a second
// connection to the display. The X server may take that request only after the window has
// gone (the game ended at the same moment), and Xlib's answer to the error is to end the
// program with status 1. Such a wake-up has nobody left to wake and is ignored; every other
// error goes to the handler that was there before. Set before SDL opens the display, so that
// SDL keeps it beneath its own and puts it back when it closes the display.
using XErrorHandlerFunction = int (*)(Display*, XErrorEvent*);
XErrorHandlerFunction gEarlierErrorHandler = nullptr;

extern "C" int onDisplayError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return gEarlierErrorHandler != nullptr ? gEarlierErrorHandler(display, error) : 0;
}

}  // namespace

void endLikeAVanishedTerminalWhenTheDisplayDies() {
  // Only when SDL loaded Xlib: the display is then X's.
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using IoErrorHandler = int (*)(void*);
  using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
  if (auto set = reinterpret_cast<SetIoErrorHandler>(dlsym(xlib, "XSetIOErrorHandler"))) set(onDisplayGone);
  dlclose(xlib);  // SDL still holds it
}

void ignoreLateWakeUps() {
  static void* const xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  static bool installed = false;
  if (xlib == nullptr || installed) return;
  using SetErrorHandler = XErrorHandlerFunction (*)(XErrorHandlerFunction);
  if (auto set = reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"))) {
    gEarlierErrorHandler = set(onDisplayError);
    installed = true;
  }
}

}  // namespace vorlane::window
