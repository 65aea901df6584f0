// One whole playing card as 7x7 text cells.
#pragma once

#include "core/game_state.hpp"

namespace vorlane {

// Paints all 49 cells of the card whose top-left corner is at (topRow, leftColumn).
// Leaves the suit colour active: 4 on 7 for hearts and diamonds, 0 on 7 otherwise.
void drawCard(Game& game, int topRow, int leftColumn, int rank, int suit);

}  // namespace vorlane
