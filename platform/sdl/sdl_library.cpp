#include "platform/sdl/sdl_library.hpp"

#include <SDL.h>
#include <dlfcn.h>

#include <stdexcept>

namespace vorlane::sdl {
namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";

struct Library {
  void* handle = nullptr;
  std::string error;
};

const Library& library() {
  static const Library loaded = [] {
    Library library;
    library.handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library.handle == nullptr) {
      const char* error = dlerror();
      library.error = error != nullptr ? error : kLibrary;
    }
    return library;
  }();
  return loaded;
}

template <typename Function>
Function resolve(const char* name) {
  const Library& sdl = library();
  if (sdl.handle == nullptr) throw std::runtime_error("SDL could not be loaded (" + sdl.error + ")");
  void* symbol = dlsym(sdl.handle, name);
  if (symbol == nullptr) throw std::runtime_error(std::string("the SDL library here lacks ") + name);
  return reinterpret_cast<Function>(symbol);
}

}  // namespace

bool load(std::string& reason) {
  const Library& sdl = library();
  if (sdl.handle == nullptr) reason = "SDL could not be loaded (" + sdl.error + ")";
  return sdl.handle != nullptr;
}

}  // namespace vorlane::sdl

// Every SDL function the game calls, each resolved from the library on its first call. A
// function missing here shows as an undefined reference when vorlane links: add it with
// the declaration of its SDL header.
#define VORLANE_SDL_FUNCTION(result, name, parameters, arguments)             \
  extern "C" result name parameters {                                         \
    static const auto real = vorlane::sdl::resolve<decltype(&::name)>(#name); \
    return real arguments;                                                    \
  }

// Start-up and shut-down.
VORLANE_SDL_FUNCTION(int, SDL_InitSubSystem, (Uint32 flags), (flags))
VORLANE_SDL_FUNCTION(void, SDL_QuitSubSystem, (Uint32 flags), (flags))
VORLANE_SDL_FUNCTION(Uint32, SDL_WasInit, (Uint32 flags), (flags))
VORLANE_SDL_FUNCTION(void, SDL_Quit, (void), ())
VORLANE_SDL_FUNCTION(void, SDL_TLSCleanup, (void), ())
VORLANE_SDL_FUNCTION(const char*, SDL_GetError, (void), ())
VORLANE_SDL_FUNCTION(SDL_bool, SDL_SetHint, (const char* name, const char* value), (name, value))
VORLANE_SDL_FUNCTION(Uint64, SDL_GetTicks64, (void), ())

// Audio.
VORLANE_SDL_FUNCTION(SDL_AudioDeviceID, SDL_OpenAudioDevice,
                     (const char* device, int iscapture, const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                      int allowed_changes),
                     (device, iscapture, desired, obtained, allowed_changes))
VORLANE_SDL_FUNCTION(void, SDL_PauseAudioDevice, (SDL_AudioDeviceID dev, int pause_on), (dev, pause_on))
VORLANE_SDL_FUNCTION(void, SDL_CloseAudioDevice, (SDL_AudioDeviceID dev), (dev))

// The window and its picture.
VORLANE_SDL_FUNCTION(const char*, SDL_GetCurrentVideoDriver, (void), ())
VORLANE_SDL_FUNCTION(int, SDL_GetDisplayBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))
VORLANE_SDL_FUNCTION(int, SDL_GetDisplayUsableBounds, (int displayIndex, SDL_Rect* rect), (displayIndex, rect))
VORLANE_SDL_FUNCTION(int, SDL_GetDesktopDisplayMode, (int displayIndex, SDL_DisplayMode* mode), (displayIndex, mode))
VORLANE_SDL_FUNCTION(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
                     (title, x, y, w, h, flags))
VORLANE_SDL_FUNCTION(void, SDL_DestroyWindow, (SDL_Window * window), (window))
VORLANE_SDL_FUNCTION(Uint32, SDL_GetWindowFlags, (SDL_Window * window), (window))
VORLANE_SDL_FUNCTION(void, SDL_GetWindowPosition, (SDL_Window * window, int* x, int* y), (window, x, y))
VORLANE_SDL_FUNCTION(void, SDL_SetWindowPosition, (SDL_Window * window, int x, int y), (window, x, y))
VORLANE_SDL_FUNCTION(void, SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
VORLANE_SDL_FUNCTION(void, SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
VORLANE_SDL_FUNCTION(int, SDL_GetWindowBordersSize, (SDL_Window * window, int* top, int* left, int* bottom, int* right),
                     (window, top, left, bottom, right))
VORLANE_SDL_FUNCTION(void, SDL_SetWindowMinimumSize, (SDL_Window * window, int min_w, int min_h),
                     (window, min_w, min_h))
VORLANE_SDL_FUNCTION(int, SDL_SetWindowFullscreen, (SDL_Window * window, Uint32 flags), (window, flags))
VORLANE_SDL_FUNCTION(SDL_Surface*, SDL_GetWindowSurface, (SDL_Window * window), (window))
VORLANE_SDL_FUNCTION(int, SDL_UpdateWindowSurface, (SDL_Window * window), (window))
VORLANE_SDL_FUNCTION(int, SDL_UpdateWindowSurfaceRects, (SDL_Window * window, const SDL_Rect* rects, int numrects),
                     (window, rects, numrects))
VORLANE_SDL_FUNCTION(SDL_Surface*, SDL_CreateRGBSurfaceWithFormat,
                     (Uint32 flags, int width, int height, int depth, Uint32 format),
                     (flags, width, height, depth, format))
VORLANE_SDL_FUNCTION(void, SDL_FreeSurface, (SDL_Surface * surface), (surface))
VORLANE_SDL_FUNCTION(int, SDL_LockSurface, (SDL_Surface * surface), (surface))
VORLANE_SDL_FUNCTION(void, SDL_UnlockSurface, (SDL_Surface * surface), (surface))
VORLANE_SDL_FUNCTION(Uint32, SDL_MapRGB, (const SDL_PixelFormat* format, Uint8 r, Uint8 g, Uint8 b), (format, r, g, b))
VORLANE_SDL_FUNCTION(int, SDL_FillRect, (SDL_Surface * dst, const SDL_Rect* rect, Uint32 color), (dst, rect, color))
// SDL_BlitSurface.
VORLANE_SDL_FUNCTION(int, SDL_UpperBlit,
                     (SDL_Surface * src, const SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect),
                     (src, srcrect, dst, dstrect))

// Events and keys.
VORLANE_SDL_FUNCTION(void, SDL_PumpEvents, (void), ())
VORLANE_SDL_FUNCTION(int, SDL_PeepEvents,
                     (SDL_Event * events, int numevents, SDL_eventaction action, Uint32 minType, Uint32 maxType),
                     (events, numevents, action, minType, maxType))
VORLANE_SDL_FUNCTION(int, SDL_PushEvent, (SDL_Event * event), (event))
VORLANE_SDL_FUNCTION(int, SDL_WaitEvent, (SDL_Event * event), (event))
VORLANE_SDL_FUNCTION(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout))
VORLANE_SDL_FUNCTION(void, SDL_StartTextInput, (void), ())
VORLANE_SDL_FUNCTION(void, SDL_StopTextInput, (void), ())
VORLANE_SDL_FUNCTION(const char*, SDL_GetKeyName, (SDL_Keycode key), (key))
