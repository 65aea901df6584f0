// The player's turn between two deals: the pointer over the columns and the keys.
#pragma once

#include "core/game_state.hpp"

namespace vorlane {

// Returns on Enter; Q or q enters endOfGame and does not return.
void playerTurn(Game& game);
// The down arrow in yellow on blue at row 1 over the pointer's column; leaves 0 on 1.
void drawPointer(Game& game);
// A blank in the active colour where the arrow stands.
void erasePointer(Game& game);

}  // namespace vorlane
