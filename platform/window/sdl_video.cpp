#include "platform/window/sdl_video.hpp"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/quiet_standard_error.hpp"
#include "platform/window/window.hpp"
#include "platform/window/x11_display.hpp"

namespace vorlane::window {
namespace {

const char* named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != 0 ? value : nullptr;
}

}  // namespace

Video startVideo() {
  // The picture is drawn into the window's own surface by whole-pixel copies: no 3D driver
  // is woken for a blinking cursor, and only the cursor's cell is sent when it blinks.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const bool driverChosen = named("SDL_VIDEODRIVER") != nullptr;
  const char* x11Display = named("DISPLAY");
  const char* waylandDisplay = named("WAYLAND_DISPLAY");
  const bool desktop = x11Display != nullptr || waylandDisplay != nullptr;
  if (!driverChosen) {
    std::string drivers = "KMSDRM";
    if (desktop) drivers = waylandDisplay == nullptr ? "x11" : x11Display == nullptr ? "wayland" : "wayland,x11";
    // Over an empty SDL_VIDEODRIVER too, which SDL would read as "try every driver".
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
  }
  if (x11Display != nullptr) ignoreLateWakeUps();
  bool started = false;
  {
    // A display that cannot be reached is said in the game's own line below.
    sdl::QuietStandardError quiet;
    started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  }
  if (!started) {
    std::string reason = "DISPLAY is not set";
    if (driverChosen) {
      reason = SDL_GetError();
    } else if (desktop) {
      reason = "cannot reach the display";
      if (waylandDisplay != nullptr) reason += std::string(" WAYLAND_DISPLAY=") + waylandDisplay;
      if (x11Display != nullptr)
        reason += std::string(waylandDisplay != nullptr ? " or" : "") + " DISPLAY=" + x11Display;
    }
    throw NoDisplay("no display to open a window on (" + reason + ")");
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
    quitVideo();
    throw NoDisplay("no display to open a window on (SDL found only its " + driver + " driver)");
  }
  return {x11Display != nullptr};
}

void quitVideo() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

}  // namespace vorlane::window
