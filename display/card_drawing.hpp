// One whole playing card as 7x7 text cells.
#pragma once

#include "core/game_state.hpp"

namespace vorlane {

// Paints all 49 cells of the card whose top-left corner is at (topRow, leftColumn).
// Leaves the suit colour active: kRedSuitColour on kCardFaceColour for hearts and diamonds,
// kCardInkColour on kCardFaceColour otherwise. Like every drawing of the board, it reads the
// state and changes only the screen.
void drawCard(const Game& game, int topRow, int leftColumn, int rank, int suit);

}  // namespace vorlane
