// A stand-in for the SDL library, built as libSDL2-2.0.so.0 for the tests of an SDL the game
// cannot use: every function the game calls is there (built with
// -DSDL_TLSCleanup=... one of them is not) and does nothing, SDL_GetVersion answers
// VORLANE_STAND_IN_VERSION, and starting a subsystem fails.
#include <SDL.h>
#include <SDL_syswm.h>

#include <type_traits>

#pragma GCC diagnostic ignored "-Wunused-parameter"

namespace {

template <typename Result>
Result nothing() {
  if constexpr (!std::is_void_v<Result>) return Result{};
}

}  // namespace

#define VORLANE_SDL(result, name, parameters, arguments) \
  extern "C" result name parameters { return nothing<result>(); }
#define SDL_InitSubSystem vorlane_stand_in_InitSubSystem
#define SDL_GetError vorlane_stand_in_GetError
#define SDL_GetVersion vorlane_stand_in_GetVersion
#include "platform/sdl/sdl_functions.inc"
#undef SDL_InitSubSystem
#undef SDL_GetError
#undef SDL_GetVersion

extern "C" int SDL_InitSubSystem(Uint32) { return -1; }
extern "C" const char* SDL_GetError(void) { return "the stand-in SDL starts nothing"; }
extern "C" void SDL_GetVersion(SDL_version* version) { *version = SDL_version{VORLANE_STAND_IN_VERSION}; }
