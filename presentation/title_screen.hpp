// The title: an animated show in 320x200 graphics on a colour adapter, plain text on a
// monochrome one. Ends on any key.
#pragma once

#include "core/game_state.hpp"

namespace vorlane {

void titleScreen(Game& game);
// The title picture exclusive-or'ed at (x, y), held for flashPause counts, then removed.
void flashSprite(Game& game, int x, int y);
// Discards keys typed ahead, then waits for one key of any kind.
void waitForKey(Game& game);

}  // namespace vorlane
