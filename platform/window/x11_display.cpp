#include "platform/window/x11_display.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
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

// The game's window, once it is shown: a window destroyed by another client (a task manager,
// xdotool, xkill -id) makes every later request on it fail, and the game ends as if the
// window had been closed.
std::atomic<unsigned long> gWatchedWindow{0};
std::atomic<bool> gWindowDestroyed{false};
std::atomic<void (*)()> gWake{nullptr};

extern "C" int onDisplayError(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  const unsigned long watched = gWatchedWindow.load();
  if (watched != 0 && error->resourceid == watched &&
      (error->error_code == BadWindow || error->error_code == BadDrawable)) {
    if (!gWindowDestroyed.exchange(true)) {
      if (auto wake = gWake.load()) wake();
    }
    return 0;
  }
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

void watchWindow(unsigned long xid, void (*wake)()) {
  gWindowDestroyed = false;
  gWake = wake;
  gWatchedWindow = xid;
}

void stopWatchingWindow() {
  gWatchedWindow = 0;
  gWake = nullptr;
}

bool windowDestroyed() { return gWindowDestroyed.load(); }

bool windowManagerPresent(void* display) {
  static void* const xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr || display == nullptr) return true;  // nothing known: as SDL assumes
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using GetProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                              unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  using RootWindowOf = Window (*)(Display*, int);
  using DefaultScreenOf = int (*)(Display*);
  static const auto internAtom = reinterpret_cast<InternAtom>(dlsym(xlib, "XInternAtom"));
  static const auto getProperty = reinterpret_cast<GetProperty>(dlsym(xlib, "XGetWindowProperty"));
  static const auto release = reinterpret_cast<Free>(dlsym(xlib, "XFree"));
  static const auto rootWindow = reinterpret_cast<RootWindowOf>(dlsym(xlib, "XRootWindow"));
  static const auto defaultScreen = reinterpret_cast<DefaultScreenOf>(dlsym(xlib, "XDefaultScreen"));
  if (!internAtom || !getProperty || !release || !rootWindow || !defaultScreen) return true;
  auto* x = static_cast<Display*>(display);
  const Atom check = internAtom(x, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  const bool asked = getProperty(x, rootWindow(x, defaultScreen(x)), check, 0, 1, False, XA_WINDOW, &type, &format,
                                 &count, &left, &data) == Success;
  if (data != nullptr) release(data);
  return asked && type == XA_WINDOW && count == 1;
}

std::optional<frame::Size> realWindowSize(void* display, unsigned long xid) {
  static void* const xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (xlib == nullptr || display == nullptr || xid == 0) return std::nullopt;
  using Sync = int (*)(Display*, Bool);
  using GetAttributes = Status (*)(Display*, Window, XWindowAttributes*);
  static const auto sync = reinterpret_cast<Sync>(dlsym(xlib, "XSync"));
  static const auto getAttributes = reinterpret_cast<GetAttributes>(dlsym(xlib, "XGetWindowAttributes"));
  if (sync == nullptr || getAttributes == nullptr) return std::nullopt;
  auto* x = static_cast<Display*>(display);
  sync(x, False);  // what SDL asked of the server is done first
  XWindowAttributes attributes{};
  if (getAttributes(x, xid, &attributes) == 0) return std::nullopt;
  return frame::Size{attributes.width, attributes.height};
}

}  // namespace vorlane::window
