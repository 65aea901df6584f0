#include "platform/sdl/sdl_library.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <type_traits>

namespace vorlane::sdl {
namespace {

constexpr const char* kLibrary = "libSDL2-2.0.so.0";
// The oldest SDL that has every function the game calls (SDL_GetTicks64 came with it).
constexpr SDL_version kOldest{2, 0, 18};

// The functions of the library loaded, all of them or none.
struct Functions {
// NOLINTNEXTLINE(bugprone-macro-parentheses): `name` names a member here, it is no expression
#define VORLANE_SDL(result, name, parameters, arguments) decltype(&::name) name = nullptr;
#include "platform/sdl/sdl_functions.inc"
#undef VORLANE_SDL
};

struct Library {
  bool loaded = false;
  std::string error;
  Functions functions;
};

std::string versionText(const SDL_version& version) {
  return std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.patch);
}

bool olderThan(const SDL_version& version, const SDL_version& oldest) {
  return SDL_VERSIONNUM(version.major, version.minor, version.patch) <
         SDL_VERSIONNUM(oldest.major, oldest.minor, oldest.patch);
}

// Loads the library and resolves every function, once. A library that is missing, too old
// or lacks a function is refused whole (and let go), so no call ever finds a function
// missing: the game then has no sound, or no window, with the reason.
Library loadLibrary() {
  Library library;
  void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* error = dlerror();
    library.error = "SDL could not be loaded (" + std::string(error != nullptr ? error : kLibrary) + ")";
    return library;
  }
  Functions& f = library.functions;
  const char* missing = nullptr;
#define VORLANE_SDL(result, name, parameters, arguments)              \
  f.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
  if (f.name == nullptr && missing == nullptr) missing = #name;
#include "platform/sdl/sdl_functions.inc"
#undef VORLANE_SDL
  SDL_version version{0, 0, 0};
  if (f.SDL_GetVersion != nullptr) f.SDL_GetVersion(&version);
  const std::string needed = " (SDL " + versionText(kOldest) + " or later is needed)";
  if (f.SDL_GetVersion != nullptr && olderThan(version, kOldest)) {
    library.error = "the SDL library here is too old: " + versionText(version) + needed;
  } else if (missing != nullptr) {
    library.error = std::string("the SDL library here lacks ") + missing + needed;
  } else {
    library.loaded = true;
    return library;
  }
  library.functions = Functions{};
  dlclose(handle);
  return library;
}

const Library& library() {
  static const Library loaded = loadLibrary();
  return loaded;
}

// What a function answers before the library is loaded (callers load it first): nothing.
template <typename Result>
Result notLoaded() {
  if constexpr (!std::is_void_v<Result>) return Result{};
}

}  // namespace

bool load(std::string& reason) {
  const Library& sdl = library();
  if (!sdl.loaded) reason = sdl.error;
  return sdl.loaded;
}

}  // namespace vorlane::sdl

// The program's definitions of the SDL functions: each calls the library's. None throws.
#define VORLANE_SDL(result, name, parameters, arguments)                         \
  extern "C" result name parameters {                                            \
    const auto real = vorlane::sdl::library().functions.name;                    \
    return real != nullptr ? real arguments : vorlane::sdl::notLoaded<result>(); \
  }
#include "platform/sdl/sdl_functions.inc"
#undef VORLANE_SDL
