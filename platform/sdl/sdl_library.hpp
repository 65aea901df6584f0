// SDL, loaded the first time the speaker or the window needs it. The program does not link
// SDL: a game in the terminal that never sounds never maps SDL and the audio and display
// libraries behind it. Code calls SDL functions as usual; they come from here.
#pragma once

#include <string>

namespace vorlane::sdl {

// Loads SDL now if it is not loaded yet, with every function the game calls. False, with the
// reason, when it cannot be loaded, is too old or lacks one of them: then no SDL function
// may be called (each would answer nothing).
bool load(std::string& reason);

}  // namespace vorlane::sdl
