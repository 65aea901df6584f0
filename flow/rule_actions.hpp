// What the player may do between deals, on the column under the pointer: the rules' decisions
// carried out on the screen and the speaker.
#pragma once

#include "core/game_state.hpp"

namespace vorlane {

// Discards the bottom card when another column's bottom card of the same suit outranks it
// (aces high). Otherwise nothing happens.
void tryRemove(Game& game);
// Moves the bottom card to the top of the first empty column; "ILLEGAL MOVE" for a single
// card or when no column is empty.
void tryMoveUp(Game& game);
// "ILLEGAL MOVE" at row 21, column 14 in yellow with a beep, held for 1000 counts, then blanked.
inline constexpr int kIllegalMoveColour = 14;
void showIllegalMove(Game& game);

}  // namespace vorlane
